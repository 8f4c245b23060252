/*
 * Keeps a list of named callbacks and runs them by exact name, from code or from a tap on a
 * button. Step toggles the panel and turns a tap into a name, which it hands to Invoke. ButtonBox
 * supplies the rectangles for the hit test, and SceneView draws with the same ones, so picture and
 * touch area agree.
 */
#include "engine/platform/DebugPanel.h"

#include "engine/input/Input.h"

void DebugPanel::Register(std::string_view name, std::function<void()> action) {
    for (Action& a : actions_) {
        if (a.name == name) {
            // Replacing in place keeps the action's index, so its button stays where it was.
            a.run = std::move(action);
            return;
        }
    }
    actions_.push_back({std::string(name), std::move(action)});
}

bool DebugPanel::Has(std::string_view name) const {
    for (const Action& a : actions_) {
        if (a.name == name) return true;
    }
    return false;
}

bool DebugPanel::Invoke(std::string_view name) {
    for (const Action& a : actions_) {
        if (a.name == name) {
            // A copy: the action may register or replace actions while it runs.
            const auto run = a.run;
            // An empty function is skipped, yet the name still counts as found and the result is
            // true.
            if (run) run();
            return true;
        }
    }
    scene_->log().Error("No debug action named " + std::string(name));
    return false;
}

std::vector<std::string> DebugPanel::actionNames() const {
    std::vector<std::string> names;
    names.reserve(actions_.size());
    for (const Action& a : actions_) names.push_back(a.name);
    return names;
}

DebugPanel::Box DebugPanel::ButtonBox(int index, int screenWidthPixels, int screenHeightPixels) const {
    // Sized to the screen so it is tappable on a phone and not huge on a desktop.
    const float height = static_cast<float>(screenHeightPixels) * 0.045f;
    const float width = static_cast<float>(screenWidthPixels) * 0.4f;
    const float margin = height * 0.3f;
    // The y axis points up, so later buttons get smaller values. On a 1000 by 2000 screen with no
    // clearance, height is 90 and margin 27: button 0 spans y 1883 to 1973, button 1 spans 1766 to
    // 1856.
    const float top = static_cast<float>(screenHeightPixels) - topClearancePixels_ - margin -
                      static_cast<float>(index) * (height + margin);
    return {{margin, top - height}, {margin + width, top}};
}

void DebugPanel::Step(FramePhase phase) {
    if (phase != FramePhase::Physics || scene_->context().input == nullptr) return;
    const Input& input = scene_->input();
    if (input.KeyDown(Key::F1)) visible_ = !visible_;
    if (!visible_ || !input.pointerPressed()) return;
    const glm::vec2 p = input.pointerPixels();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const Box box = ButtonBox(static_cast<int>(i), input.screenWidthPixels(), input.screenHeightPixels());
        if (p.x >= box.min.x && p.x < box.max.x && p.y >= box.min.y && p.y < box.max.y) {
            // The name is copied because the action may register others and reallocate actions_;
            // returning at once also keeps the loop off the changed list.
            Invoke(std::string(actions_[i].name));
            return;
        }
    }
}
