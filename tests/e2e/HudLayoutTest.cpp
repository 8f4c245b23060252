// The real game's overlay as a player sees it, checked by rects: the counters with six-digit
// values, price labels pushed against every edge, the guidance arrow on every margin and an
// open panel never overlap; and a dozen owned cars can all be reached and tapped.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/DebugPanel.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/content/EconomyViews.h"
#include "game/content/Layout.h"
#include "game/content/ShowTuning.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarList.h"
#include "game/garage/CarRobotUI.h"
#include "game/garage/CarUICard.h"
#include "game/player/Arrow.h"
#include "game/player/Guide.h"
#include "game/player/Hints.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/UIManager.h"
#include "game/tracks/DragTrack.h"
#include "game/tracks/TrackUI.h"
#include "tests/e2e/GameDriver.h"

namespace {

bool Overlap(const UiPixelRect& a, const UiPixelRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
bool Inside(const UiPixelRect& inner, const UiPixelRect& outer) {
    constexpr float Slack = 0.5f;  // pixels of rounding
    return inner.min.x >= outer.min.x - Slack && inner.min.y >= outer.min.y - Slack && inner.max.x <= outer.max.x + Slack &&
           inner.max.y <= outer.max.y + Slack;
}
std::string Show(const UiPixelRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ")-(" + std::to_string(r.max.x) + ", " +
           std::to_string(r.max.y) + ")";
}

// Relative luminance and contrast ratio of two opaque colours (sRGB, 0..1), as the web's
// readability guidelines define them.
float Luminance(glm::vec3 c) {
    const auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float Contrast(glm::vec3 a, glm::vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
glm::vec3 Over(glm::vec4 top, glm::vec3 below) { return glm::vec3(top) * top.a + below * (1.0f - top.a); }

// A press and a release at a screen point, each in a frame of its own.
void TapAt(GameDriver& game, glm::vec2 at) {
    if (game.runtime.input.pointerHeld()) game.LiftFinger();
    game.runtime.input.PressPointer(at);
    game.Frames(1);
    game.runtime.input.ReleasePointer();
    game.Frames(1);
}

// The game on a phone with a notch and a home bar, its first camera shots over.
struct HudGame {
    TempDir dir;
    GameDriver game{dir.File("save.db")};
    Scene* scene = nullptr;
    UiSystem* ui = nullptr;
    UIManager* hud = nullptr;

    HudGame() {
        game.runtime.input.SetSafeAreaInsets({0.0f, 0.0f, 96.0f, 40.0f});
        game.Launch();
        game.Seconds(8.0);
        scene = &game.runtime.scene();
        ui = &scene->Service<UiSystem>();
        hud = UIManager::instance;
        REQUIRE(hud != nullptr);
    }

    UiPixelRect Rect(const GameObject& element) const { return ui->ScreenRect(*element.GetComponent<UiRect>()); }
    // Where the money and the part popups land: their rects there.
    std::vector<UiPixelRect> Landings() const {
        std::vector<UiPixelRect> out;
        for (const bool money : {true, false}) {
            const GameObject& prefab = money ? *hud->moneyGainedPrefab : *hud->partGainedPrefab;
            const glm::vec2 size = prefab.GetComponent<UiRect>()->size * ui->scaleFactor();
            const glm::vec2 at = hud->LandingPoint(money);
            out.push_back({at - size * 0.5f, at + size * 0.5f});
        }
        return out;
    }
    UiPixelRect Screen() const { return {glm::vec2(0.0f), ui->screenSizePixels()}; }
    std::vector<UiPixelRect> Counters() const {
        std::vector<UiPixelRect> out;
        for (const Ref<UiRect>& pill : hud->bandElements) out.push_back(ui->ScreenRect(*pill));
        return out;
    }
    // The rects drawn for element and everything below it (turns applied), from the draw list.
    std::vector<UiPixelRect> Drawn(const GameObject& element) {
        std::vector<UiDrawItem> items;
        ui->CollectDrawList(items);
        std::vector<UiPixelRect> out;
        for (const UiDrawItem& item : items) {
            for (const Transform* t = &item.object->transform(); t != nullptr; t = t->parent()) {
                if (&t->gameObject() == &element) {
                    out.push_back(item.rect);
                    break;
                }
            }
        }
        return out;
    }
};

}  // namespace

TEST_CASE("the HUD never collides: counters, price labels at every edge, the arrow at every margin, an open panel") {
    HudGame h;
    Inventory::SetGold(987654);
    Inventory::SetEnginePartCount(123456);
    DragTrack& strip = *h.scene->FindComponent<DragTrack>();
    const GameObject& tray = *strip.ui->panel;

    for (const bool panelOpen : {false, true}) {
        CAPTURE(panelOpen);
        if (panelOpen) {
            strip.ui->OpenUI();
            h.game.Seconds(1.2);
        }
        const UiPixelRect screen = h.Screen();
        const UiPixelRect safe = h.ui->safeAreaRect();
        const std::vector<UiPixelRect> counters = h.Counters();
        REQUIRE(counters.size() >= 2);
        std::vector<UiPixelRect> keepOut = counters;
        if (panelOpen) keepOut.push_back(h.Rect(tray));
        float bandBottom = screen.max.y;
        for (const UiPixelRect& counter : counters) bandBottom = std::min(bandBottom, counter.min.y);

        // Counters: inside the safe area, apart, their six-digit numbers inside their pills.
        CHECK_FALSE(Overlap(counters[0], counters[1]));
        for (const UiText* label : {h.hud->goldText.Get(), h.hud->enginePartText.Get()}) {
            const UiPixelRect pill = h.Rect(label->transform().parent()->gameObject());
            CHECK(Inside(pill, safe));
            std::vector<UiDrawItem> items;
            h.ui->CollectDrawList(items);
            bool drawn = false;
            for (const UiDrawItem& item : items) {
                if (item.object != &label->gameObject() || item.kind != UiDrawKind::Text) continue;
                drawn = true;
                CHECK(item.text.size() == 6);
                const glm::vec2 ink = h.ui->MeasureText(item.text, item.fontSizePixels);
                CHECK(ink.x <= item.rect.size().x + 0.5f);
                CHECK(Inside(item.rect, pill));
            }
            CHECK(drawn);
        }

        // The developer panel sits under the counters.
        DebugPanel& debug = h.scene->Service<DebugPanel>();
        const DebugPanel::Box box = debug.ButtonBox(0, static_cast<int>(screen.max.x), static_cast<int>(screen.max.y));
        for (const UiPixelRect& counter : counters) CHECK_FALSE(Overlap({box.min, box.max}, counter));

        // Price labels, each pushed against one edge or corner: whole, on the screen, clear of
        // the counters and the panel.
        WorldLabels& riders = *h.scene->FindComponent<WorldLabels>();
        REQUIRE_FALSE(riders.labels.empty());
        const Camera& camera = *h.scene->Service<ViewSystem>().mainCamera();
        const float inset = 4.0f;
        const glm::vec2 edgePoints[] = {
            {screen.max.x * 0.5f, screen.max.y - inset}, {screen.max.x * 0.5f, inset},  // top, bottom
            {inset, screen.max.y * 0.5f},
            {screen.max.x - inset, screen.max.y * 0.5f},  // left, right
            {inset, screen.max.y - inset},
            {screen.max.x - inset, inset},  // corners
        };
        GameObject& anchor = h.scene->CreateObject("Edge Anchor");
        std::vector<WorldLabels::Entry> saved = riders.labels;
        riders.labels.resize(1);
        riders.labels[0].anchor = &anchor;
        riders.labels[0].lift = glm::vec3(0.0f);
        const GameObject& label = riders.labels[0].label->gameObject();
        for (const glm::vec2 edge : edgePoints) {
            CAPTURE(edge.x);
            CAPTURE(edge.y);
            const std::optional<glm::vec3> ground = camera.ScreenPointToGround(edge, 0.0f);
            REQUIRE(ground.has_value());
            anchor.transform().SetPosition(*ground);
            h.game.Frames(1);
            REQUIRE(label.activeInHierarchy());
            const UiPixelRect rect = h.Rect(label);
            CAPTURE(Show(rect));
            CHECK(Inside(rect, screen));
            CHECK(Inside(rect, safe));
            for (const UiPixelRect& other : keepOut) CHECK_FALSE(Overlap(rect, other));
            // Apart from the HUD: a clear gap under the counters' band and the lane where the
            // popups land, a margin from the screen's sides (a label never reads as a counter).
            for (const UiPixelRect& landing : h.Landings()) CHECK_FALSE(Overlap(rect, landing));
            CHECK(rect.max.y <= bandBottom - UIManager::BandGapPixels * h.ui->scaleFactor() + 0.5f);
            CHECK(rect.min.x >= UIManager::LabelSideMarginPixels * h.ui->scaleFactor() - 0.5f);
            CHECK(rect.max.x <= screen.max.x - UIManager::LabelSideMarginPixels * h.ui->scaleFactor() + 0.5f);
        }
        // Two labels whose buildings both sit off the same edge: both whole, apart, inside.
        riders.labels.resize(2);
        REQUIRE(saved.size() >= 2);
        riders.labels[1] = riders.labels[0];
        riders.labels[1].label = saved[1].label;
        const GameObject& second = riders.labels[1].label->gameObject();
        for (const glm::vec2 edge : edgePoints) {
            CAPTURE(edge.x);
            CAPTURE(edge.y);
            anchor.transform().SetPosition(*camera.ScreenPointToGround(edge, 0.0f));
            h.game.Frames(1);
            REQUIRE(label.activeInHierarchy());
            REQUIRE(second.activeInHierarchy());
            const UiPixelRect a = h.Rect(label), b = h.Rect(second);
            CAPTURE(Show(a));
            CAPTURE(Show(b));
            CHECK_FALSE(Overlap(a, b));
            CHECK(Inside(b, safe));
            for (const UiPixelRect& other : keepOut) CHECK_FALSE(Overlap(b, other));
        }
        riders.labels.resize(1);
        // A building well off the view shows no label at all, rather than one pinned to the edge.
        anchor.transform().SetPosition(camera.ScreenToWorldRay({-screen.max.x, screen.max.y * 0.5f}).PointAt(25.0f));
        h.game.Frames(1);
        CHECK_FALSE(label.activeInHierarchy());
        riders.labels = saved;

        // The arrow, on each margin (targets off every edge and corner), drawn whole, clear of
        // the counters and the panel.
        Arrow& arrow = *h.scene->FindComponent<Arrow>();
        const glm::vec2 away[] = {{0.5f, 1.6f}, {0.5f, -0.6f}, {-0.6f, 0.5f}, {1.6f, 0.5f}, {-0.6f, 1.6f}, {1.6f, -0.6f}, {0.5f, 0.85f}};
        for (const glm::vec2 share : away) {
            CAPTURE(share.x);
            CAPTURE(share.y);
            const glm::vec2 point = share * screen.max;
            const CameraRay ray = camera.ScreenToWorldRay(point);
            // A point far along the ray: off the screen where the ray leaves it.
            anchor.transform().SetPosition(ray.origin + ray.direction * 30.0f);
            arrow.target = &anchor;
            for (int i = 0; i < 3; ++i) arrow.PlaceArrow(1.0f);
            const std::vector<UiPixelRect> drawn = h.Drawn(arrow.gameObject());
            REQUIRE_FALSE(drawn.empty());
            for (const UiPixelRect& piece : drawn) {
                CAPTURE(Show(piece));
                CHECK(Inside(piece, screen));
                for (const UiPixelRect& other : keepOut) CHECK_FALSE(Overlap(piece, other));
            }
        }
        arrow.target = nullptr;
        arrow.PlaceArrow(1.0f);

        // The quiet guide's edge marker, for goals off every edge and corner: whole, on the
        // screen, clear of the counters and the panel.
        Guide& guide = *h.scene->FindComponent<Guide>();
        for (const glm::vec2 share : away) {
            CAPTURE(share.x);
            CAPTURE(share.y);
            const CameraRay ray = camera.ScreenToWorldRay(share * screen.max);
            anchor.transform().SetPosition(ray.origin + ray.direction * 30.0f);
            guide.PlaceMarker(&anchor);
            const bool offScreen = share.x < 0.0f || share.x > 1.0f || share.y < 0.0f || share.y > 1.0f;
            if (offScreen) REQUIRE(guide.markerShown());
            if (!guide.markerShown()) continue;
            const std::vector<UiPixelRect> drawn = h.Drawn(guide.marker->gameObject());
            REQUIRE_FALSE(drawn.empty());
            for (const UiPixelRect& piece : drawn) {
                CAPTURE(Show(piece));
                CHECK(Inside(piece, screen));
                CHECK(Inside(piece, safe));
                for (const UiPixelRect& other : keepOut) CHECK_FALSE(Overlap(piece, other));
            }
        }
        guide.PlaceMarker(nullptr);
        h.scene->Destroy(anchor);
        h.game.Frames(1);
    }
}

TEST_CASE("signs keep off the worker; gains land beside their counters, with a burst for money") {
    HudGame h;
    Inventory::SetGold(987654);
    Inventory::SetEnginePartCount(123456);
    const std::vector<UiPixelRect> counters = h.Counters();
    const UiPixelRect screen = h.Screen();

    // The robot's "Park it!" sign with the worker standing on the pad under it: the sign and the
    // worker never overlap on the screen.
    h.scene->store().SetInt(SaveKeys::FirstCarBuilt, 1);
    h.scene->store().SetInt(SaveKeys::FirstCarPlaced, 1);
    CarInventory::instance.Get()->AddCar(0);
    WalkOnto(h.game, layout::Robot + show::RobotPadOffset);
    const Hints& hints = *h.scene->FindComponent<Hints>();
    REQUIRE(hints.parkSign->activeInHierarchy());
    const WorldLabels& signs = *hints.gameObject().GetComponent<WorldLabels>();
    const UiRect* park = nullptr;
    for (const WorldLabels::Entry& entry : signs.labels) {
        if (entry.anchor.Get() == hints.parkSign.Get()) park = entry.label.Get();
    }
    REQUIRE(park != nullptr);
    REQUIRE(park->gameObject().activeInHierarchy());
    const UiPixelRect worker = h.hud->WorkerScreenRect();
    REQUIRE(worker.size().x > 0.0f);
    CAPTURE(Show(worker));
    CAPTURE(Show(h.ui->ScreenRect(*park)));
    CHECK_FALSE(Overlap(h.ui->ScreenRect(*park), worker));
    // The instrument: the worker's outline holds the point over its feet and the one over its head.
    const Camera& camera = *h.scene->Service<ViewSystem>().mainCamera();
    for (const float height : {0.0f, 2.0f}) {
        const glm::vec3 point = camera.WorldToScreenPoint(h.game.WorkerPosition() + glm::vec3(0.0f, height, 0.0f));
        CHECK(worker.Contains(glm::vec2(point)));
    }

    // A money and a part gain at once: each popup, landed, stands whole on the screen beside its
    // counter, touching no counter (the new total stays in sight) and not the other popup.
    h.hud->SpawnMoneyGained({}, 49);
    h.hud->SpawnPartGained({}, 2);
    h.game.Seconds(UIManager::RiseSeconds + UIManager::FlightSeconds + 0.1);
    const GameObject& money = *h.hud->moneyGainedPool[0];
    const GameObject& part = *h.hud->partGainedPool[0];
    REQUIRE(money.activeSelf());
    REQUIRE(part.activeSelf());
    const UiPixelRect moneyRect = h.Rect(money), partRect = h.Rect(part);
    CAPTURE(Show(moneyRect));
    CAPTURE(Show(partRect));
    for (const UiPixelRect& counter : counters) {
        CHECK_FALSE(Overlap(moneyRect, counter));
        CHECK_FALSE(Overlap(partRect, counter));
    }
    CHECK_FALSE(Overlap(moneyRect, partRect));
    CHECK(Inside(moneyRect, screen));
    CHECK(Inside(partRect, screen));
    const GameObject& goldPill = h.hud->goldText->transform().parent()->gameObject();
    const UiPixelRect gold = h.Rect(goldPill);
    CHECK(moneyRect.max.y > gold.min.y - 0.5f * gold.size().y);  // just under the gold pill
    CHECK((moneyRect.center().x > gold.min.x && moneyRect.center().x < gold.max.x));
    // Through the whole pulse of the counter the two stay apart.
    for (int frame = 0; frame < 20; ++frame) {
        CHECK_FALSE(Overlap(h.Rect(goldPill), moneyRect));
        h.game.Frames(1);
    }
    // The collect moment: the coins burst from there.
    int bursting = 0;
    for (const Ref<GameObject>& coin : h.hud->burstCoins) bursting += coin->activeSelf() ? 1 : 0;
    CHECK(bursting == UIManager::BurstCoins);
    h.game.Seconds(0.7);
    CHECK_FALSE(money.activeSelf());
}

TEST_CASE("greyed-out car cards are solid and their words read at 4.5:1 or better") {
    HudGame h;  // a newcomer: only the first car can be built
    CarRobotUI& robot = *h.scene->FindComponent<CarRobotUI>();
    robot.OpenCarUI();
    h.game.Seconds(1.2);
    std::vector<UiDrawItem> items;
    h.ui->CollectDrawList(items);
    // What shows behind the cards: the tray over the brightest and the darkest world.
    glm::vec4 trayColor{0.0f};
    for (const UiDrawItem& item : items) {
        if (item.object == robot.carPanel.Get() && item.kind == UiDrawKind::Image) trayColor = item.color;
    }
    REQUIRE(trayColor.a > 0.0f);
    int greyed = 0;
    for (const Ref<UiButton>& button : robot.carButtons) {
        if (button->interactable) continue;
        ++greyed;
        CAPTURE(button->gameObject().name());
        glm::vec4 card{0.0f};
        for (const UiDrawItem& item : items) {
            if (item.object == &button->gameObject() && item.kind == UiDrawKind::Image) card = item.color;
        }
        CHECK(card.a >= 0.95f);  // opaque enough that the world does not show through
        int words = 0;
        for (const UiDrawItem& item : items) {
            if (item.kind != UiDrawKind::Text || item.object == nullptr || !item.object->transform().IsChildOf(button->transform())) continue;
            ++words;
            CAPTURE(item.text);
            for (const glm::vec3 world : {glm::vec3(0.0f), glm::vec3(1.0f)}) {
                const glm::vec3 behind = Over(card, Over(trayColor, world));
                const glm::vec3 ink = Over(item.color, behind);
                CHECK(Contrast(ink, behind) >= 4.5f);
            }
        }
        CHECK(words >= 2);  // its name and its price
    }
    CHECK(greyed == static_cast<int>(robot.carButtons.size()) - 1);
    // The instrument, on colours whose answer is known: black on white is 21:1, grey on grey 1:1,
    // and the old greyed look (half-transparent grey over the tray) fails.
    CHECK(Contrast(glm::vec3(0.0f), glm::vec3(1.0f)) == doctest::Approx(21.0f));
    CHECK(Contrast(glm::vec3(0.5f), glm::vec3(0.5f)) == doctest::Approx(1.0f));
    const glm::vec3 oldCard = Over({0.6f, 0.6f, 0.6f, 0.5f}, Over(trayColor, glm::vec3(0.0f)));
    CHECK(Contrast(glm::vec3(0.16f, 0.18f, 0.30f), oldCard) < 4.5f);
}

TEST_CASE("a dozen owned cars: every card can be reached through the pages and tapped") {
    HudGame h;
    constexpr Key Keypad[] = {Key::Keypad1, Key::Keypad2, Key::Keypad3, Key::Keypad4, Key::Keypad5};
    const auto addCars = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            h.game.runtime.input.PressKey(Keypad[i % 5]);
            h.game.Frames(1);
        }
    };
    DragTrack& strip = *h.scene->FindComponent<DragTrack>();
    CarInventoryPanel& panel = *strip.inventoryPanel;
    // Five fit one row: no pages, no page buttons.
    addCars(0, 5);
    strip.ui->OpenUI();
    h.game.Seconds(1.2);
    REQUIRE(panel.cards.size() == 5);
    CHECK(panel.pageCount() == 1);
    CHECK_FALSE(panel.nextPageButton->gameObject().activeInHierarchy());
    CHECK_FALSE(panel.pageText->gameObject().activeInHierarchy());
    // Seven more while the panel shows: the cards follow at once.
    addCars(5, 12);
    h.game.Frames(1);
    CarInventory& owned = *CarInventory::instance.Get();
    REQUIRE(owned.cars.size() == 12);
    CHECK(panel.pageText->text == "1/3");
    CHECK_FALSE(panel.previousPageButton->interactable);  // nothing before the first page
    const UiPixelRect tray = h.Rect(*strip.ui->panel);
    CHECK(panel.pageCount() == 3);

    // Brings card i into view with the page buttons, as a player would.
    const auto turnTo = [&](int i) {
        const CarUICard& card = *panel.cards[static_cast<std::size_t>(i)];
        for (int turns = 0; turns < 6 && card.gameObject().GetComponent<UiRect>()->isPagedOut(); ++turns) {
            const bool forward = panel.page() < i / panel.cardsPerPage;
            const UiButton& button = forward ? *panel.nextPageButton : *panel.previousPageButton;
            REQUIRE(button.gameObject().activeInHierarchy());
            TapAt(h.game, h.Rect(button.gameObject()).center());
        }
        return !card.gameObject().GetComponent<UiRect>()->isPagedOut();
    };

    // Every one of the twelve shows, whole, inside the tray, and takes a press.
    for (int i = 0; i < 12; ++i) {
        CAPTURE(i);
        REQUIRE(turnTo(i));
        const GameObject& card = panel.cards[static_cast<std::size_t>(i)]->gameObject();
        const UiPixelRect rect = h.Rect(card);
        CHECK(Inside(rect, tray));
        CHECK(h.ui->IsPointerOverButton(rect.center()));
        // The model's own picture, as on the robot's button for it.
        const CarUICard& shown = *panel.cards[static_cast<std::size_t>(i)];
        const CarData& model = *CarList::instance.Get()->GetCar(owned.cars[static_cast<std::size_t>(i)]);
        CHECK(shown.icon->sprite == "vehicle");
        CHECK(shown.icon->color == model.iconColor);
        CHECK(shown.icon->spriteShape == model.iconShape);
        CHECK(shown.moneyAmountText->text == "+" + std::to_string(model.moneyCount));
    }
    // The player taps the first slot card: from then on each tap swaps into that slot.
    TapAt(h.game, h.Rect(strip.ui->selectedCards[0]->gameObject()).center());
    CHECK(strip.slotChosen);
    // Tapping each parks that very car in the chosen slot (the one it displaces joins the end);
    // a car of the model already there is refused with a word, and nothing moves.
    for (std::size_t i = 0; i < owned.cars.size(); ++i) {
        CAPTURE(i);
        const int model = owned.cars[i];
        const bool same = strip.carIndexes[0] == model;
        const std::size_t before = owned.cars.size();
        const int refusals = h.hud->refusalCount;
        REQUIRE(turnTo(static_cast<int>(i)));
        TapAt(h.game, h.Rect(panel.cards[i]->gameObject()).center());
        CHECK(strip.carIndexes[0] == model);
        CHECK(owned.cars.size() == (same ? before : 11));
        CHECK(h.hud->refusalCount == refusals + (same ? 1 : 0));
    }
}

TEST_CASE("each car model has a picture of its own, the same on the robot's buttons") {
    HudGame h;
    const CarList& catalogue = *CarList::instance.Get();
    const CarRobotUI& robot = *h.scene->FindComponent<CarRobotUI>();
    REQUIRE(robot.carButtons.size() == catalogue.cars.size());
    for (std::size_t i = 0; i < catalogue.cars.size(); ++i) {
        CAPTURE(i);
        const CarData& model = *catalogue.GetCar(static_cast<int>(i));
        // Told apart by colour and shape from every other model.
        for (std::size_t j = 0; j < i; ++j) {
            const CarData& other = *catalogue.GetCar(static_cast<int>(j));
            CHECK((model.iconColor != other.iconColor || model.iconShape != other.iconShape));
        }
        const UiImage* picture = nullptr;
        for (const Transform* child : robot.carButtons[i]->transform().children()) {
            if (child->gameObject().name() == "Icon") picture = child->gameObject().GetComponent<UiImage>();
        }
        REQUIRE(picture != nullptr);
        CHECK(picture->sprite == model.icon);
        CHECK(picture->color == model.iconColor);
        CHECK(picture->accentColor == model.iconAccent);
        CHECK(picture->spriteShape == model.iconShape);
    }
}
