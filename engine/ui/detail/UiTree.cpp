/*
 * Derives where each rect lands on the screen from the frame it hangs in. FrameOf climbs the
 * transform parents to a canvas or the top, then applies ChildFrame on the way back down, so
 * origin and scale accumulate level by level. Frames are plain values and nothing is cached here,
 * so a moved parent shows up only in frames computed afterwards.
 */
#include "engine/ui/detail/UiTree.h"

#include <typeinfo>

#include <glm/common.hpp>

namespace detail {

UiParts FindUiParts(const GameObject& object) {
    UiParts parts;
    for (const auto& owned : object.components()) {
        Component* component = owned.get();
        // Exact type matches are enough: every UI component is final.
        const std::type_info& type = typeid(*component);
        if (type == typeid(UiRect)) {
            if (parts.rect == nullptr) parts.rect = static_cast<UiRect*>(component);
        } else if (type == typeid(UiImage)) {
            if (parts.image == nullptr) parts.image = static_cast<UiImage*>(component);
        } else if (type == typeid(UiText)) {
            if (parts.text == nullptr) parts.text = static_cast<UiText*>(component);
        } else if (type == typeid(UiButton)) {
            if (parts.button == nullptr) parts.button = static_cast<UiButton*>(component);
        } else if (type == typeid(UiLayout)) {
            if (parts.layout == nullptr) parts.layout = static_cast<UiLayout*>(component);
        } else if (type == typeid(UiCanvas)) {
            if (parts.canvas == nullptr) parts.canvas = static_cast<UiCanvas*>(component);
        }
    }
    return parts;
}

UiFrame HangingFrame(const UiFrame& parentFrame, const UiRect& rect) {
    UiFrame parent = parentFrame;
    if (parent.isScreen && rect.insideSafeArea) {
        // The insets are in reference pixels and origin is in screen pixels, hence the scale: a
        // bottom inset of 20 at scale 2 lifts the origin by 40.
        parent.origin += parent.safeMin * parent.scale;
        // Insets larger than the screen leave an empty area, not a negative size.
        parent.size = glm::max(parent.size - parent.safeMin - parent.safeMax, glm::vec2(0.0f));
    }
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
    // Scale multiplies down the tree, while size stays unscaled; the transform's rotation is not
    // read.
    frame.scale = parent.scale * glm::vec2(localScale.x, localScale.y);
    const glm::vec2 pivotInParent = rect.anchor * parent.size + glm::vec2(offset.x, offset.y);
    // The pivot point is placed first, then the corner is found back from it. On one axis, with
    // parent origin 0, size 100 and scale 2, anchor 0.5 and offset 10 give 60, so 120 on screen; a
    // rect of size 40 with pivot 0.5 then starts at 80.
    frame.origin = parent.origin + pivotInParent * parent.scale - rect.pivot * rect.size * frame.scale;
    return frame;
}

UiPixelRect FrameRect(const UiFrame& frame) {
    // With a negative scale this corner lies below or left of origin, which is why both are
    // sorted.
    const glm::vec2 far = frame.origin + frame.size * frame.scale;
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
    const UiParts parts = FindUiParts(object);
    // Tested before the rect, so a rect on the canvas's own object does not affect the frame.
    if (parts.canvas != nullptr) return screen;
    const Transform* parent = object.transform().parent();
    const UiFrame parentFrame = parent != nullptr ? FrameOf(parent->gameObject(), screen) : screen;
    // An object without a rect passes its parent's frame on unchanged, isScreen included, so a
    // rect beneath it can still hang in the safe area.
    return parts.rect != nullptr ? ChildFrame(parentFrame, *parts.rect) : parentFrame;
}

}  // namespace detail
