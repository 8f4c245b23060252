/*
 * Runs RaceTrack in the TrackWorld scene to check its cart spacing and speed, and the CarMovement
 * on each parked car, after parking and after a relaunch.
 */
#include "game/tracks/CarMovement.h"
#include "game/tracks/RaceTrack.h"
#include "tests/game/tracks/TrackWorld.h"

using Circuit = TrackWorld<RaceTrack>;

TEST_CASE_FIXTURE(Circuit, "every parking puts all circuit carts back to their even start") {
    configure = [](Scene&, RaceTrack& t) {
        t.spacing = 4.0f;
        t.speed = 6.0f;
    };
    LaunchTrack();
    Own({0, 1});
    Park(0);
    // At speed 6 three seconds carry cart 0 about 18 units from its start, so its return to 0
    // below cannot be mistaken for never having moved.
    RunSeconds(3.0);  // the first car laps on
    CHECK(carts[0]->position > 10.0f);

    track->selectedSlot = 1;
    Park(1);
    for (int i = 0; i < 3; ++i) {
        // Read before another frame runs, so the carts stand at exactly 0, 4 and 8.
        CHECK(carts[static_cast<std::size_t>(i)]->position == doctest::Approx(4.0f * static_cast<float>(i)));
        CHECK(carts[static_cast<std::size_t>(i)]->speed == doctest::Approx(6.0f));
    }
    // Each parked car drives with its own slot's cart.
    for (int slot : {0, 1}) {
        CarMovement* drive = ParkedObject(slot)->GetComponent<CarMovement>();
        REQUIRE(drive != nullptr);
        CHECK(drive->dolly.Get() == carts[static_cast<std::size_t>(slot)]);
    }
    RunFrames(1);
    CHECK(ParkedObject(1)->GetComponent<CarMovement>()->path.Get() == carts[1]->path.Get());
}

TEST_CASE_FIXTURE(Circuit, "a restored circuit car drives again after a relaunch") {
    configure = [](Scene&, RaceTrack& t) {
        t.spacing = 5.0f;
        t.speed = 2.0f;
    };
    LaunchTrack();
    Own({2});
    track->selectedSlot = 2;
    Park(2);
    RunFrames(1);
    RelaunchTrack();
    REQUIRE(ParkedObject(2) != nullptr);
    CHECK(ParkedObject(2)->GetComponent<CarMovement>() != nullptr);
    CHECK(carts[2]->speed == doctest::Approx(2.0f));
    // The relaunch has already run a frame, so the distance is measured from here and not from the
    // start position 10.
    const float before = carts[2]->position;
    RunSeconds(1.0);
    CHECK(carts[2]->position == doctest::Approx(before + 2.0f).epsilon(0.01));
}
