#include <cassert>
#include <iterator>
#include <utility>

#include "engine/ui/Ui.h"

UiButton::UiButton() {
    listeners_.reserve(ListenerRoom);
    running_.reserve(ListenerRoom);
}

UiButton::UiButton(const UiButton& other)
    : Component(other),
      interactable(other.interactable),
      normalColor(other.normalColor),
      pressedColor(other.pressedColor),
      disabledColor(other.disabledColor),
      listeners_(other.listeners_) {
    listeners_.reserve(ListenerRoom);
    running_.reserve(ListenerRoom);
}

void UiButton::AddListener(InlineFunction<void()> listener) {
    assert(listener && "a listener is something to call");
    listeners_.push_back(std::move(listener));
}

void UiButton::RemoveAllListeners() {
    listeners_.clear();
    if (isClicking_) clearedWhileClicking_ = true;
}

int UiButton::listenerCount() const {
    const std::size_t running = isClicking_ && !clearedWhileClicking_ ? running_.size() : 0;
    return static_cast<int>(running + listeners_.size());
}

void UiButton::Click() {
    if (!interactable || !isActiveAndEnabled() || isClicking_) return;
    // NOTE: the listeners run from a list of their own. A listener that adds one (a push_back
    // may move every listener, the running one included) or removes them all would
    // otherwise pull the listener it is running in out from under itself.
    running_.swap(listeners_);
    isClicking_ = true;
    clearedWhileClicking_ = false;
    for (std::size_t i = 0; i < running_.size() && !clearedWhileClicking_; ++i) running_[i]();
    isClicking_ = false;
    if (!clearedWhileClicking_) {
        // The ones added during the click go after the ones that were there.
        running_.insert(running_.end(), std::make_move_iterator(listeners_.begin()),
                        std::make_move_iterator(listeners_.end()));
        listeners_.swap(running_);
    }
    clearedWhileClicking_ = false;
    running_.clear();  // keeps its buffer for the next click
}

glm::vec4 UiButton::tint() const {
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void UiButton::OnDisable() {
    if (!holdsPress_) return;
    if (UiSystem* ui = scene().FindService<UiSystem>()) ui->CancelPress();
}
