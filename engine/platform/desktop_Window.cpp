// The desktop window: a GLFW window with a GLES 3.0 context.
#include "engine/platform/Window.h"

#include <cstdlib>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/input/Input.h"
#include "engine/render/detail/desktop_GlesLibrary.h"

namespace {

// Writes key only when it returns true, so a caller may pass an uninitialised Key and must read it
// only after success. Keypad digits stay apart from the top row.
bool KeyFor(int glfwKey, Key& key) {
    switch (glfwKey) {
        case GLFW_KEY_SPACE: key = Key::Space; return true;
        case GLFW_KEY_G: key = Key::G; return true;
        case GLFW_KEY_1: key = Key::Alpha1; return true;
        case GLFW_KEY_2: key = Key::Alpha2; return true;
        case GLFW_KEY_3: key = Key::Alpha3; return true;
        case GLFW_KEY_4: key = Key::Alpha4; return true;
        case GLFW_KEY_5: key = Key::Alpha5; return true;
        case GLFW_KEY_KP_1: key = Key::Keypad1; return true;
        case GLFW_KEY_KP_2: key = Key::Keypad2; return true;
        case GLFW_KEY_KP_3: key = Key::Keypad3; return true;
        case GLFW_KEY_KP_4: key = Key::Keypad4; return true;
        case GLFW_KEY_KP_5: key = Key::Keypad5; return true;
        case GLFW_KEY_F1: key = Key::F1; return true;
        default: return false;
    }
}

// Owns the GLFW window and the library's lifetime. GLFW calls back with only its own window
// handle, so the callbacks find this object through the user pointer, and the object must stay at
// one address while the window lives.
class GlfwWindow final : public Window {
public:
    explicit GlfwWindow(GLFWwindow* window) : window_(window) {
        glfwSetWindowUserPointer(window_, this);
        glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
            auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
            // Events that arrive before the first PollEvents have no Input to go to and are
            // dropped.
            if (button != GLFW_MOUSE_BUTTON_LEFT || self->input_ == nullptr) return;
            if (action == GLFW_PRESS) self->input_->PressPointer(self->PointerPixels());
            if (action == GLFW_RELEASE) {
                // Moves first, so the release happens where the cursor is now and not at the last
                // reported move.
                self->input_->MovePointer(self->PointerPixels());
                self->input_->ReleasePointer();
            }
        });
        glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) {
            auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
            // Hovering is not passed on: moves count only while the left button is held. The
            // callback's own coordinates are ignored because they are in window units.
            if (self->input_ != nullptr && glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS) {
                self->input_->MovePointer(self->PointerPixels());
            }
        });
        glfwSetKeyCallback(window_, [](GLFWwindow* w, int glfwKey, int, int action, int) {
            auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
            Key key;
            // Only the first press gets through, not repeats or releases. KeyFor stands last in
            // the chain, so key is set whenever PressKey runs.
            if (action == GLFW_PRESS && self->input_ != nullptr && KeyFor(glfwKey, key)) self->input_->PressKey(key);
        });
    }

    // The window goes before the library. glfwTerminate ends GLFW for the whole process, so two of
    // these objects cannot live side by side.
    ~GlfwWindow() override {
        glfwDestroyWindow(window_);
        glfwTerminate();
    }

    bool shouldClose() const override { return glfwWindowShouldClose(window_) != 0; }

    void PollEvents(Input& input) override {
        // Set before polling because the callbacks run inside glfwPollEvents. The pointer is kept
        // afterwards, so input must outlive any later event handling.
        input_ = &input;
        glfwPollEvents();
        const glm::ivec2 size = framebufferPixels();
        // A minimised window can report 0 x 0; the last real size is kept then, and an unchanged
        // size is not sent again.
        if (size.x > 0 && size.y > 0 && (size.x != input.screenWidthPixels() || size.y != input.screenHeightPixels())) {
            input.SetScreenSize(size.x, size.y);
        }
    }

    glm::ivec2 framebufferPixels() const override {
        int w = 0, h = 0;
        glfwGetFramebufferSize(window_, &w, &h);
        return {w, h};
    }

    void SwapBuffers() override { glfwSwapBuffers(window_); }
    double NowSeconds() const override { return glfwGetTime(); }

private:
    // Cursor position in framebuffer pixels with the origin at the bottom-left.
    glm::vec2 PointerPixels() const {
        // GLFW gives window units with y down. With an 800 x 600 window on a 1600 x 1200
        // framebuffer, a cursor at (100, 50) becomes (200, 1200 - 100) = (200, 1100).
        double x = 0, y = 0;
        glfwGetCursorPos(window_, &x, &y);
        int windowW = 1, windowH = 1;
        glfwGetWindowSize(window_, &windowW, &windowH);
        const glm::ivec2 pixels = framebufferPixels();
        const double sx = windowW > 0 ? static_cast<double>(pixels.x) / windowW : 1.0;
        const double sy = windowH > 0 ? static_cast<double>(pixels.y) / windowH : 1.0;
        return {static_cast<float>(x * sx), static_cast<float>(pixels.y - y * sy)};
    }

    GLFWwindow* window_;
    Input* input_ = nullptr;
};

}  // namespace

// Looks only at the environment and opens no connection: one non-empty variable is enough.
bool Window::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool LoadGlfwLibrary(std::string& error);  // desktop_GlfwLibrary.cpp

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!LoadGlfwLibrary(error) || !LoadGlesLibrary(error)) {
        error = "cannot start the window system: " + error;
        return nullptr;
    }
    if (!glfwInit()) {
        const char* description = nullptr;
        // The description belongs to GLFW and lasts only until the next error or glfwTerminate, so
        // it is copied into error first.
        glfwGetError(&description);
        error = std::string("cannot start the window system: ") + (description != nullptr ? description : "unknown error");
        return nullptr;
    }
    // Hints apply to windows created after them and stay set, so the second attempt below changes
    // just one.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SAMPLES, 4);
    GLFWwindow* window = glfwCreateWindow(options.widthUnits, options.heightUnits, options.title.c_str(), nullptr, nullptr);
    if (window == nullptr) {
        // Some drivers offer GLES only through the native context API: try that before giving up.
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
        window = glfwCreateWindow(options.widthUnits, options.heightUnits, options.title.c_str(), nullptr, nullptr);
    }
    if (window == nullptr) {
        const char* description = nullptr;
        glfwGetError(&description);
        error = std::string("cannot open a window: ") + (description != nullptr ? description : "unknown error");
        // No GlfwWindow exists yet to shut the library down in its destructor.
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    // Acts on the current context, so it must follow glfwMakeContextCurrent.
    glfwSwapInterval(1);
    return std::make_unique<GlfwWindow>(window);
}
