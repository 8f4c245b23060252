#pragma once
// MainLoop — drives one frame function at the display's pace, on the desktop and in a browser.
//
//   MainLoopCallbacks loop;
//   loop.frame = [&](double nowSeconds) { ...poll, run, draw...; return keepGoing; };  // the loop swaps
//   loop.hidden = [&] { save(); };                 // the page went out of sight (web)
//   loop.targetFrameRate = [&] { return 60; };     // desktop pacing when there is no vsync
//   RunMainLoop(window, std::move(loop));
//
// Desktop: a loop that returns once frame() returns false or the window is closed; it swaps the
// window's buffers after each frame and paces with FramePacer.
// Web: hands frame() to the browser's animation frames and returns at once; the page keeps
// calling it. When the tab is hidden (or the page is being closed or put in the back-forward
// cache) `hidden` runs and frames stop; when it is shown again `shown` runs and frames go on.
// Browsers stop animation frames of hidden tabs anyway: the callbacks are the place to save and
// to forget the time spent away.
#include <functional>

class Window;

struct MainLoopCallbacks {
    std::function<bool(double nowSeconds)> frame;  // one frame; false ends the loop
    std::function<void()> hidden;                  // may be empty
    std::function<void()> shown;                   // may be empty
    std::function<int()> targetFrameRate;          // frames per second to pace to; 0 or empty: none
};

void RunMainLoop(Window& window, MainLoopCallbacks callbacks);
