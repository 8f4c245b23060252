// Every place the guidance can send the player, on the real game scene: the tutorial arrow's
// targets and the quiet guide's goals. For each, the worker follows the trail of dots from where
// he stands to its end, the way a player walks it, and what the place promises happens there: the
// panel opens, the pile takes a blow, the bills come in, the plot takes a payment.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameDriver.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/content/EconomyTuning.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/player/Arrow.h"
#include "game/player/Guide.h"
#include "game/player/GuideTrail.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/UIManager.h"
#include "game/tracks/TrackBase.h"
#include "game/tracks/TrackUI.h"

namespace {

TrackBase& TrackWithId(GameDriver& game, int id) {
    std::vector<TrackBase*> tracks;
    game.runtime.scene().FindComponents<TrackBase>(tracks, true);
    for (TrackBase* track : tracks) {
        if (track->id() == id) return *track;
    }
    FAIL("no track " << id);
    throw 0;
}

Building& BuildingWithId(GameDriver& game, int id) {
    std::vector<Building*> buildings;
    game.runtime.scene().FindComponents<Building>(buildings, true);
    for (Building* building : buildings) {
        if (building->gameObject().id() == id) return *building;
    }
    FAIL("no building " << id);
    throw 0;
}

// Follows the trail's dots (the next one ahead, as a player's eye runs along them) and, once
// they run out near its end, walks onto the spot the trail ends at, until arrived().
bool FollowTrail(GameDriver& game, const GuideTrail& trail, const std::function<bool()>& arrived, double limitSeconds) {
    return game.WalkTo(
        [&] {
            if (trail.shownDots() >= 2) return trail.dots[0]->transform().position();
            return trail.way().empty() ? game.WorkerPosition() : trail.way().back();
        },
        arrived, limitSeconds);
}

struct Place {
    const char* name;
    std::vector<std::pair<std::string, int>> save;
    // What the guide names there (the arrow's target or the quiet guide's goal), and whether
    // it promised what it should.
    std::function<GameObject*(GameDriver&)> expected;
    std::function<bool(GameDriver&)> happened;
    bool byArrow;  // else by the quiet guide
    // Where the walk starts; none: where the worker starts. NOTE: the circuit's lane starts north
    // of the yard, because from the start the way round the yard's west end meets its tyre stack,
    // which the walkable area does not leave out yet.
    std::optional<glm::vec3> from = std::nullopt;
};

const std::vector<std::pair<std::string, int>> GuidedStartDone = {
    {"FirstCarBuilt", 1}, {"FirstCarPlaced", 1}, {"FirstMoneyCollected", 1}, {"0", 1}, {"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}, {"5", 1}};

std::vector<std::pair<std::string, int>> With(std::vector<std::pair<std::string, int>> keys) {
    keys.insert(keys.begin(), GuidedStartDone.begin(), GuidedStartDone.end());
    return keys;
}

GameObject* RobotPad(GameDriver& game) { return Find<Arrow>(game).robot.Get(); }
GameObject* PadOf(GameDriver& game, int trackId) {
    for (Transform* child : TrackWithId(game, trackId).transform().children()) {
        if (child->gameObject().name() == "Pad") return &child->gameObject();
    }
    return nullptr;
}
bool RobotPanelOpen(GameDriver& game) { return Find<CarRobot>(game).ui->carPanel->activeInHierarchy(); }
bool TrackPanelOpen(GameDriver& game, int trackId) { return TrackWithId(game, trackId).ui->panel->activeInHierarchy(); }
GameObject* DragStack(GameDriver& game) { return &Find<Arrow>(game).moneyStack->gameObject(); }
std::string KeyOf(int id, std::string_view suffix) { return std::string(SaveKeys::ForObject(id, suffix).view()); }

}  // namespace

TEST_CASE("every place the arrow and the quiet guide lead to: walking the trail to its end, it happens there") {
    TempDir dir;
    const std::string drag = std::to_string(show::DragStripId);
    const std::vector<Place> places = {
        {"a fresh game: a pile, which the worker breaks once the finger lifts",
         {},
         [](GameDriver& game) { return Find<Arrow>(game).target.Get(); },
         [](GameDriver& game) {
             const Interactable* pile = InteractableDetection::instance->currentInteractable.Get();
             if (pile == nullptr || pile->gameObject().GetComponent<Interactable>() == nullptr) return false;
             game.LiftFinger();
             return game.RunUntil([&] { return pile->isDead; }, 16.0);
         },
         true},
        {"20 engine parts: the robot's pad, where its panel opens",
         {{"enginePartCount", 20}, {"1", 1}, {"3", 1}},
         RobotPad,
         RobotPanelOpen,
         true},
        {"the first car built: the drag strip's pad, where its panel opens",
         {{"FirstCarBuilt", 1}, {"CarCount", 1}, {"Car0", 0}, {"1", 1}, {"3", 1}, {"4", 1}},
         [drag](GameDriver& game) { return PadOf(game, show::DragStripId); },
         [](GameDriver& game) { return TrackPanelOpen(game, show::DragStripId); },
         true},
        {"parked, the first bills waiting: the strip's stack, which pays out",
         {{"FirstCarBuilt", 1}, {"FirstCarPlaced", 1}, {drag + "0", 0}, {KeyOf(show::DragStackId, "moneyCount"), 6}, {"1", 1}, {"3", 1}, {"4", 1}, {"5", 1}},
         DragStack,
         [](GameDriver& game) { return game.runtime.store->GetInt("FirstMoneyCollected", 0) == 1; },
         true},
        {"quiet guide: a full stack, which pays out",
         With({{drag + "0", 0}, {KeyOf(show::DragStackId, "moneyCount"), show::StackCapacity}}),
         DragStack,
         [](GameDriver&) { return Inventory::gold() > 0; },
         false},
        {"quiet guide: a car waiting, an empty lane on the strip",
         With({{drag + "0", 0}, {"CarCount", 1}, {"Car0", 1}}),
         [](GameDriver& game) { return PadOf(game, show::DragStripId); },
         [](GameDriver& game) { return TrackPanelOpen(game, show::DragStripId); },
         false},
        {"quiet guide: a car waiting, an empty lane in the donut arena",
         With({{drag + "0", 2}, {drag + "1", 2}, {KeyOf(economy::DonutArenaId, "isOpened"), 1}, {KeyOf(economy::DonutArenaId, "remainingCost"), 0}, {"CarCount", 1}, {"Car0", 1}}),
         [](GameDriver& game) { return PadOf(game, show::DonutArenaId); },
         [](GameDriver& game) { return TrackPanelOpen(game, show::DonutArenaId); },
         false},
        {"quiet guide: a car waiting, an empty lane on the circuit",
         With({{drag + "0", 2}, {drag + "1", 2}, {KeyOf(economy::CircuitId, "isOpened"), 1}, {KeyOf(economy::CircuitId, "remainingCost"), 0}, {"CarCount", 1}, {"Car0", 1}}),
         [](GameDriver& game) { return PadOf(game, show::CircuitId); },
         [](GameDriver& game) { return TrackPanelOpen(game, show::CircuitId); },
         false,
         glm::vec3{3.0f, 0.0f, -4.0f}},
        {"quiet guide: parts for a better car, the robot's pad",
         With({{drag + "0", 0}, {drag + "1", 0}, {"enginePartCount", 40}}),
         RobotPad,
         RobotPanelOpen,
         false},
        {"quiet guide: a better car to build and no parts, a pile, which the worker breaks",
         With({{drag + "0", 0}, {drag + "1", 0}}),
         [](GameDriver& game) { return Find<Guide>(game).goal(); },
         [](GameDriver& game) {
             const Interactable* pile = InteractableDetection::instance->currentInteractable.Get();
             if (pile == nullptr || &pile->gameObject() != Find<Guide>(game).goal()) return false;
             game.LiftFinger();
             return game.RunUntil([&] { return pile->isDead; }, 16.0);
         },
         false},
        {"quiet guide: gold for part of the snack bar, its plot takes it",
         With({{drag + "0", 0}, {"gold", economy::SnackBarCost - 10}}),
         [](GameDriver& game) { return &BuildingWithId(game, economy::SnackBarId).gameObject(); },
         [](GameDriver& game) { return BuildingWithId(game, economy::SnackBarId).remainingCost() < economy::SnackBarCost; },
         false},
        {"quiet guide: gold for the donut arena, its plot takes it",
         With({{drag + "0", 0}, {KeyOf(economy::SnackBarId, "isOpened"), 1}, {KeyOf(economy::SnackBarId, "remainingCost"), 0}, {KeyOf(economy::SouvenirsId, "isOpened"), 1}, {KeyOf(economy::SouvenirsId, "remainingCost"), 0}, {"gold", static_cast<int>(economy::DonutArenaCost * Guide::PartShare) + 10}}),
         [](GameDriver& game) { return &BuildingWithId(game, economy::DonutArenaId).gameObject(); },
         [](GameDriver& game) { return BuildingWithId(game, economy::DonutArenaId).remainingCost() < economy::DonutArenaCost; },
         false},
        {"quiet guide: everything bought, the strip's stack half full, which pays out",
         With({{drag + "0", 4}, {drag + "1", 4}, {KeyOf(show::DragStackId, "moneyCount"), show::StackCapacity / 2}, {KeyOf(economy::SnackBarId, "isOpened"), 1}, {KeyOf(economy::SnackBarId, "remainingCost"), 0}, {KeyOf(economy::SouvenirsId, "isOpened"), 1}, {KeyOf(economy::SouvenirsId, "remainingCost"), 0}, {KeyOf(economy::DonutArenaId, "isOpened"), 1}, {KeyOf(economy::DonutArenaId, "remainingCost"), 0}, {"2020", 4}, {"2021", 4}, {"2022", 4}, {KeyOf(economy::CircuitId, "isOpened"), 1}, {KeyOf(economy::CircuitId, "remainingCost"), 0}, {"2030", 4}, {"2031", 4}, {"2032", 4}, {"2033", 4}}),
         DragStack,
         [](GameDriver&) { return Inventory::gold() > 0; },
         false},
    };
    int index = 0;
    for (const Place& place : places) {
        const std::string name = place.name;
        CAPTURE(name);
        GameDriver game(dir.File(("save-" + std::to_string(index++) + ".db").c_str()));
        for (const auto& [key, value] : place.save) game.runtime.store->SetInt(key, value);
        game.Launch();
        if (place.from) game.Worker().transform().SetPosition(*place.from);
        game.Seconds(1.5);  // stacks rebuild their bills 0.75 s after they start
        const Arrow& arrow = Find<Arrow>(game);
        const Guide& guide = Find<Guide>(game);
        const GuideTrail& trail = Find<GuideTrail>(game);
        GameObject* expected = place.expected(game);
        REQUIRE(expected != nullptr);
        if (place.byArrow) {
            CHECK(arrow.target.Get() == expected);
            CHECK(arrow.rend->enabled());
            CHECK(guide.goal() == nullptr);  // the quiet guide waits while the arrow leads
        } else {
            CHECK_FALSE(arrow.rend->enabled());
            CHECK(guide.goal() == expected);
        }
        REQUIRE(trail.shownDots() > 0);
        const bool reached = FollowTrail(
            game, trail, [&] { return place.happened(game); }, 30.0);
        const glm::vec3 at = game.WorkerPosition();
        CAPTURE(at.x);
        CAPTURE(at.z);
        CHECK(reached);
    }
}

TEST_CASE("the quiet guide waits while the arrow leads; its marker keeps to the free area's rim, pointing the way") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    for (const auto& [key, value] : With({{"gold", economy::SnackBarCost - 10}})) game.runtime.store->SetInt(key, value);
    game.runtime.store->SetInt("FirstMoneyCollected", 0);
    game.runtime.store->SetInt(KeyOf(show::DragStackId, "moneyCount"), 3);
    game.Launch();
    game.Seconds(1.5);
    Guide& guide = Find<Guide>(game);
    CHECK(Find<Arrow>(game).rend->enabled());  // the first money: still the arrow's
    CHECK(guide.goal() == nullptr);
    CHECK_FALSE(guide.markerShown());

    game.runtime.store->SetInt("FirstMoneyCollected", 1);
    game.Frames(2);
    REQUIRE(guide.reason() == Guide::Reason::Building);
    // From the start the snack bar is off the screen to the right: the marker shows on the rim of
    // the free area, on the right, and points right.
    REQUIRE(guide.markerShown());
    UiSystem& ui = game.runtime.scene().Service<UiSystem>();
    const UiPixelRect free = UIManager::FreeAreaOf(game.runtime.scene());
    const UiPixelRect marker = ui.ScreenRect(*guide.marker);
    CHECK(marker.min.x >= free.min.x);
    CHECK(marker.max.x <= free.max.x);
    CHECK(marker.min.y >= free.min.y);
    CHECK(marker.max.y <= free.max.y);
    CHECK(marker.center().x > free.center().x + (free.max.x - free.min.x) * 0.25f);
    const glm::vec3 tip = guide.marker->transform().rotation() * glm::vec3(0.0f, -1.0f, 0.0f);
    CHECK(tip.x > 0.7f);

    // Walked towards it until it comes on screen: the marker goes, the trail stays.
    const glm::vec3 plot = BuildingWithId(game, economy::SnackBarId).transform().position();
    REQUIRE(game.WalkTo([&] { return plot; }, [&] { return !guide.markerShown(); }, 10.0));
    CHECK(Find<GuideTrail>(game).shownDots() > 0);
}
