#include "engine/render/Render.h"
#include "engine/sequence/Sequence.h"
#include "game/tracks/CarMovement.h"
#include "game/tracks/DragTrack.h"
#include "tests/game/tracks/TrackWorld.h"

namespace {

struct Strip : TrackWorld<DragTrack> {
    GameObject* smokePrefab = nullptr;

    Strip() {
        slots = 2;
        // A short strip: the cars pass the mark (its end) well before the first check.
        makePath = [](Scene& s) -> Path& { return MakeStraightPath(s, "Strip", {0, 0, 0}, {0, 0, 3}); };
        configure = [this](Scene& s, DragTrack& t) {
            for (CarData* model : models) {
                model->speed = 10.0f;
                model->acceleration = 2.0f;
            }
            t.red = Material::Create({1, 0, 0, 1});
            t.yellow = Material::Create({1, 1, 0, 1});
            t.green = Material::Create({0, 1, 0, 1});
            smokePrefab = &s.CreateTemplate("LaunchSmoke");
            smokePrefab->transform().SetPosition({5, 1, -4});
            t.carLaunchSmokePrefab = smokePrefab;
        };
    }
    // Which lamps glow, red / yellow / green.
    std::vector<bool> Lamps() const {
        return {track->red->emissionEnabled(), track->yellow->emissionEnabled(), track->green->emissionEnabled()};
    }
    void ParkBoth() {
        Own({0, 1});
        track->selectedSlot = 0;
        Park(0);
        track->selectedSlot = 1;
        Park(1);
    }
};

const std::vector<bool> Dark = {false, false, false};
const std::vector<bool> AllLit = {true, true, true};

}  // namespace

TEST_CASE_FIXTURE(Strip, "one race with both lanes: countdown, launch, first check") {
    LaunchTrack();
    ParkBoth();  // the second parking restarted the race: its clock starts now
    RunSeconds(3.95);
    CHECK(Lamps() == Dark);
    RunSeconds(0.1);  // 4.05 s
    CHECK(Lamps() == std::vector<bool>{true, false, false});
    RunSeconds(1.0);  // 5.05 s
    CHECK(Lamps() == std::vector<bool>{true, true, false});
    CHECK(carts[0]->speed == 0.0f);
    RunSeconds(1.0);  // 6.05 s: green, launch, smokes
    CHECK(Lamps() == AllLit);
    CHECK(carts[0]->speed > 0.0f);
    CHECK(carts[1]->speed > 0.0f);
    REQUIRE(track->carLaunchSmokes.size() == 4);
    for (const Ref<GameObject>& smoke : track->carLaunchSmokes) CHECK(smoke->activeSelf());
    // The chassis tilts back as the car launches.
    CHECK(track->cars[0]->chassis->transform().localEulerAngles().x > 300.0f);
    RunSeconds(1.9);  // 7.95 s: the carts are past the mark, but nobody has looked yet
    CHECK(carts[0]->position >= 3.0f);
    CHECK(track->isFinished == std::vector<bool>{false, false});
    RunSeconds(0.1);  // 8.05 s
    CHECK(track->isFinished == std::vector<bool>{true, true});
}

TEST_CASE_FIXTURE(Strip, "one car alone races, brakes, and the next race begins") {
    LaunchTrack();
    Own({0});
    Park(0);
    RunSeconds(8.05);
    CHECK(track->isFinished == std::vector<bool>{true, false});
    CHECK(carts[1]->speed == 0.0f);
    // Braking takes 2.25 s; it is not undone by the launch's speed tween (4.75 s, still running).
    RunSeconds(2.3);  // 10.35 s
    CHECK(carts[0]->speed == 0.0f);
    RunSeconds(0.5);  // past the end of the launch's speed tween
    CHECK(carts[0]->speed == 0.0f);
    CHECK(Lamps() == AllLit);
    RunSeconds(1.4);  // 12.25 s: 2 s after the stop the lamps go out and a new race begins
    CHECK(Lamps() == Dark);
    CHECK(track->isFinished == std::vector<bool>{false, false});
    CHECK(carts[0]->position == 0.0f);
    RunSeconds(4.1);
    CHECK(Lamps() == std::vector<bool>{true, false, false});
    CHECK(scene().sequences().runningCount(*track) == 1);
}

TEST_CASE_FIXTURE(Strip, "launch smokes: made once, two per lane, carried onto each new car; an empty lane's stay off") {
    LaunchTrack();
    smokePrefab->SetActive(false);  // as in the game: a smoke plays when switched on
    Own({0, 1, 2});
    Park(0);
    REQUIRE(track->carLaunchSmokes.size() == 4);
    Ref<GameObject> first = ParkedObject(0);
    CarData& car = *first->GetComponent<CarData>();
    CHECK(track->carLaunchSmokes[0]->transform().parent() == &car.RL_SmokePos->transform());
    CHECK(track->carLaunchSmokes[1]->transform().parent() == &car.RR_SmokePos->transform());
    CHECK(Near(track->carLaunchSmokes[0]->transform().position(), car.RL_SmokePos->transform().position()));
    // Lane 1 never held a car: its smokes stay where the template stands.
    CHECK(track->carLaunchSmokes[2]->transform().parent() == nullptr);
    CHECK(Near(track->carLaunchSmokes[3]->transform().position(), {5, 1, -4}));
    CHECK(track->cars[0]->gameObject().GetComponent<CarMovement>() != nullptr);

    std::vector<GameObject*> smokes;
    for (const Ref<GameObject>& smoke : track->carLaunchSmokes) smokes.push_back(smoke.Get());
    track->SelectSlot(0);  // chosen by the player: a swap
    Park(2);               // replaces lane 0's car
    RunFrames(1);          // the displaced car is removed
    CHECK_FALSE(first);
    REQUIRE(track->carLaunchSmokes.size() == 4);
    for (std::size_t i = 0; i < 4; ++i) CHECK(track->carLaunchSmokes[i].Get() == smokes[i]);
    CarData& second = *track->cars[0];
    CHECK(track->carLaunchSmokes[0]->transform().parent() == &second.RL_SmokePos->transform());
    CHECK(track->carLaunchSmokes[1]->transform().parent() == &second.RR_SmokePos->transform());

    RunSeconds(6.05);  // the launch: lane 0's smokes puff at its car, lane 1's stay off
    CHECK(track->carLaunchSmokes[0]->activeSelf());
    CHECK(track->carLaunchSmokes[1]->activeSelf());
    CHECK_FALSE(track->carLaunchSmokes[2]->activeSelf());
    CHECK_FALSE(track->carLaunchSmokes[3]->activeSelf());
}

TEST_CASE_FIXTURE(Strip, "parking mid-race starts a fresh race; lit lamps stay lit") {
    LaunchTrack();
    Own({0, 1});
    Park(0);
    RunSeconds(7.0);
    REQUIRE(Lamps() == AllLit);
    REQUIRE(carts[0]->position > 0.0f);
    track->selectedSlot = 1;
    Park(1);
    CHECK(carts[0]->position == 0.0f);
    CHECK(carts[0]->speed == 0.0f);
    CHECK(carts[1]->position == 0.0f);
    CHECK(Lamps() == AllLit);
    CHECK(scene().sequences().runningCount(*track) == 1);
    CHECK(track->isFinished == std::vector<bool>{false, false});
}

TEST_CASE_FIXTURE(Strip, "a relaunch restores both lanes and runs one race") {
    LaunchTrack();
    ParkBoth();
    RunFrames(1);
    RelaunchTrack();
    CHECK(track->carIndexes == std::vector<int>{0, 1});
    CHECK(scene().sequences().runningCount(*track) == 1);
    CHECK(track->carLaunchSmokes.size() == 4);
    RunSeconds(6.05);
    CHECK(carts[0]->speed > 0.0f);
    CHECK(carts[1]->speed > 0.0f);
}

TEST_CASE_FIXTURE(Strip, "staging two cars replaces the lanes' clones but not the saved ones") {
    LaunchTrack();
    Own({0});
    Park(0);
    Ref<GameObject> parked = ParkedObject(0);
    track->SetCars(models[2]->gameObject(), models[1]->gameObject());
    RunFrames(1);
    CHECK_FALSE(parked);
    CHECK(CarsOnCart(0) == 1);
    CHECK(CarsOnCart(1) == 1);
    CHECK(track->carIndexes == std::vector<int>{0, -1});
    CHECK(SavedSlot(0) == 0);
    CHECK(scene().sequences().runningCount(*track) == 1);
    // The next parking in lane 0 hands back the saved car, not the staged one.
    Own({1});
    track->SelectSlot(0);
    Park(1);
    CHECK(owned->cars == std::vector<int>{0});
}

TEST_CASE("acceleration time never goes below zero") {
    CHECK(DragTrack::AccelerationSeconds(2.0f) == doctest::Approx(4.75f));
    CHECK(DragTrack::AccelerationSeconds(11.5f) == 0.0f);
    CHECK(DragTrack::AccelerationSeconds(20.0f) == 0.0f);
}
