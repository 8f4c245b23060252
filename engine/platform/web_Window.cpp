// The browser window: the page's canvas with a WebGL 2 context; touch is the finger, the mouse
// works too, and the keyboard reaches the developer keys.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/input/Input.h"
#include "engine/platform/Window.h"

namespace {

constexpr const char* Canvas = "#canvas";
// Fill rate, not sharpness, limits a phone's GPU: a 3x screen drawn at 2x looks as sharp in
// motion and fills less than half the pixels.
constexpr double MostPixelsPerCssPixel = 2.0;
// Browsers follow a tap with made-up mouse events (when a touch handler does not stop them);
// mouse events this soon after a touch are those, not a mouse.
constexpr double TouchShadowMilliseconds = 1000.0;
constexpr long NoTouch = -1;
// The safe area changes with a rotation (which resizes the canvas too) and little else: asked
// again on every resize and now and then.
constexpr int SafeAreaEveryFrames = 60;

// One side of the page's safe-area insets in CSS pixels (the page's Module.safeAreaCssPixels,
// from CSS env(safe-area-inset-*)): 0 top, 1 right, 2 bottom, 3 left; 0 when the page cannot say.
// NOTE: names quoted, so a minifier leaves the page's own names alone.
EM_JS(double, SafeAreaCssPixels, (int side), {
    var measure = Module['safeAreaCssPixels'];
    if (!measure) return 0;
    var insets = measure();
    var value = insets ? insets[['top', 'right', 'bottom', 'left'][side]] : 0;
    return value > 0 ? value : 0;
});

bool KeyFor(const char* code, Key& key) {
    struct Named {
        const char* code;
        Key key;
    };
    static constexpr Named Keys[] = {
        {"Space", Key::Space},     {"KeyG", Key::G},          {"Digit1", Key::Alpha1},   {"Digit2", Key::Alpha2},
        {"Digit3", Key::Alpha3},   {"Digit4", Key::Alpha4},   {"Digit5", Key::Alpha5},   {"Numpad1", Key::Keypad1},
        {"Numpad2", Key::Keypad2}, {"Numpad3", Key::Keypad3}, {"Numpad4", Key::Keypad4}, {"Numpad5", Key::Keypad5},
        {"F1", Key::F1},
    };
    for (const Named& k : Keys) {
        if (std::strcmp(code, k.code) == 0) {
            key = k.key;
            return true;
        }
    }
    return false;
}

class WebWindow final : public Window {
public:
    explicit WebWindow(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) {
        emscripten_set_touchstart_callback(Canvas, this, EM_FALSE, &WebWindow::OnTouch);
        emscripten_set_touchmove_callback(Canvas, this, EM_FALSE, &WebWindow::OnTouch);
        emscripten_set_touchend_callback(Canvas, this, EM_FALSE, &WebWindow::OnTouch);
        emscripten_set_touchcancel_callback(Canvas, this, EM_FALSE, &WebWindow::OnTouch);
        emscripten_set_mousedown_callback(Canvas, this, EM_FALSE, &WebWindow::OnMouse);
        emscripten_set_mousemove_callback(Canvas, this, EM_FALSE, &WebWindow::OnMouse);
        // On the window: a button let go outside the canvas still ends the drag.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebWindow::OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebWindow::OnKey);
        Resize();
    }

    ~WebWindow() override { emscripten_webgl_destroy_context(context_); }

    bool shouldClose() const override { return false; }  // a page is closed by the browser

    void PollEvents(Input& input) override {
        input_ = &input;
        Resize();
        const bool resized = widthPixels_ != input.screenWidthPixels() || heightPixels_ != input.screenHeightPixels();
        if (resized) input.SetScreenSize(widthPixels_, heightPixels_);
        if (resized || ++framesSinceSafeArea_ >= SafeAreaEveryFrames) {
            framesSinceSafeArea_ = 0;
            // CSS pixels to the framebuffer's, as the pointer's.
            const double perCssX = widthPixels_ / cssWidth_;
            const double perCssY = heightPixels_ / cssHeight_;
            const SafeAreaInsets insets{static_cast<float>(SafeAreaCssPixels(3) * perCssX), static_cast<float>(SafeAreaCssPixels(1) * perCssX),
                                        static_cast<float>(SafeAreaCssPixels(0) * perCssY), static_cast<float>(SafeAreaCssPixels(2) * perCssY)};
            if (!(insets == safeArea_)) {
                safeArea_ = insets;
                input.SetSafeAreaInsets(insets);
            }
        }
    }

    glm::ivec2 framebufferPixels() const override { return {widthPixels_, heightPixels_}; }
    void SwapBuffers() override {}  // the browser shows the frame when the callback returns
    double NowSeconds() const override { return emscripten_get_now() / 1000.0; }

private:
    // Follows the canvas's size on the page (rotation, a resized browser window) and the screen's
    // pixel ratio, capped.
    void Resize() {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(Canvas, &cssWidth, &cssHeight);
        const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, MostPixelsPerCssPixel);
        const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
        const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
        if (width != widthPixels_ || height != heightPixels_) {
            emscripten_set_canvas_element_size(Canvas, width, height);
            widthPixels_ = width;
            heightPixels_ = height;
        }
        cssWidth_ = cssWidth > 0 ? cssWidth : 1.0;
        cssHeight_ = cssHeight > 0 ? cssHeight : 1.0;
    }

    // Page coordinates relative to the canvas (CSS pixels, y down) to framebuffer pixels (y up).
    glm::vec2 ToPixels(long cssX, long cssY) const {
        const double x = static_cast<double>(cssX) * widthPixels_ / cssWidth_;
        const double y = heightPixels_ - static_cast<double>(cssY) * heightPixels_ / cssHeight_;
        return {static_cast<float>(x), static_cast<float>(y)};
    }

    // The first finger down is the pointer until it lifts; the others are ignored. A cancelled
    // touch (the browser took it over, a call came in) is a lift.
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* data) {
        auto* self = static_cast<WebWindow*>(data);
        self->lastTouchMilliseconds_ = emscripten_get_now();
        if (self->input_ == nullptr) return EM_TRUE;
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& touch = event->touches[i];
            if (!touch.isChanged) continue;
            const glm::vec2 at = self->ToPixels(touch.targetX, touch.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (self->primaryTouch_ != NoTouch || self->mouseHeld_) continue;
                self->primaryTouch_ = touch.identifier;
                self->input_->PressPointer(at);
            } else if (touch.identifier == self->primaryTouch_) {
                if (type != EMSCRIPTEN_EVENT_TOUCHCANCEL) self->input_->MovePointer(at);
                if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                    self->input_->ReleasePointer();
                    self->primaryTouch_ = NoTouch;
                }
            }
        }
        // Handled: the page does not scroll, zoom or make mouse events out of it.
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* data) {
        auto* self = static_cast<WebWindow*>(data);
        if (self->input_ == nullptr || event->button != 0) return EM_FALSE;
        const bool fromTouch = emscripten_get_now() - self->lastTouchMilliseconds_ < TouchShadowMilliseconds;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            if (fromTouch || self->primaryTouch_ != NoTouch || self->mouseHeld_) return EM_TRUE;
            self->mouseHeld_ = true;
            self->input_->PressPointer(self->ToPixels(event->targetX, event->targetY));
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            if (self->mouseHeld_) self->input_->MovePointer(self->ToPixels(event->targetX, event->targetY));
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            if (!self->mouseHeld_) return EM_FALSE;
            self->mouseHeld_ = false;
            self->input_->ReleasePointer();
        }
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void* data) {
        auto* self = static_cast<WebWindow*>(data);
        if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;  // browser shortcuts
        Key key;
        if (!KeyFor(event->code, key)) return EM_FALSE;
        if (!event->repeat && self->input_ != nullptr) self->input_->PressKey(key);
        return EM_TRUE;  // no page scroll on Space, no help page on F1
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
    Input* input_ = nullptr;
    int widthPixels_ = 0;
    int heightPixels_ = 0;
    double cssWidth_ = 1.0;
    double cssHeight_ = 1.0;
    long primaryTouch_ = NoTouch;
    bool mouseHeld_ = false;
    double lastTouchMilliseconds_ = -1e9;
    int framesSinceSafeArea_ = 0;
    SafeAreaInsets safeArea_;
};

}  // namespace

bool Window::DisplayAvailable() { return true; }

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;  // WebGL 2 only: the shaders are GLSL ES 3.00
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(Canvas, &attributes);
    if (context <= 0) {
        error = "this browser cannot start WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    emscripten_set_window_title(options.title.c_str());
    return std::make_unique<WebWindow>(context);
}
