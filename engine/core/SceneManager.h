#pragma once
// SceneManager — loads scenes by index; a load asked for during a frame replaces the current
// scene at the end of that frame.
//
//   SceneManager scenes(context);
//   scenes.Add([](Scene& s) { BuildBoot(s); });   // index 0
//   scenes.Add([](Scene& s) { BuildGame(s); });   // index 1
//   scenes.LoadNow(0);
//   for (;;) { /* advance time, sample input */ scenes.RunFrame(); /* commit the store */ }
//   // ... somewhere in the game: scene.sceneManager().LoadScene(1);
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;  // fills a new, empty scene with its objects

    explicit SceneManager(Context& context);
    ~SceneManager();

    int Add(Builder builder);  // registers a scene; returns its index
    int sceneCount() const { return static_cast<int>(builders_.size()); }
    // Both log an error and change nothing when there is no scene with that index.
    void LoadScene(int index);  // replaces the current scene at the end of this frame
    void LoadNow(int index);    // replaces it at once (start-up, tests)
    void RunFrame();            // one frame of the current scene, then any pending load
    void Unload();              // ends the current scene (exit): OnDisable / OnDestroy run
    Scene* current() const { return current_.get(); }
    int currentIndex() const { return currentIndex_; }
    // Called after each load with the new scene: the runner attaches per-scene platform parts.
    void SetOnLoaded(std::function<void(Scene&)> onLoaded) { onLoaded_ = std::move(onLoaded); }

private:
    Context* context_;
    std::vector<Builder> builders_;
    std::unique_ptr<Scene> current_;
    int currentIndex_ = -1;
    int pendingIndex_ = -1;
    std::function<void(Scene&)> onLoaded_;
};
