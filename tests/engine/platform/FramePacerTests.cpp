/*
 * Drives a FramePacer with made-up times instead of a real display, so nothing really sleeps. The
 * pacer watches ProbeFrames swaps, decides whether the display holds them, and from then on
 * returns how long to wait after each swap.
 */
#include <doctest/doctest.h>

#include "engine/platform/FramePacer.h"

namespace {
// Feeds frames of 2 ms of work at 60 fps whose swaps block swapSeconds; returns the last wait.
double Run(FramePacer& pacer, int frames, double swapSeconds) {
    double wait = 0.0;
    double now = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double start = now;
        now += 0.002 + swapSeconds;
        wait = pacer.AfterSwap(start, swapSeconds, now, 60);
        // The wait is added to the clock as if it had been slept, so the next frame starts after
        // it.
        now += wait;
    }
    return wait;
}
}  // namespace

TEST_CASE("the pacer sleeps only where the display does not hold the swap") {
    struct Case {
        const char* name;
        double swapSeconds;
        bool syncs;
        double lastWait;
    };
    const Case cases[] = {
        {"a display that syncs: the swap waits ~14 ms, no sleep", 0.0147, true, 0.0},
        {"no sync: the swap returns at once, sleep to the next frame", 0.0001, false, 1.0 / 60 - 0.0021 - 0.001},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        FramePacer pacer;
        // Watching: never a sleep, whatever the swaps do.
        CHECK(Run(pacer, FramePacer::ProbeFrames - 1, c.swapSeconds) == 0.0);
        CHECK_FALSE(pacer.decided());
        // This frame completes ProbeFrames, and the decision is made. Without sync the expected
        // wait is 16.67 ms less the 2.1 ms already used and 1 ms more, about 13.57 ms.
        Run(pacer, 1, c.swapSeconds);
        CHECK(pacer.displaySyncs() == c.syncs);
        CHECK(Run(pacer, 10, c.swapSeconds) == doctest::Approx(c.lastWait).epsilon(1e-6));
    }
}

TEST_CASE("the pacer never sleeps for a frame that ran long, nor without a target rate") {
    FramePacer pacer;
    Run(pacer, FramePacer::ProbeFrames, 0.0001);
    REQUIRE_FALSE(pacer.displaySyncs());
    CHECK(pacer.AfterSwap(0.0, 0.0001, 0.030, 60) == 0.0);  // 30 ms of work: already late
    CHECK(pacer.AfterSwap(0.0, 0.0001, 0.002, 0) == 0.0);
}
