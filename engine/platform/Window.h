#pragma once
// Window — the desktop game window with a GLES 3.0 context; the mouse is the finger.
//
//   std::string error;
//   auto window = Window::Open({540, 960, "Scrapworks"}, error);   // null + error when no display
//   while (!window->shouldClose()) {
//       window->PollEvents(input);        // left button = primary pointer, keys, screen size
//       ... run a frame, draw into the default framebuffer ...
//       window->SwapBuffers();
//   }
//
// Sizes: the window is placed in screen units; the game sees framebuffer pixels (HiDPI aware),
// origin bottom-left, and the pointer is reported in the same pixels.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

class Input;

struct WindowOptions {
    int widthUnits = 540;  // portrait phone shape by default
    int heightUnits = 960;
    std::string title = "Window";
    bool resizable = true;
};

class Window {
public:
    virtual ~Window() = default;
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    static bool DisplayAvailable();  // a display to open a window on

    virtual bool shouldClose() const = 0;       // the player closed the window
    virtual void PollEvents(Input& input) = 0;  // feeds pointer, keys and the screen size
    virtual glm::ivec2 framebufferPixels() const = 0;
    virtual void SwapBuffers() = 0;
    virtual double NowSeconds() const = 0;  // a monotonic clock for frame pacing
};
