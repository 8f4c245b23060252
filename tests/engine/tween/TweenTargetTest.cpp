// Targets and handles: destroyed targets, KillAll, inactive objects, stale and default handles.
#include <memory>

#include <doctest/doctest.h>

#include "TweenFixture.h"

namespace {

// How often each callback of a tween has run. Counted's callbacks hold a reference to it, so it
// has to outlive the frames in which the tween can still run.
struct Counts {
    int starts = 0;
    int updates = 0;
    int completes = 0;
};

// Hangs a counter on the three callbacks and returns the handle, so that more settings can follow.
// A later OnUpdate takes the counter's place and must then count for itself.
TweenHandle Counted(TweenHandle handle, Counts& counts) {
    return handle.OnStart([&counts] { ++counts.starts; })
        .OnUpdate([&counts] { ++counts.updates; })
        .OnComplete([&counts] { ++counts.completes; });
}

class Label : public Component {
public:
    float shown = 0.0f;
};

}  // namespace

TEST_CASE_FIXTURE(TweenFixture, "a tween whose target is destroyed ends quietly") {
    Counts counts;
    SUBCASE("destroyed between frames: no further callbacks, and fine after removal") {
        TweenHandle move = Counted(tweens().Move(a, {5.0f, 0.0f, 0.0f}, 1.0f), counts);
        RunFrames(10);
        scene.Destroy(a);
        CHECK_FALSE(move.isActive());  // destruction counts at once
        CHECK(tweens().activeCount() == 0);
        RunFrames(1);   // a removed at the end of this frame
        RunFrames(60);  // the tween must not touch it (ASan)
        CHECK(counts.updates == 10);
        CHECK(counts.completes == 0);
        CHECK_FALSE(move.isActive());
        move.SetEase(Ease::Linear).OnComplete([&] { ++counts.completes; }).Kill(true);  // all no-ops
        CHECK(counts.completes == 0);
    }
    SUBCASE("destroyed by its own callback during the step, with more tweens on it after") {
        Counts later;
        Counts waiting;
        Counted(tweens().MoveX(a, 5.0f, 1.0f), counts).OnUpdate([&] {
            if (++counts.updates == 5) scene.Destroy(a);
        });
        // Made after the MoveX, so it advances after it within a step. When the fifth MoveX update
        // destroys a, this tween's fifth turn has not come yet and is dropped.
        Counted(tweens().MoveY(a, 5.0f, 1.0f), later);
        // Half a second of delay is 30 frames and a is gone in the fifth, so not even OnStart may
        // run.
        Counted(tweens().Scale(a, 2.0f, 1.0f).SetDelay(0.5f), waiting);
        RunFrames(5);
        CHECK(counts.updates == 5);
        CHECK(later.updates == 4);  // the MoveY did not get its fifth
        RunFrames(60);
        CHECK(counts.completes + later.completes == 0);
        CHECK(waiting.starts + waiting.updates + waiting.completes == 0);
        CHECK(tweens().activeCount() == 0);
    }
    SUBCASE("a parent destroyed takes its children's tweens along") {
        b.transform().SetParent(&a.transform());
        Counted(tweens().MoveLocal(b, {1.0f, 1.0f, 1.0f}, 1.0f), counts);
        RunFrames(3);
        scene.Destroy(a);
        RunFrames(60);
        CHECK(counts.updates == 3);
        CHECK(counts.completes == 0);
    }
    SUBCASE("a value tween with SetTarget ends with its component's object") {
        Label& label = c.AddComponent<Label>();
        Label* raw = &label;
        // A value tween is tied to an object just through SetTarget; the lambdas hold a bare
        // pointer and can't tell whether the label still exists.
        Counted(tweens().Value([raw] { return raw->shown; }, [raw](float v) { raw->shown = v; }, 9.0f, 1.0f), counts)
            .SetTarget(label);
        RunFrames(2);
        scene.Destroy(c);
        RunFrames(60);  // the setter would write into freed memory
        CHECK(counts.updates == 2);
        CHECK(counts.completes == 0);
    }
    SUBCASE("a value tween with SetTarget ends when its component alone is destroyed") {
        Label& label = c.AddComponent<Label>();
        Label* raw = &label;
        Counted(tweens().Value([raw] { return raw->shown; }, [raw](float v) { raw->shown = v; }, 9.0f, 1.0f), counts)
            .SetTarget(label);
        RunFrames(2);
        scene.Destroy(label);
        RunFrames(60);
        // A bound and not an exact count: the step of the frame in which the label goes may or may
        // not still run, so both 2 and 3 pass. The object c itself stays alive here.
        CHECK(counts.updates <= 3);  // removed at the end of the frame it was destroyed in
        CHECK(counts.completes == 0);
    }
}

TEST_CASE_FIXTURE(TweenFixture, "a tween on an inactive object keeps running") {
    Counts counts;
    // Inactive is not destroyed: a tween ends early when its target is lost, not when the target
    // is switched off. 0.5 s ends in step 30.
    a.SetActive(false);
    Counted(tweens().MoveX(a, 2.0f, 0.5f), counts);
    RunFrames(30);
    CHECK(counts.completes == 1);
    CHECK(a.transform().position().x == 2.0f);
}

TEST_CASE_FIXTURE(TweenFixture, "KillAll ends every tween of a target") {
    Counts onA;
    Counts onB;
    a.transform().SetPosition({1.0f, 1.0f, 1.0f});
    Counted(tweens().MoveX(a, 3.0f, 1.0f).SetEase(Ease::Linear), onA);
    Counted(tweens().Scale(a, 2.0f, 1.0f).SetLoops(-1, LoopType::Yoyo), onA);
    Counted(tweens().MoveZ(a, 9.0f, 1.0f).SetLoops(3, LoopType::Incremental), onA);
    Counted(tweens().MoveY(a, 5.0f, 1.0f).SetDelay(2.0f), onA);  // not begun yet
    float value = 0.0f;
    Counted(tweens().Value([&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f).SetLoops(2, LoopType::Yoyo).SetTarget(a), onA);
    Counted(tweens().MoveX(b, 3.0f, 1.0f), onB);
    // After 30 frames the tweens are in different states: four on a are under way, with or without
    // loops, and the delayed one waits until frame 120. The sixth belongs to b and must come
    // through KillAll untouched.
    RunFrames(30);
    CHECK(tweens().activeCount() == 6);

    SUBCASE("without complete: they stop where they are") {
        const glm::vec3 stopped = a.transform().position();
        tweens().KillAll(a);
        CHECK(tweens().activeCount() == 1);
        // Frame 120 is where the delayed MoveY would have begun, so these 90 frames would expose a
        // survivor; they also take b past its end at frame 60.
        RunFrames(90);
        CHECK(a.transform().position() == stopped);
        CHECK(onA.completes == 0);
        CHECK(onA.starts == 4);     // the delayed one never began
        CHECK(onB.completes == 1);  // the other object's tween went on
    }
    SUBCASE("with complete: they jump to their end values and complete, once each") {
        tweens().KillAll(a, true);
        CHECK(tweens().activeCount() == 1);
        CHECK(onA.completes == 5);
        CHECK(onA.starts == 5);  // the delayed one began, to pair with its complete
        CHECK(a.transform().position().x == 3.0f);
        CHECK(a.transform().position().y == 5.0f);
        CHECK(a.transform().position().z == 1.0f + 3.0f * 8.0f);  // three loops of +8
        CHECK(a.transform().localScale() == glm::vec3(2.0f));     // for ever: the end of this loop
        CHECK(value == 0.0f);                                     // two yoyo legs: back at the start
        // Taken after the kill, so the test leaves open whether completing runs an update, and
        // checks that none comes later.
        const int updates = onA.updates;
        RunFrames(120);
        CHECK(onA.updates == updates);
        CHECK(onA.completes == 5);
        CHECK(onB.completes == 1);
    }
    SUBCASE("a second KillAll finds nothing") {
        tweens().KillAll(a, true);
        tweens().KillAll(a, true);
        CHECK(onA.completes == 5);
    }
}

TEST_CASE_FIXTURE(TweenFixture, "KillAll from a callback, and tweens made by the callbacks it fires survive") {
    int chained = 0;
    // The MoveY is made while KillAll(a, true) is at work on the same target. It must not be
    // caught by that same call: it would then complete at once and not run its half second.
    tweens().MoveX(a, 1.0f, 1.0f).OnComplete([&] { tweens().MoveY(a, 1.0f, 0.5f).OnComplete([&] { ++chained; }); });
    tweens().MoveX(b, 1.0f, 1.0f).OnUpdate([&] {
        if (frame == 10) tweens().KillAll(a, true);
    });
    RunFrames(10);
    CHECK(a.transform().position().x == 1.0f);
    CHECK(tweens().activeCount() == 2);  // b's tween and the chained MoveY
    // The chained tween takes its first step in frame 11 and its 30th in frame 40, the last one
    // run here.
    RunFrames(30);
    CHECK(chained == 1);
}

TEST_CASE_FIXTURE(TweenFixture, "handles: Kill, complete, stale and default handles") {
    SUBCASE("Kill(true) on one tween") {
        Counts counts;
        TweenHandle h = Counted(tweens().Rotate(a, {0.0f, 90.0f, 0.0f}, 1.0f), counts);
        RunFrames(1);
        h.Kill(true);
        CHECK(counts.completes == 1);
        CHECK(std::abs(glm::dot(a.transform().rotation(), EulerToQuat({0.0f, 90.0f, 0.0f}))) == doctest::Approx(1.0f));
        h.Kill(true);
        CHECK(counts.completes == 1);
    }
    SUBCASE("a stale handle does not reach the tween that reuses its slot") {
        TweenHandle old = tweens().MoveX(a, 1.0f, 0.1f);
        RunFrames(6);  // done; its slot is free again
        CHECK_FALSE(old.isActive());
        TweenHandle fresh = tweens().MoveX(b, 1.0f, 1.0f);
        CHECK_FALSE(old == fresh);
        old.Kill();
        // If the delay got through to the new tween, it could not reach 1 in the 60 frames below,
        // so the check on b's position covers the setters as well as Kill.
        old.SetDelay(5.0f).SetEase(Ease::InBack);
        CHECK(fresh.isActive());
        RunFrames(60);
        CHECK(b.transform().position().x == 1.0f);
    }
    SUBCASE("a default handle is no tween") {
        TweenHandle none;
        CHECK_FALSE(none.isActive());
        // There is no tween to look at afterwards; what counts is that the calls return without
        // touching one.
        none.Kill(true);
        none.SetLoops(3).OnComplete([] {});
    }
    SUBCASE("a handle kept past its scene reads as ended") {
        TweenHandle kept;
        {
            // Locals go in reverse order, so the scene ends before its context. kept is declared
            // outside the block and outlives both, so it has to find out about the end without
            // reading the dead scene.
            Context otherContext;
            Scene other(otherContext);
            GameObject& o = other.CreateObject("O");
            kept = other.tweens().MoveX(o, 1.0f, 1.0f);
            CHECK(kept.isActive());
        }
        CHECK_FALSE(kept.isActive());
        kept.Kill(true);
        kept.SetEase(Ease::Linear);
    }
}
