#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "engine/ui/detail/UiTree.h"

using detail::FrameOf;
using detail::FrameRect;
using detail::IsLive;
using detail::IsOn;
using detail::ScreenFrame;
using detail::UiFrame;
using detail::UiParts;

namespace {

// Drops the entries for one component (and any whose component is already gone) in place.
template <class T>
void Forget(std::vector<Ref<T>>& list, const Component& component) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<T>& ref) {
                                  const T* entry = ref.Get();
                                  return entry == nullptr || entry == &component;
                              }),
               list.end());
}

UiRect* HitObject(const GameObject& object, const UiFrame& parentFrame, glm::vec2 point);

// Children from the top (the last drawn) down; the first hit is the topmost.
UiRect* HitChildren(const GameObject& object, const UiFrame& frame, glm::vec2 point) {
    const std::vector<Transform*>& children = object.transform().children();
    for (std::size_t i = children.size(); i-- > 0;) {
        if (UiRect* hit = HitObject(children[i]->gameObject(), frame, point)) return hit;
    }
    return nullptr;
}

UiRect* HitObject(const GameObject& object, const UiFrame& parentFrame, glm::vec2 point) {
    if (!IsLive(object)) return nullptr;
    const UiParts parts = detail::FindUiParts(object);
    if (parts.canvas != nullptr) return nullptr;  // its own overlay, tested in its own turn
    if (parts.rect == nullptr) return HitChildren(object, parentFrame, point);
    if (!IsOn(parts.rect) || parts.rect->isPagedOut()) return nullptr;
    const UiFrame frame = detail::ChildFrame(parentFrame, *parts.rect);
    if (UiRect* hit = HitChildren(object, frame, point)) return hit;
    const bool blocks = parts.rect->blocksPointer && (IsOn(parts.image) || IsOn(parts.button));
    return blocks && FrameRect(frame).Contains(point) ? parts.rect : nullptr;
}

// The button a press on hit belongs to: the nearest enabled one on its object or above it.
UiButton* ButtonAbove(const UiRect* hit) {
    if (hit == nullptr) return nullptr;
    for (const Transform* t = &hit->transform(); t != nullptr; t = t->parent()) {
        const UiParts parts = detail::FindUiParts(t->gameObject());
        if (IsOn(parts.button)) return parts.button;
        if (parts.canvas != nullptr) break;
    }
    return nullptr;
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(&scene) {
    // Room for a scene's worth, so waking canvases and cloned layouts during play does not
    // allocate.
    canvases_.reserve(8);
    layouts_.reserve(64);
}

// ---- screen and scale ----

void UiSystem::SetReferenceSize(int widthPixels, int heightPixels) {
    assert(widthPixels > 0 && heightPixels > 0 && "a reference resolution has a size");
    referenceSizePixels_ = {static_cast<float>(widthPixels), static_cast<float>(heightPixels)};
}

glm::vec2 UiSystem::screenSizePixels() const {
    const Input* input = scene_->context().input;
    if (input == nullptr) return referenceSizePixels_;
    return {static_cast<float>(input->screenWidthPixels()), static_cast<float>(input->screenHeightPixels())};
}

float UiSystem::scaleFactor() const {
    const glm::vec2 ratio = screenSizePixels() / referenceSizePixels_;
    return std::min(ratio.x, ratio.y);
}

SafeAreaInsets UiSystem::safeAreaInsets() const {
    const Input* input = scene_->context().input;
    return input != nullptr ? input->safeAreaInsets() : SafeAreaInsets{};
}

UiPixelRect UiSystem::safeAreaRect() const {
    const SafeAreaInsets insets = safeAreaInsets();
    const glm::vec2 screen = screenSizePixels();
    const glm::vec2 min{std::min(insets.leftPixels, screen.x), std::min(insets.bottomPixels, screen.y)};
    const glm::vec2 max{std::max(screen.x - insets.rightPixels, min.x), std::max(screen.y - insets.topPixels, min.y)};
    return {min, max};
}

glm::vec2 UiSystem::canvasSizeReferencePixels() const { return screenSizePixels() / scaleFactor(); }

glm::vec2 UiSystem::ReferenceToScreen(glm::vec2 referencePixels) const { return referencePixels * scaleFactor(); }

glm::vec2 UiSystem::ScreenToReference(glm::vec2 screenPixels) const { return screenPixels / scaleFactor(); }

// ---- elements ----

UiPixelRect UiSystem::ScreenRect(const UiRect& rect) const {
    return FrameRect(FrameOf(rect.gameObject(), ScreenFrame(*this)));
}

void UiSystem::SetScreenPosition(UiRect& rect, glm::vec2 screenPixels) {
    const Transform* parent = rect.transform().parent();
    const UiFrame screen = ScreenFrame(*this);
    const UiFrame parentFrame = detail::HangingFrame(
        parent != nullptr && detail::FindUiParts(rect.gameObject()).canvas == nullptr ? FrameOf(parent->gameObject(), screen)
                                                                                      : screen,
        rect);
    glm::vec3 offset = rect.transform().localPosition();
    const glm::vec2 anchorPoint = rect.anchor * parentFrame.size;
    for (int axis = 0; axis < 2; ++axis) {
        if (parentFrame.scale[axis] == 0.0f) continue;
        offset[axis] = (screenPixels[axis] - parentFrame.origin[axis]) / parentFrame.scale[axis] - anchorPoint[axis];
    }
    rect.transform().SetLocalPosition(offset);
}

// ---- hit tests ----

UiRect* UiSystem::HitTest(glm::vec2 screenPixels) const {
    const UiFrame screen = ScreenFrame(*this);
    for (std::size_t i = canvases_.size(); i-- > 0;) {
        const UiCanvas* canvas = canvases_[i].Get();
        if (!IsOn(canvas) || canvas->gameObject().isDestroyed()) continue;
        if (UiRect* hit = HitChildren(canvas->gameObject(), screen, screenPixels)) return hit;
    }
    return nullptr;
}

UiButton* UiSystem::ButtonAt(glm::vec2 screenPixels) const { return ButtonAbove(HitTest(screenPixels)); }

bool UiSystem::IsPointerOverButton(glm::vec2 screenPixels) const { return ButtonAt(screenPixels) != nullptr; }

// ---- the frame ----

void UiSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    // Before the pointer, so presses land on what the last frame's changes look like now; after
    // it, so panels and cards the listeners opened are placed before anyone draws them.
    UpdateLayouts();
    SortCanvases();
    StepPointer();
    UpdateLayouts();
}

void UiSystem::StepPointer() {
    const Input* input = scene_->context().input;
    if (input == nullptr) return;
    const glm::vec2 point = input->pointerPixels();
    const bool pressed = input->pointerPressed();
    const bool released = input->pointerReleased();
    const bool held = input->pointerHeld();
    if (!held && !released) {  // the release frame still belongs to the press
        pressBeganOnUi_ = false;
        pressBeganOnButton_ = false;
    }

    // NOTE: edges are flags, so one frame may hold a release of the old press and a new press
    // (held at the end), or a new press and its release (a tap, not held at the end). A press
    // while held never reaches us, so a release with the pointer held before is the old one's.
    if (released && pointerWasHeld_) EndPress(point);
    if (pressed) BeginPress(point);
    if (pressed && released && !held) EndPress(point);
    pointerWasHeld_ = held;

    if (UiButton* button = pressed_.Get(); button != nullptr && held) button->pointerOver_ = ButtonAt(point) == button;
}

void UiSystem::BeginPress(glm::vec2 screenPixels) {
    CancelPress();
    const UiRect* hit = HitTest(screenPixels);
    pressBeganOnUi_ = hit != nullptr;
    UiButton* button = ButtonAbove(hit);
    pressBeganOnButton_ = button != nullptr;
    if (button != nullptr && !button->interactable && button->isActiveAndEnabled()) refused_ = button;
    if (button == nullptr || !button->interactable) return;
    pressed_ = button;
    button->holdsPress_ = true;
    button->pointerOver_ = true;
}

void UiSystem::EndPress(glm::vec2 screenPixels) {
    if (UiButton* refused = refused_.Get()) {
        refused_ = nullptr;
        // Still greyed out, still shown and released on it: the player meant that button.
        if (!refused->interactable && refused->isActiveAndEnabled() && refusedHandler_ && ButtonAt(screenPixels) == refused) {
            refusedHandler_(*refused);
        }
        return;
    }
    UiButton* button = pressed_.Get();
    if (button == nullptr) return;
    // The press is over before any listener runs: a listener that deactivates its button, or
    // presses another one by code, finds nothing half done.
    CancelPress();
    if (button->interactable && button->isActiveAndEnabled() && ButtonAt(screenPixels) == button) button->Click();
}

void UiSystem::CancelPress() {
    refused_ = nullptr;
    if (UiButton* button = pressed_.Get()) {
        button->holdsPress_ = false;
        button->pointerOver_ = false;
    }
    pressed_ = nullptr;
}

// ---- drawing ----

namespace {

// The turns of the elements above: drawn = (m * (laid-out position, 1)).xy, and the summed angle.
struct UiTurn {
    glm::mat3 m{1.0f};
    float degrees = 0.0f;
    bool turned = false;  // an element above turned (its angles may still add up to 0)
};

void DrawObject(const UiSystem& ui, const GameObject& object, const UiFrame& parentFrame, const UiTurn& parentTurn,
                std::vector<UiDrawItem>& out);

void DrawChildren(const UiSystem& ui, const GameObject& object, const UiFrame& frame, const UiTurn& turn,
                  std::vector<UiDrawItem>& out) {
    for (const Transform* child : object.transform().children()) DrawObject(ui, child->gameObject(), frame, turn, out);
}

// The element's turn about the screen's z axis, in degrees (counter-clockwise).
float TurnDegrees(const Transform& transform) {
    const glm::vec3 x = transform.localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return (x.x == 1.0f && x.y == 0.0f) ? 0.0f : glm::degrees(std::atan2(x.y, x.x));
}

// The rect moved by the turn: the same size round its turned centre.
UiPixelRect Turned(const UiPixelRect& rect, const UiTurn& turn) {
    if (!turn.turned) return rect;
    const glm::vec2 centre = rect.center();
    const glm::vec2 moved = glm::vec2(turn.m * glm::vec3(centre, 1.0f));
    return {rect.min + (moved - centre), rect.max + (moved - centre)};
}

void DrawObject(const UiSystem& ui, const GameObject& object, const UiFrame& parentFrame, const UiTurn& parentTurn,
                std::vector<UiDrawItem>& out) {
    if (!IsLive(object)) return;
    const UiParts parts = detail::FindUiParts(object);
    if (parts.canvas != nullptr) return;  // its own overlay, drawn in its own turn
    if (parts.rect == nullptr) {
        DrawChildren(ui, object, parentFrame, parentTurn, out);
        return;
    }
    if (!IsOn(parts.rect) || parts.rect->isPagedOut()) return;
    const UiFrame frame = detail::ChildFrame(parentFrame, *parts.rect);
    const UiPixelRect laidOut = FrameRect(frame);
    UiTurn turn = parentTurn;
    if (const float degrees = TurnDegrees(object.transform()); degrees != 0.0f) {
        // About the element's pivot, as it stands before the turns above move it.
        const glm::vec2 pivot = frame.origin + parts.rect->pivot * parts.rect->size * frame.scale;
        const float radians = glm::radians(degrees);
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        const glm::mat3 about(c, s, 0.0f, -s, c, 0.0f, pivot.x - c * pivot.x + s * pivot.y, pivot.y - s * pivot.x - c * pivot.y, 1.0f);
        turn.m = parentTurn.m * about;
        turn.degrees += degrees;
        turn.turned = true;
    }
    const UiPixelRect rect = Turned(laidOut, turn);
    const glm::vec4 tint = IsOn(parts.button) ? parts.button->tint() : glm::vec4(1.0f);
    const glm::vec2 scale = glm::abs(frame.scale);

    if (IsOn(parts.image)) {
        UiDrawItem item;
        item.kind = UiDrawKind::Image;
        item.rect = rect;
        item.color = parts.image->color * tint;
        item.sprite = parts.image->sprite;
        item.cornerRadiusPixels = parts.image->cornerRadiusPixels * std::min(scale.x, scale.y);
        item.rotationDegrees = turn.degrees;
        item.accentColor = parts.image->accentColor * tint;
        item.spriteShape = parts.image->spriteShape;
        item.object = &object;
        const glm::vec2 size = rect.size();
        if (item.color.a > 0.0f && size.x > 0.0f && size.y > 0.0f) out.push_back(item);
    }
    if (IsOn(parts.text)) {
        UiDrawItem item;
        item.kind = UiDrawKind::Text;
        item.rect = rect;
        item.color = parts.text->color * tint;
        // NOTE: the text keeps its proportions under a squashing scale; its height follows y.
        const UiSystem::FittedText fitted = ui.FitText(*parts.text, rect.size(), parts.text->fontSizePixels * scale.y);
        item.text = fitted.text;
        item.fontSizePixels = fitted.fontSizePixels;
        item.alignment = parts.text->alignment;
        item.object = &object;
        if (item.color.a > 0.0f && !item.text.empty() && item.fontSizePixels > 0.0f && scale.x > 0.0f) {
            out.push_back(item);
        }
    }
    DrawChildren(ui, object, frame, turn, out);
}

}  // namespace

void UiSystem::CollectDrawList(std::vector<UiDrawItem>& out) {
    SortCanvases();
    UpdateLayouts();
    out.clear();
    const UiFrame screen = ScreenFrame(*this);
    for (const Ref<UiCanvas>& ref : canvases_) {
        const UiCanvas* canvas = ref.Get();
        if (!IsOn(canvas) || canvas->gameObject().isDestroyed()) continue;
        DrawChildren(*this, canvas->gameObject(), screen, UiTurn{}, out);
    }
}

// ---- registration ----

void UiSystem::Register(UiCanvas& canvas) { canvases_.emplace_back(&canvas); }

void UiSystem::SortCanvases() {
    // An insertion sort: stable (equal orders keep their wake order), in place, and the list is
    // short and nearly always sorted already. Gone canvases count as order 0; they are skipped.
    const auto order = [](const Ref<UiCanvas>& ref) {
        const UiCanvas* canvas = ref.Get();
        return canvas != nullptr ? canvas->sortOrder : 0;
    };
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        for (std::size_t j = i; j > 0 && order(canvases_[j]) < order(canvases_[j - 1]); --j) std::swap(canvases_[j], canvases_[j - 1]);
    }
}

void UiSystem::Register(UiLayout& layout) { layouts_.emplace_back(&layout); }

void UiSystem::OnComponentRemoved(Component& component) {
    Forget(canvases_, component);
    Forget(layouts_, component);
}

void UiCanvas::Awake() { scene().Service<UiSystem>().Register(*this); }
