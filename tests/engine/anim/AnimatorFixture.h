#pragma once
// A small scene for animator tests: frames of a fixed length (1/60 s unless a test changes
// frameSeconds), a "Rig" object with an Animator, and a component that counts the calls clip
// events make to it.
//
//   TEST_CASE_FIXTURE(AnimatorFixture, "...") {
//       animator.AddState("Swing", {"Swing", 0.5f, true});
//       animator.AddEvent<HitCounter>("Swing", 0.25f, &HitCounter::OnHit);
//       Begin();
//       RunFrames(60);
//       CHECK(counter.hits == 2);
//   }
#include <functional>
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"

// The component a clip event calls.
struct HitCounter : Component {
    int hits = 0;
    int lands = 0;
    void OnHit() { ++hits; }
    void OnLand() { ++lands; }
};

struct AnimatorFixture {
    double frameSeconds = 1.0 / 60.0;
    Context context;
    Scene scene{context};
    GameObject& rig = scene.CreateObject("Rig");
    Animator& animator = rig.AddComponent<Animator>();
    HitCounter& counter = rig.AddComponent<HitCounter>();

    AnimatorFixture() { context.log.SetEcho(false); }

    void Begin() { scene.Begin(); }

    void RunFrames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            context.time.Advance(frameSeconds);
            scene.RunFrame();
        }
    }

    // One frame of the given length.
    void RunFrameOf(double seconds) {
        context.time.Advance(seconds);
        scene.RunFrame();
    }
};

// An event that writes its name into a shared list, to check order.
inline std::function<void(GameObject&)> Record(std::vector<std::string>& out, std::string name) {
    return [&out, name](GameObject&) { out.push_back(name); };
}
