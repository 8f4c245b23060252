// The drag strip of the real game scene: every model of the catalogue, at its own top speed,
// brakes to a stop on the strip's run-off instead of running into the end of its lane.
#include <algorithm>
#include <string>

#include "engine/view/View.h"
#include "game/content/ShowTuning.h"
#include "game/tracks/DragTrack.h"
#include "tests/e2e/GameDriver.h"

TEST_CASE("drag strip: every model brakes to a stop before the end of its lane") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    game.Launch();
    game.Seconds(1.0);  // every start step has run
    DragTrack* found = game.runtime.scene().FindComponent<DragTrack>();
    REQUIRE(found != nullptr);
    DragTrack& strip = *found;
    REQUIRE(strip.dollies.size() == 2);

    // Two models a race; the fastest also races itself, so it runs in both lanes.
    const int pairs[][2] = {{0, 1}, {2, 3}, {4, 4}};
    static_assert(show::CarCount == 5);
    for (const auto& pair : pairs) {
        CAPTURE(pair[0]);
        CAPTURE(pair[1]);
        for (int lane = 0; lane < 2; ++lane) {
            strip.selectedSlot = lane;
            strip.SetCar(pair[lane]);  // the second parking starts this race afresh
        }
        float furthest[2] = {0.0f, 0.0f};
        bool rodeIntoEnd = false;
        const auto stopped = [&] {
            for (int lane = 0; lane < 2; ++lane) {
                const DollyCart& cart = *strip.dollies[static_cast<std::size_t>(lane)];
                const float end = cart.path->length();
                furthest[lane] = std::max(furthest[lane], cart.position);
                // The end of the lane stops a cart dead: a braking cart must never get there.
                if (cart.position >= end - 1e-3f) rodeIntoEnd = true;
            }
            const bool finished = strip.isFinished.size() == 2 && strip.isFinished[0] && strip.isFinished[1];
            return finished && strip.dollies[0]->speed == 0.0f && strip.dollies[1]->speed == 0.0f;
        };
        REQUIRE(game.RunUntil(stopped, 20.0));
        CHECK_FALSE(rodeIntoEnd);
        for (int lane = 0; lane < 2; ++lane) {
            const DollyCart& cart = *strip.dollies[static_cast<std::size_t>(lane)];
            CHECK(furthest[lane] > cart.path->ToDistance(1.0f));  // it did race past the mark
            CHECK(cart.position < cart.path->length() - 0.5f);    // and stopped with room to spare
        }
    }
}
