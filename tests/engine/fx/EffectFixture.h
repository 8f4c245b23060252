#pragma once
// A small scene for effect tests: frames of a fixed length (1/60 s unless a test changes
// frameSeconds) and an "Effect" object with a ParticleEffect, set up by the test before Begin
// (its storage is made when it wakes).
//
//   TEST_CASE_FIXTURE(EffectFixture, "...") {
//       fx.burstCount = 8;
//       Begin();
//       RunFrames(1);
//       CHECK(fx.particleCount() == 8);
//   }
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/fx/Effects.h"

namespace doctest {
template <>
struct StringMaker<glm::vec3> {
    static String convert(const glm::vec3& v) {
        return ("(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")").c_str();
    }
};
}  // namespace doctest

struct EffectFixture {
    double frameSeconds = 1.0 / 60.0;
    Context context;
    Scene scene{context};
    GameObject& object = scene.CreateObject("Effect");
    ParticleEffect& fx = object.AddComponent<ParticleEffect>();

    EffectFixture() { context.log.SetEcho(false); }

    void Begin() { scene.Begin(); }

    void RunFrames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            context.time.Advance(frameSeconds);
            scene.RunFrame();
        }
    }

    // Particles born in the last frame (age 0): births, frame by frame.
    int Newborn() const {
        int born = 0;
        for (const Particle& p : fx.particles()) born += p.ageSeconds == 0.0f ? 1 : 0;
        return born;
    }

    // Runs frames and counts the particles born in them.
    int CountBirths(int frames) {
        int born = 0;
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            born += Newborn();
        }
        return born;
    }
};

// Vectors equal within tolerance (per component).
inline bool Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    return glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)));
}
