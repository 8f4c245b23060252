#pragma once
// A small game for the shell tests: the real runtime (memory save, input, sinks, scene manager)
// driving real frames at a fixed 1/60 s with a fixed seed. A test builds its scene in a lambda;
// Launch loads it as a new scene, Relaunch loads it again on the same save.
//
//   TEST_CASE_FIXTURE(ShellFixture, "...") {
//       Launch([&](Scene& s) { s.CreateObject("Wallet").AddComponent<Inventory>(); });
//       PressKey(Key::Space);
//       CHECK(Inventory::gold() == 200);
//   }
#include <functional>
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/platform/Runtime.h"
#include "tests/game/GameFixture.h"

struct ShellFixture {
    static constexpr double FrameSeconds = 1.0 / 60.0;
    Runtime runtime;
    std::function<void(Scene&)> build;
    int sceneIndex = -1;

    ShellFixture() {
        GameFixture::Prepare(runtime, 7);
        runtime.UseMemorySave();
    }

    // Builds a new scene with builder and starts it (every component wakes; none has started).
    void Launch(std::function<void(Scene&)> builder) {
        build = std::move(builder);
        sceneIndex = runtime.scenes.Add([this](Scene& s) { build(s); });
        runtime.Start(sceneIndex);
    }
    // The same scene again on the same save, as the next launch of the game would see it.
    void Relaunch() { runtime.scenes.LoadNow(sceneIndex); }

    Scene& scene() { return runtime.scene(); }
    KeyValueStore& store() { return *runtime.store; }
    Log& log() { return runtime.context.log; }

    void RunFrames(int count = 1) {
        for (int i = 0; i < count; ++i) runtime.Frame(FrameSeconds);
    }
    // Whole frames covering seconds (rounded to the nearest frame).
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds / FrameSeconds + 0.5)); }
    // One frame in which key went down.
    void PressKey(Key key) {
        runtime.input.PressKey(key);
        RunFrames();
    }
};

inline std::string ShowVec(glm::vec2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }
inline std::string ShowVec(glm::vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
inline bool Near(glm::vec2 a, glm::vec2 b, float tolerance = 0.05f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec2(tolerance)));
}
inline bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}
