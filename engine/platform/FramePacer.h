#pragma once
// FramePacer — tells a game loop whether, and how long, to sleep after a frame so as to hold
// its frame rate. A display that syncs the swap (a swap interval of 1) paces the loop already;
// sleeping on top of that makes frames miss their vertical blank and alternate between one- and
// two-blank holds, which shows as judder. So the pacer first watches how long the swaps block:
// when they wait for the display it never sleeps; otherwise it sleeps up to the next frame.
//
//   FramePacer pacer;
//   ... frame, draw ...
//   const double swapStart = clock();
//   window.SwapBuffers();
//   const double wait = pacer.AfterSwap(frameStart, clock() - swapStart, clock(), fps);
//   if (wait > 0) sleep(wait);
//
// Until ProbeFrames frames have been seen it never sleeps (a sleep would hide the display's
// own wait).
class FramePacer {
public:
    static constexpr int ProbeFrames = 30;              // swaps watched before deciding
    static constexpr double SyncedSwapShare = 0.25;     // of a frame: a swap blocking this long waited for the display
    static constexpr double SleepSlackSeconds = 0.001;  // wake this much early (sleeps overshoot)

    // One frame is done: it started at frameStartSeconds, its swap blocked swapSeconds, the
    // clock reads nowSeconds. Returns the seconds to sleep now (0 for none). A target of 0 or
    // less frames a second means as fast as the loop goes.
    double AfterSwap(double frameStartSeconds, double swapSeconds, double nowSeconds, int targetFramesPerSecond);

    bool decided() const { return seen_ >= ProbeFrames; }
    bool displaySyncs() const { return decided() && synced_ * 2 > seen_; }

private:
    int seen_ = 0;
    int synced_ = 0;
};
