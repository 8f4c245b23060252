// The worker's touch in the real game scene: the worker the content builds (a solid body with a
// reach ball round it for finding piles) walks onto the robot's pad, the drag strip's pad, a
// money stack and a building plot. Each reacts when the body itself steps on, not when the
// reach ball first brushes it, and hears one enter and one exit per visit.
#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/EconomyTuning.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/Worker.h"
#include "game/tracks/DragTrack.h"
#include "game/tracks/TrackUI.h"
#include "tests/e2e/GameDriver.h"

namespace {

// How far the worker's position is from a box on the ground, in metres (0 inside it).
float GroundGap(glm::vec3 at, const Bounds& box) {
    const float dx = std::fmax(std::fmax(box.min.x - at.x, at.x - box.max.x), 0.0f);
    const float dz = std::fmax(std::fmax(box.min.z - at.z, at.z - box.max.z), 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

// Sits on a volume's object and hears its trigger calls as the volume's own component does:
// counts the ones from the worker (by the game's own test) and notes how far the worker stood
// from the volume at the first enter and the last exit. Calls `everyFrame` late in each frame.
class VisitLog final : public Component {
public:
    int enters = 0;
    int exits = 0;
    float enterGap = -1.0f;
    float exitGap = -1.0f;
    double exitSeconds = 0.0;  // game time of the last exit
    std::function<void()> everyFrame;

    void OnTriggerEnter(Collider& other) override {
        if (Worker::FromCollider(other) == nullptr) return;
        if (++enters == 1) enterGap = Gap();
    }
    void OnTriggerExit(Collider& other) override {
        if (Worker::FromCollider(other) == nullptr) return;
        ++exits;
        exitGap = Gap();
        exitSeconds = scene().time().timeAsDouble();
    }
    void LateUpdate() override {
        if (everyFrame) everyFrame();
    }
    // The worker's distance from the volume now, on the ground.
    float Gap() const {
        const BoxCollider* volume = gameObject().GetComponent<BoxCollider>();
        return GroundGap(PlayerController::instance->transform().position(), volume->bounds());
    }
};

struct Touch {
    TempDir dir;
    GameDriver game{dir.File("save.db")};
    float bodyRadius = 0.0f;

    Touch() {
        game.Launch();
        game.Seconds(1.0);  // every start step has run; the stacks have rebuilt
        const CapsuleCollider* body = game.Worker().GetComponent<CapsuleCollider>();
        REQUIRE(body != nullptr);
        REQUIRE_FALSE(body->isTrigger);
        bodyRadius = body->radius;
    }

    // The worker stands at `spot` (moved there, not walked), at rest.
    void PlaceWorker(glm::vec3 spot) {
        GameObject& worker = game.Worker();
        worker.transform().SetPosition({spot.x, worker.transform().position().y, spot.z});
        worker.GetComponent<Rigidbody>()->velocity = glm::vec3(0.0f);
        game.Frames(10);
    }
    // Walks to within 0.3 m of `spot` with the finger, lifts it and stands for `standSeconds`.
    void WalkOnto(glm::vec3 spot, double standSeconds) {
        REQUIRE(game.WalkTo([spot] { return spot; }, [&] { return GroundDistance(game.WorkerPosition(), spot) < 0.3f; }, 10.0));
        game.LiftFinger();
        game.Seconds(standSeconds);
    }
    // One visit: from `from` straight onto the volume's middle, a stand there, and back.
    void Visit(glm::vec3 from, glm::vec3 middle, double standSeconds = 1.0) {
        PlaceWorker(from);
        WalkOnto(middle, standSeconds);
        WalkOnto(from, 0.5);
    }
    VisitLog& Watch(GameObject& volume) {
        REQUIRE(volume.GetComponent<BoxCollider>() != nullptr);
        return volume.AddComponent<VisitLog>();
    }
    // The body is still clear of the volume (by more than a frame's walk).
    bool Clear(const VisitLog& log) const { return log.Gap() > bodyRadius + 0.1f; }
    // The body reaches the volume (its radius from the box, less a frame's walk), not the reach.
    void CheckTouchedByBody(const VisitLog& log) const {
        CHECK(log.enters == 1);
        CHECK(log.exits == 1);
        CHECK(log.enterGap <= bodyRadius + 0.05f);
        CHECK(log.enterGap >= bodyRadius - 0.2f);
        CHECK(log.exitGap <= bodyRadius + 0.2f);
        CHECK(log.exitGap >= bodyRadius - 0.05f);
    }
};

constexpr glm::vec3 RobotPad = layout::Robot + show::RobotPadOffset;

}  // namespace

TEST_CASE_FIXTURE(Touch, "the worker's touch: the robot's pad opens its panel when the body steps on, once a visit") {
    CarRobot& robot = *game.runtime.scene().FindComponent<CarRobot>();
    CarRobotUI& panel = *robot.ui;
    VisitLog& log = Watch(robot.gameObject());
    // Each frame: the car panel is never open while the body is off the pad.
    bool openedEarly = false;
    log.everyFrame = [&] {
        if (Clear(log) && log.exits == 0 && panel.carPanel->activeSelf()) openedEarly = true;
    };

    const glm::vec3 from = RobotPad + glm::vec3(0.0f, 0.0f, -6.0f);
    Visit(from, RobotPad);
    CheckTouchedByBody(log);
    CHECK_FALSE(openedEarly);
    CHECK_FALSE(panel.carPanel->activeSelf());  // closed behind the worker

    SUBCASE("off the pad and straight back, while the panel is closing: it stays open while the worker stands there") {
        WalkOnto(RobotPad, 1.5);
        REQUIRE(panel.carPanel->activeSelf());
        // Just over the pad's edge, and at once back on it, the finger never lifting.
        REQUIRE(game.WalkTo([&] { return from; }, [&] { return log.exits == 2; }, 5.0));
        REQUIRE(game.WalkTo([&] { return RobotPad; }, [&] { return log.enters == 3; }, 5.0));
        CHECK(game.Clock() - log.exitSeconds < CarRobotUI::CarCloseStepSeconds * 2.0);
        WalkOnto(RobotPad, 1.5);
        CHECK(log.enters == 3);
        CHECK(log.exits == 2);
        CHECK(panel.carPanel->activeSelf());
        CHECK(panel.carPanel->transform().localScale().x == doctest::Approx(1.0f));
    }
}

TEST_CASE_FIXTURE(Touch, "the worker's touch: the drag strip's pad pops its panel open and shut once a visit") {
    DragTrack& strip = *game.runtime.scene().FindComponent<DragTrack>();
    GameObject& tray = *strip.ui->panel;
    VisitLog& log = Watch(strip.gameObject());
    // The tray's pops: each time its scale peaks at 1.2 (once opening, once closing).
    int pops = 0;
    float before = 0.0f;
    float last = 0.0f;
    bool openedEarly = false;
    log.everyFrame = [&] {
        const float scale = tray.activeSelf() ? tray.transform().localScale().x : 0.0f;
        if (last > before && last > scale && last > 1.15f) ++pops;
        before = last;
        last = scale;
        if (Clear(log) && log.exits == 0 && tray.activeSelf()) openedEarly = true;
    };

    const glm::vec3 middle = show::DragPad;
    Visit(middle + glm::vec3(-6.0f, 0.0f, 0.0f), middle);
    game.Seconds(0.5);
    CheckTouchedByBody(log);
    CHECK_FALSE(openedEarly);
    CHECK(pops == 2);
    CHECK_FALSE(tray.activeSelf());
}

TEST_CASE_FIXTURE(Touch, "the worker's touch: a money stack is collected when the body walks into it, not from metres away") {
    DragTrack& strip = *game.runtime.scene().FindComponent<DragTrack>();
    MoneySpawner& stack = *strip.moneyStack;
    strip.selectedSlot = 0;
    strip.SetCar(0);  // the stack takes bills while a car is parked: one gold each
    game.Frames(1);
    REQUIRE(stack.moneyMult == show::Cars[0].moneyValue);
    for (int i = 0; i < 3; ++i) stack.SpawnMoney();
    REQUIRE(stack.moneys.size() == 3);
    const int gold = Inventory::gold();
    VisitLog& log = Watch(stack.gameObject());
    bool collectedEarly = false;
    log.everyFrame = [&] {
        if (Clear(log) && log.exits == 0 && stack.moneys.empty()) collectedEarly = true;
    };

    const glm::vec3 middle = layout::DragStripMoneyStack;
    Visit(middle + glm::vec3(-6.0f, 0.0f, 0.0f), middle);
    CheckTouchedByBody(log);
    CHECK_FALSE(collectedEarly);
    CHECK(stack.moneys.empty());
    CHECK(Inventory::gold() == gold + 3 * show::Cars[0].moneyValue);  // collected once
    CHECK(game.runtime.store->GetInt(SaveKeys::FirstMoneyCollected, 0) == 1);
}

TEST_CASE_FIXTURE(Touch, "the worker's touch: a building plot is paid into when the body steps on it, once a visit") {
    Building* snackBar = nullptr;
    std::vector<Building*> buildings;
    game.runtime.scene().FindComponents(buildings);
    for (Building* building : buildings) {
        if (building->gameObject().name() == "Snack Bar") snackBar = building;
    }
    REQUIRE(snackBar != nullptr);
    Inventory::SetGold(100);
    REQUIRE(snackBar->remainingCost() == economy::SnackBarCost);
    VisitLog& log = Watch(snackBar->gameObject());
    bool paidEarly = false;
    log.everyFrame = [&] {
        if (Clear(log) && log.exits == 0 && Inventory::gold() != 100) paidEarly = true;
    };

    const glm::vec3 middle = layout::SnackBar;
    Visit(middle + glm::vec3(0.0f, 0.0f, 7.0f), middle);
    CheckTouchedByBody(log);
    CHECK_FALSE(paidEarly);
    CHECK(Inventory::gold() == 0);
    CHECK(snackBar->remainingCost() == economy::SnackBarCost - 100);
    CHECK(snackBar->shownRemaining() == economy::SnackBarCost - 100);
}
