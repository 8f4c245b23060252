/*
 * Counts long-blocking swaps over the first frames, then returns either zero or the time left in
 * the frame.
 */
#include "engine/platform/FramePacer.h"

double FramePacer::AfterSwap(double frameStartSeconds, double swapSeconds, double nowSeconds, int targetFramesPerSecond) {
    if (targetFramesPerSecond <= 0) return 0.0;
    const double period = 1.0 / targetFramesPerSecond;
    if (!decided()) {
        ++seen_;
        // At 60 frames a second, swaps of about 4.2 ms or more count.
        if (swapSeconds >= period * SyncedSwapShare) ++synced_;
        return 0.0;
    }
    if (displaySyncs()) return 0.0;
    const double wait = frameStartSeconds + period - nowSeconds - SleepSlackSeconds;
    return wait > SleepSlackSeconds ? wait : 0.0;
}
