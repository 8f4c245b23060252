#pragma once
// Shared pieces of the core tests: a small scene with a deterministic clock, and a component
// that writes every lifecycle call into one shared call list, so a test compares the order of
// calls with the order it expects as one line of text.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <doctest/doctest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"

// `CHECK(v == Near({1, 2, 3}))` compares within a small tolerance and prints both vectors.
struct Near {
    Near(glm::vec3 v, float within = 1e-4f) : value(v), tolerance(within) {}
    glm::vec3 value;
    float tolerance;
};
inline bool operator==(glm::vec3 a, Near b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b.value), glm::vec3(b.tolerance)));
}

// The same turn, whichever of the two quaternions that describe it: the axes land alike.
inline bool SameRotation(glm::quat a, glm::quat b, float tolerance = 1e-4f) {
    for (glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)}) {
        if (!(a * axis == Near{b * axis, tolerance})) return false;
    }
    return true;
}

namespace doctest {
template <>
struct StringMaker<glm::vec3> {
    static String convert(glm::vec3 v) {
        return ("(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")").c_str();
    }
};
template <>
struct StringMaker<Near> {
    static String convert(const Near& n) { return StringMaker<glm::vec3>::convert(n.value); }
};
}  // namespace doctest

using CallList = std::vector<std::string>;

// Writes "<label>.<Call>" for each call. Update and LateUpdate are written only with
// recordFrames, so tests about waking and removal stay readable. The hooks run after the call is
// written; they are copied with the component when it is cloned, like any other field.
class Recorder : public Component {
public:
    Recorder() = default;
    Recorder(CallList& calls, std::string name, bool writeFrames = true)
        : label(std::move(name)), recordFrames(writeFrames), calls_(&calls) {}

    std::string label;
    bool recordFrames = true;
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

    void Awake() override { Write("Awake", onAwake); }
    void OnEnable() override { Write("OnEnable", onEnable); }
    void Start() override { Write("Start", onStart); }
    void Update() override {
        if (recordFrames) Write("Update", onUpdate);
        else if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (recordFrames) Write("LateUpdate", onLateUpdate);
        else if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override { Write("OnDisable", onDisable); }
    void OnDestroy() override { Write("OnDestroy", onDestroy); }

private:
    void Write(const char* call, const std::function<void(Recorder&)>& hook) {
        calls_->push_back(label + "." + call);
        if (hook) hook(*this);
    }
    CallList* calls_ = nullptr;
};

inline std::string Join(const CallList& calls) {
    std::string text;
    for (const std::string& call : calls) {
        if (!text.empty()) text += ' ';
        text += call;
    }
    return text;
}

inline int CountOf(const CallList& calls, const std::string& call) {
    int count = 0;
    for (const std::string& c : calls) count += c == call ? 1 : 0;
    return count;
}

// NOTE: calls is declared before scene: the scene's teardown still writes OnDisable / OnDestroy.
struct SceneFixture {
    Context context;
    CallList calls;
    Scene scene{context};

    SceneFixture() {
        context.log.SetEcho(false);
        context.log.SetCapture(true);
    }

    GameObject& Make(const char* name, GameObject* parent = nullptr) { return scene.CreateObject(name, parent); }
    Recorder& Record(GameObject& object, std::string label, bool recordFrames = true) {
        return object.AddComponent<Recorder>(calls, std::move(label), recordFrames);
    }
    void Frame() {
        context.time.Advance(1.0 / 60);
        scene.RunFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // The calls written since the last Take, as one line.
    std::string Take() {
        std::string text = Join(calls);
        calls.clear();
        return text;
    }
};
