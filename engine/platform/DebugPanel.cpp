#include "engine/platform/DebugPanel.h"

#include "engine/input/Input.h"

void DebugPanel::Register(std::string_view name, std::function<void()> action) {
    for (Action& a : actions_) {
        if (a.name == name) {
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

void DebugPanel::Step(FramePhase phase) {
    if (phase != FramePhase::Physics || scene_->context().input == nullptr) return;
    if (scene_->input().KeyDown(Key::F1)) visible_ = !visible_;
}
