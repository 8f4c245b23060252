// Animators joining and leaving the scene's step, and events that switch off, destroy or clone
// objects while the step walks its animators (run under the sanitizers too).
#include <vector>

#include <doctest/doctest.h>

#include "AnimatorFixture.h"

namespace {

// A second animated object, after the fixture's rig in the step's order.
struct Other {
    GameObject& object;
    Animator& animator;
    HitCounter& counter;
};

Other MakeOther(Scene& scene, const char* name) {
    GameObject& object = scene.CreateObject(name);
    Animator& animator = object.AddComponent<Animator>();
    HitCounter& counter = object.AddComponent<HitCounter>();
    animator.AddState("Swing", {"Swing", 1.0f, true});
    animator.AddEvent<HitCounter>("Swing", 0.5f, &HitCounter::OnHit);
    return {object, animator, counter};
}

}  // namespace

TEST_CASE_FIXTURE(AnimatorFixture, "animators join in OnEnable and leave in OnDisable") {
    animator.AddState("Swing", {"Swing", 1.0f, true});
    Other other = MakeOther(scene, "Other");
    Begin();
    AnimatorSystem& system = scene.Service<AnimatorSystem>();
    CHECK(system.animatorCount() == 2);
    other.object.SetActive(false);
    CHECK(system.animatorCount() == 1);
    RunFrames(60);
    CHECK(other.counter.hits == 0);
    CHECK(other.animator.stateTime() == 0.0f);
    animator.SetEnabled(false);
    CHECK(system.animatorCount() == 0);
    other.object.SetActive(true);
    animator.SetEnabled(true);
    CHECK(system.animatorCount() == 2);
    RunFrames(60);
    CHECK(other.counter.hits == 1);
    scene.Destroy(other.object);
    RunFrames(1);
    CHECK(system.animatorCount() == 1);
}

TEST_CASE_FIXTURE(AnimatorFixture, "an event that deactivates its own object ends that animator's step") {
    animator.AddState("Swing", {"Swing", 1.0f, true});
    animator.AddEvent("Swing", 0.25f, [](GameObject& self) { self.SetActive(false); });
    animator.AddEvent<HitCounter>("Swing", 0.5f, &HitCounter::OnHit);
    Other other = MakeOther(scene, "Other");
    Begin();

    RunFrameOf(3.0);  // would cross three loops; the first event switches it off
    CHECK_FALSE(rig.activeInHierarchy());
    CHECK(counter.hits == 0);
    CHECK(other.counter.hits == 3);  // the next animator in the step went on as usual
    RunFrames(60);
    CHECK(counter.hits == 0);

    rig.SetActive(true);  // back at phase 0, and the clip's events fire again
    CHECK(animator.normalizedTime() == 0.0f);
    RunFrames(14);
    CHECK(rig.activeInHierarchy());
    RunFrames(1);
    CHECK_FALSE(rig.activeInHierarchy());
    CHECK(scene.Service<AnimatorSystem>().animatorCount() == 1);
}

TEST_CASE_FIXTURE(AnimatorFixture, "an event that destroys its own object or others") {
    animator.AddState("Swing", {"Swing", 1.0f, true});
    animator.AddEvent<HitCounter>("Swing", 0.5f, &HitCounter::OnHit);
    Other before = MakeOther(scene, "Before");
    Other after = MakeOther(scene, "After");
    const std::size_t objects = scene.objectCount();
    Begin();
    // Stepped in the order enabled: Before, the rig, After.
    rig.SetActive(false);
    rig.SetActive(true);
    after.object.SetActive(false);
    after.object.SetActive(true);

    SUBCASE("its own: no more of its events, gone at the end of the frame") {
        int laterEvents = 0;  // NOTE: counter goes with the rig, so count here
        animator.AddEvent("Swing", 0.25f, [](GameObject& self) { self.scene().Destroy(self); });
        animator.AddEvent("Swing", 0.75f, [&laterEvents](GameObject&) { ++laterEvents; });
        RunFrameOf(2.0);
        CHECK(laterEvents == 0);
        CHECK(after.counter.hits == 2);
        CHECK(scene.objectCount() == objects - 1);
        RunFrames(60);
        CHECK(after.counter.hits == 3);
        CHECK(scene.Service<AnimatorSystem>().animatorCount() == 2);
    }
    SUBCASE("another one, later in the step: it does not advance again") {
        int victimEvents = 0;  // NOTE: its counter goes with it, so count here
        after.animator.AddEvent("Swing", 0.0f, [&victimEvents](GameObject&) { ++victimEvents; });
        Ref<GameObject> victim = &after.object;
        animator.AddEvent("Swing", 0.25f, [victim](GameObject& self) {
            if (victim) self.scene().Destroy(*victim);
        });
        RunFrameOf(2.0);
        CHECK(victimEvents == 0);
        CHECK(counter.hits == 2);
        CHECK(before.counter.hits == 2);
        CHECK(scene.objectCount() == objects - 1);
        RunFrames(60);
        CHECK(counter.hits == 3);
    }
    SUBCASE("another one deactivated, then this one destroyed, in one event") {
        animator.AddEvent("Swing", 0.25f, [&after](GameObject& self) {
            after.object.SetActive(false);
            self.scene().Destroy(self);
        });
        RunFrameOf(2.0);
        CHECK(after.counter.hits == 0);
        CHECK(before.counter.hits == 2);
        after.object.SetActive(true);
        RunFrames(60);
        CHECK(after.counter.hits == 1);
    }
}

TEST_CASE_FIXTURE(AnimatorFixture, "an event that clones animated objects: the clones play from the next frame") {
    GameObject& sparkTemplate = scene.CreateTemplate("SparkTemplate");
    sparkTemplate.AddComponent<HitCounter>();
    Animator& sparkAnimator = sparkTemplate.AddComponent<Animator>();
    sparkAnimator.AddState("Glow", {"Glow", 0.5f, true});
    sparkAnimator.AddEvent<HitCounter>("Glow", 0.0f, &HitCounter::OnHit);

    std::vector<GameObject*> clones;
    animator.AddState("Swing", {"Swing", 1.0f, true});
    animator.AddEvent("Swing", 0.5f, [&](GameObject& self) {
        // Enough to grow the step's list while it is walked.
        for (int i = 0; i < 100; ++i) clones.push_back(&self.scene().Clone(sparkTemplate));
        // A clone of the animator's own object, made while its event runs, can be set up.
        GameObject& twin = self.scene().Clone(self);
        twin.GetComponent<Animator>()->AddState("Extra", {"Extra", 1.0f, true}, {{"never", true}});
        clones.push_back(&twin);
    });
    Begin();

    RunFrames(30);
    REQUIRE(clones.size() == 101);
    for (int i = 0; i < 100; ++i) {
        CHECK(clones[i]->GetComponent<HitCounter>()->hits == 0);
        CHECK(clones[i]->GetComponent<Animator>()->stateTime() == 0.0f);
    }
    RunFrames(1);
    CHECK(clones[0]->GetComponent<HitCounter>()->hits == 1);
    CHECK(clones[99]->GetComponent<HitCounter>()->hits == 1);
    CHECK(clones[100]->GetComponent<Animator>()->stateCount() == 2);
    CHECK(animator.stateCount() == 1);
    CHECK(scene.Service<AnimatorSystem>().animatorCount() == 102);
}
