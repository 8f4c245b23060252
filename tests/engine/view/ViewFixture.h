#pragma once
// A small scene for the view tests: a running scene with a fixed 1/60 s clock, the view
// service, and helpers to make cameras and compare vectors.
//
//   TEST_CASE_FIXTURE(ViewFixture, "...") {
//       Camera& camera = MakeCamera("Main", {0, 0, 0});
//       RunFrames(60);
//       CHECK(camera.transform().position() == Near{{0, 0, 0}});
//   }
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/view/View.h"

// `CHECK(v == Near{{1, 2, 3}})` compares within a tolerance and prints both vectors.
struct Near {
    glm::vec3 value;
    float tolerance = 1e-3f;
};
inline bool operator==(glm::vec3 a, Near b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b.value), glm::vec3(b.tolerance)));
}

inline std::string Show(glm::vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

namespace doctest {
template <>
struct StringMaker<glm::vec3> {
    static String convert(glm::vec3 v) { return Show(v).c_str(); }
};
template <>
struct StringMaker<Near> {
    static String convert(const Near& n) { return ("~" + Show(n.value)).c_str(); }
};
}  // namespace doctest

// Moves its object by velocity every LateUpdate: the latest a target can move in a frame.
class LateMover : public Component {
public:
    glm::vec3 velocity{0.0f};  // world units per second
    void LateUpdate() override { transform().Translate(velocity * scene().time().deltaTime()); }
};

struct ViewFixture {
    static constexpr double FrameSeconds = 1.0 / 60.0;
    Context context;
    Scene scene{context};

    ViewFixture() {
        context.log.SetEcho(false);
        scene.Begin();
    }

    ViewSystem& view() { return scene.Service<ViewSystem>(); }

    void RunFrames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            context.time.Advance(FrameSeconds);
            scene.RunFrame();
        }
    }

    // A camera at position turned by Euler degrees (Z, then X, then Y).
    Camera& MakeCamera(const char* name, glm::vec3 position, glm::vec3 eulerDegrees = {0, 0, 0}) {
        GameObject& object = scene.CreateObject(name);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(eulerDegrees);
        return object.AddComponent<Camera>();
    }

    // A virtual camera posed by its own transform.
    VirtualCamera& MakeShot(const char* name, int priority, glm::vec3 position, glm::vec3 eulerDegrees = {0, 0, 0}) {
        GameObject& object = scene.CreateObject(name);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(eulerDegrees);
        VirtualCamera& shot = object.AddComponent<VirtualCamera>();
        shot.priority = priority;
        return shot;
    }
};
