#pragma once
// PlayLoop — the game in a window, one drawn frame at a time: the window's input, the game's
// frame (or several fixed ones when fast-forwarding), the picture. The desktop's window and the
// browser page both drive it through RunMainLoop.
//
//   PlayLoop play(runtime, window, options);
//   RunMainLoop(window, play.Callbacks());
#include <vector>

#include "app/scrapworks/Bot.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SceneView.h"

class Runtime;
class Window;

struct PlayOptions {
    // 0: each drawn frame runs one game frame of the time really passed (capped, so a stall or a
    // hidden tab never makes the world jump). N > 0: each drawn frame runs N game frames of
    // fixedFrameSeconds, whatever the display does (fast-forward).
    int fixedFramesPerDraw = 0;
    double fixedFrameSeconds = 1.0 / 60;
    bool bot = false;               // the scripted player plays
    double stopAtGameSeconds = -1;  // > 0: the loop ends once the game clock reaches it
};

class PlayLoop {
public:
    static constexpr double LongestFrameSeconds = 0.1;

    PlayLoop(Runtime& runtime, Window& window, PlayOptions options);

    // One drawn frame at wall time nowSeconds; false once the loop should end.
    bool Frame(double nowSeconds);
    void Pause();   // the window went out of sight: save now
    void Resume();  // back in sight: the time away is not game time
    MainLoopCallbacks Callbacks();

    const Bot& bot() const { return bot_; }
    // Wall-clock milliseconds of the last CpuSampleCount drawn frames, in no particular order:
    // one game frame (the mean of a fast-forward batch), and the drawing calls.
    struct CpuSample {
        double frameMilliseconds = 0.0;
        double drawMilliseconds = 0.0;
    };
    static constexpr std::size_t CpuSampleCount = 600;
    const std::vector<CpuSample>& cpuSamples() const { return cpuSamples_; }

private:
    Runtime* runtime_;
    Window* window_;
    PlayOptions options_;
    SceneView view_;
    Bot bot_;
    double lastSeconds_ = -1.0;
    std::vector<CpuSample> cpuSamples_;
    std::size_t nextSample_ = 0;
};
