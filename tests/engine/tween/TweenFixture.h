#pragma once
// A small scene for tween tests: three root objects, frames of a fixed length (1/60 s unless a
// test changes frameSeconds), and the frame number each RunFrames reached.
//
//   TEST_CASE_FIXTURE(TweenFixture, "...") {
//       tweens().MoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear);
//       RunFrames(30);
//       CHECK(a.transform().position().x == doctest::Approx(0.5f));
//   }
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

namespace doctest {
template <>
struct StringMaker<glm::vec3> {
    static String convert(const glm::vec3& v) {
        return ("(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")").c_str();
    }
};
}  // namespace doctest

struct TweenFixture {
    double frameSeconds = 1.0 / 60.0;
    Context context;
    Scene scene{context};
    GameObject& a = scene.CreateObject("A");
    GameObject& b = scene.CreateObject("B");
    GameObject& c = scene.CreateObject("C");
    int frame = 0;  // frames run so far; inside a callback, the frame being run

    TweenFixture() {
        context.log.SetEcho(false);
        scene.Begin();
    }

    TweenEngine& tweens() { return scene.tweens(); }

    void RunFrames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            context.time.Advance(frameSeconds);
            ++frame;
            scene.RunFrame();
        }
    }
};

// Vectors equal within tolerance (per component).
inline bool Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    return glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)));
}

// Puts the game-wide default ease back when a test that changes it ends.
struct DefaultEaseGuard {
    Ease saved = TweenEngine::DefaultEase();
    ~DefaultEaseGuard() { TweenEngine::SetDefaultEase(saved); }
};
