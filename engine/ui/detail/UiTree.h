#pragma once
// Internals shared by the UI service's files: an object's UI components found in one pass, and
// the frames that carry placement from a parent to its children.
#include <glm/vec2.hpp>

#include "engine/ui/Ui.h"

namespace detail {

// The UI components on one object (the first of each kind), whether enabled or not.
struct UiParts {
    UiCanvas* canvas = nullptr;
    UiRect* rect = nullptr;
    UiText* text = nullptr;
    UiImage* image = nullptr;
    UiButton* button = nullptr;
    UiLayout* layout = nullptr;
};

// NOTE: one walk over the object's components comparing exact types, instead of a lookup per
// kind: the overlay's trees are walked several times a frame.
UiParts FindUiParts(const GameObject& object);

// Where a rect's local space lands on the screen: local point q (reference pixels from the
// rect's bottom-left corner, 0..size) is at origin + q * scale in screen pixels.
struct UiFrame {
    glm::vec2 origin{0.0f};  // screen pixels of the local (0, 0) corner
    glm::vec2 size{0.0f};    // reference pixels, before scale
    glm::vec2 scale{1.0f};   // screen pixels per local reference pixel; may be zero or negative
    // The whole screen (a canvas's frame): its safe area, in reference pixels in from the
    // left / bottom and right / top edges, is what an insideSafeArea child hangs in.
    bool isScreen = false;
    glm::vec2 safeMin{0.0f};
    glm::vec2 safeMax{0.0f};
};

// The frame rect hangs in: parent, or the safe area when parent is the screen and rect asks.
UiFrame HangingFrame(const UiFrame& parent, const UiRect& rect);

// The frame of an element placed by rect (and its object's transform) inside parent.
UiFrame ChildFrame(const UiFrame& parent, const UiRect& rect);

// The frame's rect in screen pixels, corners sorted.
UiPixelRect FrameRect(const UiFrame& frame);

// The screen as the canvas sees it: the whole screen, measured in reference pixels.
UiFrame ScreenFrame(const UiSystem& ui);

// The frame of the object's rect, walking up to its canvas (or, with none, to the top); the
// canvas's frame is screen.
UiFrame FrameOf(const GameObject& object, const UiFrame& screen);

// The object takes part in the overlay's walks: active and not being destroyed.
inline bool IsLive(const GameObject& object) { return object.activeInHierarchy() && !object.isDestroyed(); }

// The part is there and running.
template <class T>
bool IsOn(const T* part) { return part != nullptr && part->isActiveAndEnabled(); }

}  // namespace detail
