#pragma once
// DebugPanel — developer actions by name. The game registers its actions; F1 shows them as
// buttons (drawn by the overlay when there is a view); the headless runner invokes them by name
// (`--action GiveMoney`), so tests can reach them too.
//
//   DebugPanel& panel = scene.Service<DebugPanel>();
//   panel.Register("GiveMoney", [this] { GiveMoney(); });
//   panel.Invoke("GiveMoney");          // true when an action of that name ran
//
// The panel belongs to its scene: its actions go when the scene goes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Scene.h"

class DebugPanel : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::DebugPanel;  // its place in each phase (Scene.h)
    explicit DebugPanel(Scene& scene) : scene_(&scene) {}

    void Register(std::string_view name, std::function<void()> action);  // replaces one of that name
    bool Invoke(std::string_view name);                                  // runs it; false (and an error line) if unknown
    bool Has(std::string_view name) const;
    std::vector<std::string> actionNames() const;  // in registration order
    bool isVisible() const { return visible_; }    // toggled by F1
    void SetVisible(bool visible) { visible_ = visible; }

    void Step(FramePhase phase) override;  // reads F1 (and, when shown, taps on the buttons)

    // Where button i of the shown panel is: a column at the left of the screen, in pixels,
    // starting topClearancePixels below the top edge.
    struct Box {
        glm::vec2 min;
        glm::vec2 max;
    };
    Box ButtonBox(int index, int screenWidthPixels, int screenHeightPixels) const;
    // Room the column leaves free at the top of the screen (a game's own counters), pixels.
    void SetTopClearancePixels(float pixels) { topClearancePixels_ = pixels > 0.0f ? pixels : 0.0f; }
    float topClearancePixels() const { return topClearancePixels_; }

private:
    struct Action {
        std::string name;
        std::function<void()> run;
    };
    Scene* scene_;
    std::vector<Action> actions_;
    bool visible_ = false;
    float topClearancePixels_ = 0.0f;
};
