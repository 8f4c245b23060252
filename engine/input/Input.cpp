#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace {

// Index order follows the Key enum, so a name is one array read away.
constexpr std::array<std::string_view, KeyCount> keyNames = {
    "space",
    "g",
    "1",
    "2",
    "3",
    "4",
    "5",
    "kp1",
    "kp2",
    "kp3",
    "kp4",
    "kp5",
    "f1",
};

// A frame rarely sees more than a handful of events; a script fast-forwarding or a burst
// from the backend may go past this once, and the queue then keeps the larger size.
constexpr std::size_t QueueReserveEvents = 64;

int KeyIndex(Key key) {
    const int index = static_cast<int>(key);
    assert(index >= 0 && index < KeyCount && "not a Key");
    return index;
}

}  // namespace

std::string_view KeyName(Key key) { return keyNames[KeyIndex(key)]; }

std::optional<Key> KeyFromName(std::string_view name) {
    const auto found = std::find(keyNames.begin(), keyNames.end(), name);
    if (found == keyNames.end()) return std::nullopt;
    return static_cast<Key>(found - keyNames.begin());
}

Input::Input() { queue_.reserve(QueueReserveEvents); }

bool Input::KeyDown(Key key) const { return keysDown_[KeyIndex(key)]; }

void Input::PressPointer(glm::vec2 pixels) {
    queue_.push_back({.type = Event::Type::PressPointer, .pixels = pixels});
}

void Input::MovePointer(glm::vec2 pixels) {
    queue_.push_back({.type = Event::Type::MovePointer, .pixels = pixels});
}

void Input::ReleasePointer() { queue_.push_back({.type = Event::Type::ReleasePointer}); }

void Input::PressKey(Key key) {
    KeyIndex(key);  // assert at the caller's stack, not a frame later in BeginFrame
    queue_.push_back({.type = Event::Type::PressKey, .key = key});
}

void Input::SetScreenSize(int widthPixels, int heightPixels) {
    assert(widthPixels > 0 && heightPixels > 0 && "screen size must be above zero");
    // A release build keeps the last good size: layout code divides by these.
    if (widthPixels <= 0 || heightPixels <= 0) return;
    queue_.push_back({.type = Event::Type::SetScreenSize,
                      .widthPixels = widthPixels,
                      .heightPixels = heightPixels});
}

void Input::SetSafeAreaInsets(SafeAreaInsets insets) {
    insets.leftPixels = std::max(insets.leftPixels, 0.0f);
    insets.rightPixels = std::max(insets.rightPixels, 0.0f);
    insets.topPixels = std::max(insets.topPixels, 0.0f);
    insets.bottomPixels = std::max(insets.bottomPixels, 0.0f);
    queue_.push_back({.type = Event::Type::SetSafeArea, .insets = insets});
}

void Input::BeginFrame() {
    pointerPressed_ = false;
    pointerReleased_ = false;
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    for (const Event& event : queue_) Apply(event);
    queue_.clear();  // keeps capacity: no allocation next frame
}

void Input::Apply(const Event& event) {
    switch (event.type) {
        case Event::Type::PressPointer:
            pointerPixels_ = event.pixels;
            // NOTE: edges are flags, not counts: two whole taps inside one frame read as one.
            if (!pointerHeld_) {
                pointerHeld_ = true;
                pointerPressed_ = true;
                ++pressCount_;
            }
            break;
        case Event::Type::MovePointer:
            // Only a held pointer moves: the position is where the finger last touched.
            if (pointerHeld_) pointerPixels_ = event.pixels;
            break;
        case Event::Type::ReleasePointer:
            // A stray release (a window regaining focus, a script with an extra up) must not
            // fire a release edge that game code would pair with a press that never happened.
            if (pointerHeld_) {
                pointerHeld_ = false;
                pointerReleased_ = true;
            }
            break;
        case Event::Type::PressKey:
            keysDown_[KeyIndex(event.key)] = true;
            break;
        case Event::Type::SetScreenSize:
            screenWidthPixels_ = event.widthPixels;
            screenHeightPixels_ = event.heightPixels;
            break;
        case Event::Type::SetSafeArea:
            safeArea_ = event.insets;
            break;
    }
}
