// The first seconds and the cheers, on the real game: the floating stick follows a drag and goes
// with the finger, "Drag to move" greets a newcomer until the worker walks, and a building that
// opens gets a banner with its name.
#include <string>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "game/economy/Building.h"
#include "game/player/TouchGuide.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"
#include "tests/e2e/GameDriver.h"

namespace {

struct FreshGame {
    TempDir dir;
    GameDriver game{dir.File("save.db")};
    Scene* scene = nullptr;
    UiSystem* ui = nullptr;

    explicit FreshGame(bool builtACar = false) {
        if (builtACar) game.runtime.store->SetInt(SaveKeys::FirstCarBuilt, 1);
        game.Launch();
        scene = &game.runtime.scene();
        ui = &scene->Service<UiSystem>();
    }
    glm::vec2 Centre(const GameObject& element) const { return ui->ScreenRect(*element.GetComponent<UiRect>()).center(); }
};

bool Overlap(const UiPixelRect& a, const UiPixelRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

TEST_CASE("the floating stick: a ring where the drag began, the knob on the finger inside it, gone on release") {
    FreshGame g;
    g.game.Seconds(8.0);
    const FloatingStick& stick = *g.scene->FindComponent<FloatingStick>();
    const GameObject& ring = *stick.ring;
    const GameObject& knob = *stick.knob;
    CHECK_FALSE(ring.activeInHierarchy());
    const float reach = FloatingStick::RingRadiusPixels * g.ui->scaleFactor();

    const glm::vec2 down = GameDriver::FingerDown;
    g.game.runtime.input.PressPointer(down);
    g.game.Frames(1);
    struct Move {
        glm::vec2 by;      // the finger from where it went down
        glm::vec2 knobAt;  // where the knob shows, from there
    };
    const Move moves[] = {
        {{40.0f, 0.0f}, {40.0f, 0.0f}},  // inside the ring: on the finger
        {{0.0f, -60.0f}, {0.0f, -60.0f}},
        {{600.0f, 0.0f}, {reach, 0.0f}},  // beyond it: on its rim, that way
        {{-300.0f, 400.0f}, glm::vec2(-0.6f, 0.8f) * reach},
    };
    for (const Move& move : moves) {
        CAPTURE(move.by.x);
        CAPTURE(move.by.y);
        g.game.runtime.input.MovePointer(down + move.by);
        g.game.Frames(1);
        REQUIRE(ring.activeInHierarchy());
        REQUIRE(knob.activeInHierarchy());
        CHECK(glm::length(g.Centre(ring) - down) < 1.0f);  // the ring stays where the drag began
        CHECK(glm::length(g.Centre(knob) - (down + move.knobAt)) < 1.0f);
    }
    g.game.LiftFinger();
    CHECK_FALSE(ring.activeInHierarchy());
    CHECK_FALSE(knob.activeInHierarchy());

    // A press on a button does not steer: no stick.
    const SoundManager& sounds = *g.scene->FindComponent<SoundManager>();
    const glm::vec2 onButton = g.Centre(sounds.soundIcon->gameObject());
    g.game.runtime.input.PressPointer(onButton);
    g.game.Frames(2);
    CHECK_FALSE(ring.activeInHierarchy());
    g.game.LiftFinger();
}

TEST_CASE("\"Drag to move\" greets a newcomer over the worker and fades once the worker has walked") {
    SUBCASE("a newcomer") {
        FreshGame g;
        g.game.Frames(2);
        const MoveHint& hint = *g.scene->FindComponent<MoveHint>();
        REQUIRE(hint.hint->activeInHierarchy());
        CHECK(hint.text->text == "Drag to move");
        g.game.Seconds(8.0);  // standing still through the first camera shots: it stays
        REQUIRE(hint.hint->activeInHierarchy());
        CHECK_FALSE(hint.isFading());
        // Never over the worker (and whole on the screen) while it shows.
        const UiPixelRect worker = UIManager::instance->WorkerScreenRect();
        const UiPixelRect words = g.ui->ScreenRect(*hint.hint->GetComponent<UiRect>());
        CHECK_FALSE(Overlap(words, worker));
        CHECK(words.min.y >= 0.0f);
        CHECK(words.max.y <= g.ui->screenSizePixels().y);

        const glm::vec3 from = g.game.WorkerPosition();
        REQUIRE(g.game.WalkTo([from] { return from + glm::vec3(3.0f, 0.0f, 0.0f); },
                              [&] { return hint.isFading(); }, 4.0));
        CHECK(GroundDistance(g.game.WorkerPosition(), from) >= MoveHint::MovedMetres - 0.01f);
        g.game.Seconds(MoveHint::FadeSeconds + 0.1);
        CHECK_FALSE(hint.hint->activeInHierarchy());
        g.game.LiftFinger();
    }
    SUBCASE("a player who has built a car: no hint") {
        FreshGame g(true);
        g.game.Frames(2);
        CHECK_FALSE(g.scene->FindComponent<MoveHint>()->hint->activeInHierarchy());
    }
}

TEST_CASE("a building that opens gets a banner with its name") {
    FreshGame g;
    g.game.Seconds(8.0);
    Building* snackBar = nullptr;
    std::vector<Building*> buildings;
    g.scene->FindComponents<Building>(buildings, true);
    for (Building* building : buildings) {
        if (building->gameObject().name() == "Snack Bar") snackBar = building;
    }
    REQUIRE(snackBar != nullptr);
    const UIManager& hud = *UIManager::instance;
    CHECK_FALSE(hud.bannerBox->activeSelf());
    Inventory::SetGold(snackBar->cost + 10);
    WalkOutOfYard(g.game);
    // Onto the plot until it opens: the kiosk that then grows there stops the worker short of its middle.
    const glm::vec3 plot = snackBar->transform().position();
    REQUIRE(g.game.WalkTo([plot] { return plot; }, [&] { return snackBar->isOpened(); }, 12.0));
    g.game.LiftFinger();
    g.game.Seconds(0.5);
    REQUIRE(hud.bannerBox->activeInHierarchy());
    CHECK(hud.bannerText->text == "Snack Bar is open!");
    const UiPixelRect banner = g.ui->ScreenRect(*hud.bannerBox->GetComponent<UiRect>());
    for (const Ref<UiRect>& counter : hud.bandElements) CHECK_FALSE(Overlap(banner, g.ui->ScreenRect(*counter)));
    g.game.Seconds(UIManager::BannerSeconds);
    CHECK_FALSE(hud.bannerBox->activeSelf());
    // Saved behaviour as before: the gold paid, the opening stored.
    CHECK(Inventory::gold() == 10);
    CHECK(g.game.runtime.store->GetInt(SaveKeys::ForObject(snackBar->gameObject().id(), SaveKeys::IsOpenedSuffix)) == 1);
}
