// A steady frame allocates nothing: advancing, changing states, firing both kinds of event,
// SetBool / GetBool of known names. The binary counts operator new
// (tests/support/AllocationCounter.h).
#include <cstdint>

#include <doctest/doctest.h>

#include "AnimatorFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Flips the parameters every few frames, as game code would.
struct Driver : Component {
    int frame = 0;
    void Update() override {
        ++frame;
        Animator& animator = *gameObject().GetComponent<Animator>();
        const int phase = frame % 90;  // idle, then moving, then busy, half a second each
        animator.SetBool("moving", phase >= 30 && phase < 60);
        animator.SetBool("busy", phase >= 60 && !animator.GetBool("moving"));
    }
};

}  // namespace

TEST_CASE_FIXTURE(AnimatorFixture, "animating allocates nothing in a steady frame") {
    int calls = 0;
    GameObject& rigTemplate = scene.CreateTemplate("RigTemplate");
    Animator& a = rigTemplate.AddComponent<Animator>();
    rigTemplate.AddComponent<HitCounter>();
    rigTemplate.AddComponent<Driver>();
    a.AddState("Idle", {"Idle", 1.0f, true});
    a.AddState("Walk", {"Walk", 0.4f, true}, {{"moving", true}});
    a.AddState("Swing", {"Swing", 0.3f, true}, {{"busy", true}});
    a.AddState("Fall", {"Fall", 0.2f, false}, {{"falling", true}});
    a.AddEvent<HitCounter>("Walk", 0.0f, &HitCounter::OnHit);
    a.AddEvent<HitCounter>("Swing", 0.15f, &HitCounter::OnLand);
    a.AddEvent("Swing", 0.3f, [&calls](GameObject&) { ++calls; });
    a.AddEvent("Idle", 0.3f, [&calls](GameObject&) { ++calls; });
    Begin();
    for (int i = 0; i < 50; ++i) scene.Clone(rigTemplate);
    RunFrames(120);

    const std::int64_t before = AllocationsSoFar();
    RunFrames(600);
    RunFrameOf(5.0);  // a long one, crossing many loops
    CHECK(AllocationsSoFar() - before == 0);
    CHECK(calls > 0);
    CHECK(counter.hits == 0);  // the fixture's rig has no states
}
