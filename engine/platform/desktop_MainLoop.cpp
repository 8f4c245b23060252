// The desktop main loop: frames back to back, paced to the target frame rate when the display
// does not pace them (no vertical sync).
#include <chrono>
#include <thread>

#include "engine/platform/MainLoop.h"
#include "engine/platform/Window.h"

void RunMainLoop(Window& window, MainLoopCallbacks callbacks) {
    while (!window.shouldClose()) {
        const double started = window.NowSeconds();
        if (!callbacks.frame(started)) break;
        const int fps = callbacks.targetFrameRate ? callbacks.targetFrameRate() : 0;
        if (fps > 0) {
            const double wait = started + 1.0 / fps - window.NowSeconds();
            if (wait > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(wait - 0.001));
        }
    }
}
