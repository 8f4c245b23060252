// The cues beside the guidance arrow, on the real game scene: the trail along the walkable way,
// the hints that say what has become possible, and the carried column that turns see-through
// when it would hide the worker.
#include <string>
#include <vector>

#include "GameDriver.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/content/EconomyTuning.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/player/Arrow.h"
#include "game/player/ColumnFade.h"
#include "game/player/Guide.h"
#include "game/player/GuideTrail.h"
#include "game/player/Hints.h"
#include "game/tracks/TrackBase.h"

namespace {

// Tests the ground plane only: height is ignored, and YardSize.y is the extent along world z. The
// comparisons are strict, so a point exactly on the fence line counts as outside.
bool InYard(glm::vec3 p) {
    return std::abs(p.x - layout::YardCentre.x) < layout::YardSize.x * 0.5f &&
           std::abs(p.z - layout::YardCentre.z) < layout::YardSize.y * 0.5f;
}

// The trail's dots in order, as placed this frame.
std::vector<glm::vec3> Dots(const GuideTrail& trail) {
    std::vector<glm::vec3> out;
    // The trail keeps its dot objects between frames and hides those it does not need, so only the
    // first shownDots() entries belong to the current trail.
    for (int i = 0; i < trail.shownDots(); ++i) out.push_back(trail.dots[static_cast<std::size_t>(i)]->transform().position());
    return out;
}

// The dots cross the yard's fence line once, and only through the opening.
void CheckCrossesAtOpening(const std::vector<glm::vec3>& dots) {
    int crossings = 0;
    for (std::size_t i = 1; i < dots.size(); ++i) {
        // Two neighbouring dots on the same side of the fence mean no crossing between them.
        // Starting at 1 gives each dot a predecessor, and a list of one dot or none yields zero
        // crossings, which fails the count below.
        if (InYard(dots[i - 1]) == InYard(dots[i])) continue;
        ++crossings;
        // The midpoint stands in for the spot where the fence was crossed. Comparing x alone is
        // enough because the opening is a gap in a fence that runs along x, centred on the yard: a
        // crossing through a side fence would lie half the yard's width from the centre.
        const float x = (dots[i - 1].x + dots[i].x) * 0.5f;
        CHECK(std::abs(x - layout::YardCentre.x) < layout::YardOpeningWidth * 0.5f);
    }
    CHECK(crossings == 1);
}

}  // namespace

// doctest runs the whole case again for each subcase, so each one gets a fresh TempDir and an
// empty save.
TEST_CASE("the trail leads along the walkable way to the arrow's target, and only while the arrow shows") {
    TempDir dir;
    SUBCASE("from the start, into the yard through its opening, to the pile the arrow picked") {
        GameDriver game(dir.File("save.db"));
        game.Launch();
        game.Seconds(0.5);
        const Arrow& arrow = Find<Arrow>(game);
        const GuideTrail& trail = Find<GuideTrail>(game);
        REQUIRE(arrow.target);
        REQUIRE(InYard(arrow.target->transform().position()));
        REQUIRE_FALSE(InYard(game.WorkerPosition()));
        CHECK(trail.shownDots() > 3);
        CheckCrossesAtOpening(Dots(trail));
        // The last dot stops short of the pile, the first clear of the worker's feet.
        const std::vector<glm::vec3> dots = Dots(trail);
        CHECK(glm::distance(dots.front(), game.WorkerPosition()) > GuideTrail::StartGap * 0.5f);
        // The bound adds one whole dot spacing and half a unit of slack to the end gap, since the
        // dots come at steps along the way and the last need not land exactly at the gap.
        CHECK(glm::distance(dots.back(), arrow.target->transform().position()) < GuideTrail::EndGap + GuideTrail::DotSpacing + 0.5f);
    }
    SUBCASE("from inside the yard to the robot: out through the opening, round the fence") {
        GameDriver game(dir.File("save.db"));
        // Saved values go into the store before Launch, so that the scene starts up from them.
        // Starting with parts already in hand is what makes the arrow choose the robot instead of
        // a pile.
        game.runtime.store->SetInt("enginePartCount", 30);
        game.Launch();
        game.WalkIntoYard();
        const glm::vec3 middle = layout::YardCentre;
        // The result is not looked at here: if the walk runs out of its 5 seconds short of the
        // middle, the InYard requirement below catches a worker who is not inside.
        game.WalkTo([middle] { return middle; }, [&] { return glm::distance(game.WorkerPosition(), middle) < 2.0f; }, 5.0);
        game.LiftFinger();
        game.Seconds(0.5);
        const Arrow& arrow = Find<Arrow>(game);
        const GuideTrail& trail = Find<GuideTrail>(game);
        REQUIRE(arrow.target.Get() == arrow.robot.Get());
        REQUIRE(InYard(game.WorkerPosition()));
        CHECK(trail.shownDots() > 5);
        CheckCrossesAtOpening(Dots(trail));
    }
    SUBCASE("once the guided start is over the arrow hides; the trail goes with the quiet guide, and hides with it") {
        GameDriver game(dir.File("save.db"));
        game.runtime.store->SetInt("FirstCarBuilt", 1);
        game.runtime.store->SetInt("FirstCarPlaced", 1);
        game.runtime.store->SetInt("FirstMoneyCollected", 1);
        game.runtime.store->SetInt("2010", 4);  // the best there is, on both lanes: nothing to do
        game.runtime.store->SetInt("2011", 4);
        game.Launch();
        game.Seconds(0.5);
        CHECK_FALSE(Find<Arrow>(game).rend->enabled());
        CHECK(Find<Guide>(game).goal() == nullptr);
        CHECK(Find<GuideTrail>(game).shownDots() == 0);
        // Goes over the whole pool, not just the shown count, so a dot left active after the count
        // fell to zero is caught.
        for (const Ref<GameObject>& dot : Find<GuideTrail>(game).dots) CHECK_FALSE(dot->activeSelf());
        Inventory::SetGold(economy::SnackBarCost);  // something to do: the trail shows the way
        game.Seconds(0.5);
        REQUIRE(Find<Guide>(game).goal() != nullptr);
        CHECK(Find<GuideTrail>(game).shownDots() > 3);
        // The way runs right up to the goal, unlike the dots, which stop short of it. It lies on
        // the ground, so the goal's height is multiplied away before measuring.
        CHECK(glm::distance(Find<GuideTrail>(game).way().back(), Find<Guide>(game).goal()->transform().position() * glm::vec3(1, 0, 1)) < 0.01f);
    }
}

TEST_CASE("hints show a building the wallet covers, an empty lane for a waiting car, a full stack") {
    TempDir dir;
    struct Case {
        const char* name;
        bool guidedOver;
        int gold;
        int ownedCars;
        int stackBills;  // on the drag strip's stack
        bool snackBarBounces;
        bool laneGlows;
        bool parkSign;
        bool full;
    };
    // The table needs the number before any game exists, so it is written out here and compared
    // with the real stack once a scene is running.
    const int capacity = 50;  // the drag strip stack's, checked below
    // The rows sit on either side of each threshold: the exact price bounces and one coin less
    // does not; 51 bills show the full sign and 50, the capacity itself, do not. The last row
    // repeats the first one's wallet, car and stack with only the guided start unfinished.
    const Case cases[] = {
        {"guided start over, exactly the price, a car waiting, stack full", true, economy::SnackBarCost, 1, capacity + 1, true, true, true, true},
        {"one coin short, nothing waiting, stack at capacity", true, economy::SnackBarCost - 1, 0, capacity, false, false, false, false},
        {"still guided: the arrow leads; only the park sign and FULL", false, economy::SnackBarCost, 1, capacity + 1, false, false, true, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // Each case has its own save, named after the first five characters of its name:
        // "guide.db", "one c.db" and "still.db". A new case must differ within those five
        // characters, or it would open an earlier case's save.
        GameDriver game(dir.File((std::string(c.name).substr(0, 5) + ".db").c_str()));
        KeyValueStore& store = *game.runtime.store;
        store.SetInt("FirstCarBuilt", 1);
        store.SetInt("FirstCarPlaced", c.guidedOver ? 1 : 0);
        store.SetInt("gold", c.gold);
        store.SetInt("CarCount", c.ownedCars);
        for (int i = 0; i < c.ownedCars; ++i) store.SetInt("Car" + std::to_string(i), 0);
        store.SetInt(std::to_string(show::DragStackId) + "moneyCount", c.stackBills);
        game.Launch();
        game.Seconds(1.5);  // the stack rebuilds its bills 0.75 s after it starts

        Hints& hints = Find<Hints>(game);
        const MoneySpawner* dragStack = nullptr;
        for (const Hints::StackHint& hint : hints.stacks) {
            if (hint.stack->id() == show::DragStackId) dragStack = hint.stack.Get();
        }
        REQUIRE(dragStack != nullptr);
        REQUIRE(dragStack->capacity == capacity);

        // The label's scale moves as it bounces, so a single frame could catch it near rest. The
        // largest value over 60 frames is kept, and it must pass 1.05 to count as a bounce.
        float biggest = 1.0f;
        const Hints::PriceHint* snackBar = nullptr;
        for (const Hints::PriceHint& hint : hints.prices) {
            if (hint.building->gameObject().id() == economy::SnackBarId) snackBar = &hint;
        }
        REQUIRE(snackBar != nullptr);
        for (int frame = 0; frame < 60; ++frame) {
            game.Frames(1);
            biggest = std::max(biggest, snackBar->label->transform().localScale().x);
        }
        CHECK((biggest > 1.05f) == c.snackBarBounces);
        CHECK((snackBar->panel->color == hints.affordableColor) == c.snackBarBounces);

        bool dragLaneGlows = false;
        for (const Hints::LaneHint& hint : hints.lanes) {
            if (hint.track->id() == show::DragStripId) dragLaneGlows = hint.glow->activeSelf();
            // Tracks not bought yet never glow.
            if (!hint.track->gameObject().activeInHierarchy()) CHECK_FALSE(hint.glow->activeSelf());
        }
        CHECK(dragLaneGlows == c.laneGlows);
        CHECK(hints.parkSign->activeSelf() == c.parkSign);
        bool full = false;
        for (const Hints::StackHint& hint : hints.stacks) {
            if (hint.stack->id() == show::DragStackId) full = hint.sign->activeSelf();
        }
        CHECK(full == c.full);
    }
}

TEST_CASE("a tall column walking away from the camera turns see-through, and solid again when he turns") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    game.runtime.store->SetInt("enginePartCount", 30);
    game.runtime.store->SetInt("FirstCarBuilt", 1);  // no camera shots in the way
    game.runtime.store->SetInt("FirstCarPlaced", 1);
    game.Launch();
    game.Seconds(0.5);
    ColumnFade& fade = Find<ColumnFade>(game);
    Stack& column = *fade.stack;
    REQUIRE(column.ItemCount() >= ColumnFade::TallItems);
    // The goal is worked out anew from the worker's current position, always 5 units ahead, and
    // the arrival test is always false. He therefore never arrives and walks for the full time
    // given.
    auto walk = [&](glm::vec3 direction, double seconds) {
        game.WalkTo([&] { return game.WorkerPosition() + direction * 5.0f; }, [] { return false; }, seconds);
        game.LiftFinger();
    };
    walk({0.0f, 0.0f, -1.0f}, 0.6);  // towards the camera: the column stands behind him
    CHECK(fade.alpha() == doctest::Approx(1.0f));
    // Holds the material itself, taken while the column is solid, so the later checks can compare
    // pointers: the parts must get this very object back, not an opaque copy of it.
    const std::shared_ptr<Material> solid = column.ItemAt(0)->GetComponentInChildren<MeshRenderer>(true)->material;
    REQUIRE_FALSE(solid->transparent);

    walk({0.0f, 0.0f, 1.0f}, 0.6);  // up the screen: away from the camera
    CHECK(fade.alpha() == doctest::Approx(ColumnFade::FadedAlpha));
    for (int i = 0; i < column.ItemCount(); ++i) {
        const MeshRenderer* look = column.ItemAt(i)->GetComponentInChildren<MeshRenderer>(true);
        CHECK(look->material->transparent);
        // Fading scales the material's own alpha instead of replacing it: a part with alpha 0.5
        // would end at half of FadedAlpha.
        CHECK(look->material->baseColor.a == doctest::Approx(solid->baseColor.a * ColumnFade::FadedAlpha));
    }
    CHECK_FALSE(solid->transparent);  // the shared material itself is never touched
    // A part that leaves the column while it is faded gets its own material back at once.
    GameObject* top = column.ItemAt(column.ItemCount() - 1);
    // The pointer is taken before RemoveItem because afterwards the column no longer lists this
    // part, while its object lives on and is examined below.
    REQUIRE(top != nullptr);
    column.RemoveItem();
    game.Frames(1);
    CHECK(top->GetComponentInChildren<MeshRenderer>(true)->material == solid);
    // Only the part that left is restored; those still in the column stay faded.
    CHECK(column.ItemAt(0)->GetComponentInChildren<MeshRenderer>(true)->material->transparent);

    walk({0.0f, 0.0f, -1.0f}, 0.6);  // towards the camera
    CHECK(fade.alpha() == doctest::Approx(1.0f));
    for (int i = 0; i < column.ItemCount(); ++i) {
        CHECK(column.ItemAt(i)->GetComponentInChildren<MeshRenderer>(true)->material == solid);
    }
}
