#include "game/player/InputManager.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

// ---- Event ----

int InputManager::Event::Add(Handler handler) {
    const int token = nextToken_++;
    entries_.push_back({token, std::move(handler)});
    return token;
}

void InputManager::Event::Remove(int token) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].token != token) continue;
        if (raising_ > 0) {
            // NOTE: the raise walks the list by index; erasing now would skip a handler.
            entries_[i].token = 0;
            entries_[i].handler = nullptr;
            holes_ = true;
        } else {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

void InputManager::Event::Raise() {
    ++raising_;
    const std::size_t count = entries_.size();  // handlers added by a handler wait for the next raise
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].token == 0 || !entries_[i].handler) continue;
        // A copy, because a handler that adds another may move the list under the running one.
        const Handler handler = entries_[i].handler;
        handler();
    }
    --raising_;
    if (raising_ == 0 && holes_) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.token == 0; }),
                       entries_.end());
        holes_ = false;
    }
}

int InputManager::Event::handlerCount() const {
    int count = 0;
    for (const Entry& e : entries_) count += e.token != 0 ? 1 : 0;
    return count;
}

// ---- InputManager ----

void InputManager::Awake() { instance = this; }

void InputManager::Update() {
    if (scene().context().input == nullptr) return;
    const Input& input = scene().input();

    if (input.pointerPressed()) {
        // Only a button takes the press: one that starts on a panel's background steers, since a
        // thumb rests exactly where the panels open.
        // NOTE: the overlay handles the press before Update; a tap can close the panel it landed
        // on, so the overlay's own record of where the press began counts as well.
        const UiSystem* ui = scene().FindService<UiSystem>();
        if (IsPointerOverUIObject() || (ui != nullptr && ui->pressBeganOnButton())) {
            ResetInput();
            isOverUI = true;
        }
    }
    if (input.pointerReleased()) {
        isOverUI = false;
    } else if (isOverUI) {
        return;
    }

    if (controlMode == ControlMode::Drag) GetDragInput();
    if (controlMode == ControlMode::Swerve) GetSwerveInput();
    if (controlMode == ControlMode::Swipe) GetSwipeInput();
}

bool InputManager::isSteering() const {
    if (controlMode != ControlMode::Drag || isOverUI || scene().context().input == nullptr) return false;
    return scene().input().pointerHeld();
}

void InputManager::ResetInput() {
    delta = glm::vec2(0.0f);
    lastDelta = glm::vec2(0.0f);
    clampedLastDelta = glm::vec2(0.0f);
    normalizedDelta = glm::vec2(0.0f);
}

bool InputManager::IsPointerOverUIObject() const {
    if (scene().context().input == nullptr) return false;
    const UiSystem* ui = scene().FindService<UiSystem>();
    return ui != nullptr && ui->IsPointerOverButton(scene().input().pointerPixels());
}

glm::vec2 InputManager::Clamp(glm::vec2 v) {
    const float length = glm::length(v);
    return length > 1.0f ? v / length : v;
}

glm::vec2 InputManager::ScreenToViewportPoint(glm::vec2 point) const {
    const Input& input = scene().input();
    return {point.x / static_cast<float>(input.screenWidthPixels()), point.y / static_cast<float>(input.screenHeightPixels())};
}

glm::vec2 InputManager::ScaledOffset(glm::vec2 from) const {
    const Input& input = scene().input();
    const glm::vec2 offset = input.pointerPixels() - from;
    // Multiplied before the division, so a sensitivity scales pixels, not fractions.
    return {offset.x * xSensivity / static_cast<float>(input.screenWidthPixels()),
            offset.y * ySensivity / static_cast<float>(input.screenHeightPixels())};
}

glm::vec2 InputManager::Normalized(glm::vec2 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec2(0.0f);
}

void InputManager::GetDragInput() {
    const Input& input = scene().input();
    if (input.pointerPressed()) mouseStartPos = input.pointerPixels();
    if (input.pointerHeld()) {
        delta = ScaledOffset(mouseStartPos);
        normalizedDelta = Normalized(delta);
        lastDelta = delta;
        clampedLastDelta = Clamp(delta);
    } else {
        mouseStartPos = input.pointerPixels();
        delta = glm::vec2(0.0f);
        normalizedDelta = glm::vec2(0.0f);
        clampedLastDelta = glm::vec2(0.0f);
    }
    SmoothInput();
}

void InputManager::GetSwerveInput() {
    const Input& input = scene().input();
    if (input.pointerPressed()) mouseOldPos = input.pointerPixels();
    if (input.pointerHeld()) {
        delta = ScaledOffset(mouseOldPos);
        normalizedDelta = Normalized(delta);
        mouseOldPos = input.pointerPixels();
        lastDelta = delta;
        clampedLastDelta = Clamp(delta);
    } else {
        // clampedLastDelta keeps the last movement: a flick still reads after the lift.
        mouseOldPos = input.pointerPixels();
        delta = glm::vec2(0.0f);
        normalizedDelta = glm::vec2(0.0f);
    }
    SmoothInput();
}

void InputManager::GetSwipeInput() {
    const Input& input = scene().input();
    if (input.pointerPressed()) {
        mouseStartPos = input.pointerPixels();
        gotSwipeInput = false;
    }
    if (!input.pointerHeld() || gotSwipeInput) {
        mouseStartPos = input.pointerPixels();
        delta = glm::vec2(0.0f);
        normalizedDelta = glm::vec2(0.0f);
        return;
    }
    delta = input.pointerPixels() - mouseStartPos;  // pixels: any sideways pixel decides
    // Written this way round so that a NaN waits as well.
    if (!(delta.x > 0.0f || delta.x < 0.0f)) return;
    gotSwipeInput = true;
    if (delta.x > 0.0f) rightSwiped.Raise();
    if (delta.x < 0.0f) leftSwiped.Raise();
}

void InputManager::SmoothInput() {
    const float dt = scene().time().deltaTime();
    float t = std::clamp(dt * 20.0f * smoothingFactor, 0.0f, 1.0f);
    smoothDelta = smoothDelta + (delta - smoothDelta) * t;
    t = std::clamp(dt * 20.0f * smoothingFactor, 0.0f, 1.0f);
    normalizedSmoothDelta = normalizedSmoothDelta + (normalizedDelta - normalizedSmoothDelta) * t;
}
