// The desktop main loop: frames back to back; after each swap the frame pacer says whether to
// sleep to the target frame rate (only when the display does not pace the swaps itself).
#include <chrono>
#include <thread>

#include "engine/platform/FramePacer.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Window.h"

void RunMainLoop(Window& window, MainLoopCallbacks callbacks) {
    FramePacer pacer;
    while (!window.shouldClose()) {
        const double started = window.NowSeconds();
        if (!callbacks.frame(started)) break;
        const double swapStart = window.NowSeconds();
        window.SwapBuffers();
        const double swapEnd = window.NowSeconds();
        const int fps = callbacks.targetFrameRate ? callbacks.targetFrameRate() : 0;
        const double wait = pacer.AfterSwap(started, swapEnd - swapStart, swapEnd, fps);
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}
