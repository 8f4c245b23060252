/*
 * Places UI elements by carrying frames down the object tree, from the whole screen to a rect in
 * screen pixels. ScreenFrame gives the root, ChildFrame derives an element's frame from its
 * parent's by way of HangingFrame, and FrameRect turns the result into corners. FrameOf does the
 * same for a single object by recursing up its parents first. Rotation plays no part here: only
 * position and scale are read from a transform.
 */
#include "engine/ui/detail/UiTree.h"

#include <glm/common.hpp>

namespace detail {

UiParts FindUiParts(const GameObject& object) {
    UiParts parts;
    for (const auto& owned : object.components()) {
        Component* component = owned.get();
        // Every UI component is final, so a cast is an exact type match; each is a table read
        // once its class was asked (a type_info compare would compare names).
        if (UiRect* rect = GameObject::ComponentAs<UiRect>(component)) {
            if (parts.rect == nullptr) parts.rect = rect;
        } else if (UiImage* image = GameObject::ComponentAs<UiImage>(component)) {
            if (parts.image == nullptr) parts.image = image;
        } else if (UiText* text = GameObject::ComponentAs<UiText>(component)) {
            if (parts.text == nullptr) parts.text = text;
        } else if (UiButton* button = GameObject::ComponentAs<UiButton>(component)) {
            if (parts.button == nullptr) parts.button = button;
        } else if (UiLayout* layout = GameObject::ComponentAs<UiLayout>(component)) {
            if (parts.layout == nullptr) parts.layout = layout;
        } else if (UiCanvas* canvas = GameObject::ComponentAs<UiCanvas>(component)) {
            if (parts.canvas == nullptr) parts.canvas = canvas;
        }
    }
    return parts;
}

UiFrame HangingFrame(const UiFrame& parentFrame, const UiRect& rect) {
    UiFrame parent = parentFrame;
    // With scale 2, size 800x600, safeMin (0, 20) and safeMax (0, 30), the origin moves up 40
    // pixels and the size becomes 800x550. Insets larger than the screen leave size 0, not a
    // negative one.
    if (parent.isScreen && rect.insideSafeArea) {
        parent.origin += parent.safeMin * parent.scale;
        parent.size = glm::max(parent.size - parent.safeMin - parent.safeMax, glm::vec2(0.0f));
    }
    // Hanging a rect in the returned frame again must not inset it twice.
    parent.isScreen = false;
    return parent;
}

UiFrame ChildFrame(const UiFrame& parentFrame, const UiRect& rect) {
    const UiFrame parent = HangingFrame(parentFrame, rect);
    const Transform& transform = rect.transform();
    const glm::vec3 offset = transform.localPosition();
    const glm::vec3 localScale = transform.localScale();
    UiFrame frame;
    frame.size = rect.size;
    frame.scale = parent.scale * glm::vec2(localScale.x, localScale.y);
    const glm::vec2 pivotInParent = rect.anchor * parent.size + glm::vec2(offset.x, offset.y);
    // The pivot is the fixed point of the element's own scale. On one axis, parent origin 0, size
    // 100, scale 2, anchor 0.5 and offset 10 put the pivot at pixel 120; size 40 with pivot 0.5
    // and local scale 1 then starts at 80.
    frame.origin = parent.origin + pivotInParent * parent.scale - rect.pivot * rect.size * frame.scale;
    return frame;
}

UiPixelRect FrameRect(const UiFrame& frame) {
    const glm::vec2 far = frame.origin + frame.size * frame.scale;
    // A negative scale puts far below origin, hence the sorting.
    return {glm::min(frame.origin, far), glm::max(frame.origin, far)};
}

UiFrame ScreenFrame(const UiSystem& ui) {
    const float scale = ui.scaleFactor();
    const SafeAreaInsets insets = ui.safeAreaInsets();
    UiFrame frame{glm::vec2(0.0f), ui.screenSizePixels() / scale, glm::vec2(scale)};
    frame.isScreen = true;
    frame.safeMin = glm::vec2(insets.leftPixels, insets.bottomPixels) / scale;
    frame.safeMax = glm::vec2(insets.rightPixels, insets.topPixels) / scale;
    return frame;
}

UiFrame FrameOf(const GameObject& object, const UiFrame& screen) {
    // Only the rect and the canvas count here: the other parts are not looked for.
    const UiRect* rect = nullptr;
    for (const auto& owned : object.components()) {
        Component* component = owned.get();
        if (UiRect* found = GameObject::ComponentAs<UiRect>(component)) {
            if (rect == nullptr) rect = found;
        } else if (GameObject::ComponentAs<UiCanvas>(component) != nullptr) {
            // A canvas wins over a rect on the same object, and nothing above it is visited.
            return screen;
        }
    }
    const Transform* parent = object.transform().parent();
    const UiFrame parentFrame = parent != nullptr ? FrameOf(parent->gameObject(), screen) : screen;
    // An object without a rect passes its parent's frame on unchanged, ignoring its own position
    // and scale.
    return rect != nullptr ? ChildFrame(parentFrame, *rect) : parentFrame;
}

}  // namespace detail
