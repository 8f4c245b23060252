// How sequences end: Stop, StopAll, from inside their own body, with their object.
#include <doctest/doctest.h>

#include "SequenceFixture.h"

namespace {

// Waits a frame, then stops itself the way `how` says, and goes on to its next wait.
enum class SelfStop {
    StopAll,
    StopHandle,
    Deactivate,
    // These last two take the component away with the sequence, at the end of the frame; the three
    // above leave the component in the scene.
    DestroyObject,
    DestroyComponent
};

// The guard marks the moment the frame is destroyed; "never" would show only if the sequence were
// resumed after stopping itself.
Sequence StopsItself(Probe& p, SelfStop how) {
    Guard guard{&p, "guard"};
    // The first part of the body runs inside Start(), before the probe's handle is assigned.
    // Waiting a frame first means StopHandle stops with a filled handle.
    co_await wait::nextFrame();
    p.Note("stopping");
    switch (how) {
        case SelfStop::StopAll: p.scene().sequences().StopAll(p); break;
        case SelfStop::StopHandle: p.scene().sequences().Stop(p.handle); break;
        case SelfStop::Deactivate: p.gameObject().SetActive(false); break;
        // Removal waits for the end of the frame, so the note after the switch can still use p.
        case SelfStop::DestroyObject: p.scene().Destroy(p.gameObject()); break;
        case SelfStop::DestroyComponent: p.scene().Destroy(p); break;
    }
    p.Note("runs on to its next wait");
    co_await wait::nextFrame();
    p.Note("never");
}

// The loop has no exit, so the guard's note can come only from the sequence being ended from
// outside its body.
Sequence WaitsWithGuard(Probe& p) {
    Guard guard{&p, "guard"};
    p.Note("begin");
    for (;;) {
        co_await wait::nextFrame();
        p.Note("next");
    }
}

// Reads the handle through the pointer only after the wait, so the variable it points to must
// still exist in the next frame.
Sequence StopsTheOther(Probe& p, SequenceHandle* other) {
    co_await wait::nextFrame();
    p.scene().sequences().Stop(*other);
    p.Note("stopped the other");
}

// Counts into an int instead of noting: the journal belongs to the fixture and could not be read
// after the scene is gone.
Sequence CountsGuards(int* destroyed) {
    CountGuard guard{destroyed};
    for (;;) co_await wait::nextFrame();
}

}  // namespace

TEST_CASE("StopAll ends every sequence of that component, and only those") {
    SequenceFixture fx;
    Probe& other = fx.AddProbe(fx.scene.CreateObject("Other"));
    fx.Frame();
    SequenceRunner& sequences = fx.sequences();
    const SequenceHandle a = sequences.Start(fx.probe, fx.probe.Loop("a"));
    const SequenceHandle b = sequences.Start(fx.probe, fx.probe.Loop("b"));
    const SequenceHandle c = sequences.Start(other, other.Loop("c"));
    CHECK(sequences.runningCount(fx.probe) == 2);
    // Frame 2 resumes all three loops once; their notes from frames 1 and 2 are then cleared, so
    // the next check sees only what StopAll causes.
    fx.Frame();
    fx.journal.clear();

    sequences.StopAll(fx.probe);
    CHECK(fx.Journal() == "2 guard, 2 guard");  // locals destroyed at once: no sequence was running
    CHECK_FALSE(sequences.IsRunning(a));
    CHECK_FALSE(sequences.IsRunning(b));
    CHECK(sequences.IsRunning(c));
    CHECK(sequences.runningCount(fx.probe) == 0);
    CHECK(sequences.runningCount() == 1);

    fx.journal.clear();
    fx.Frames(2);
    CHECK(fx.Journal() == "3 c, 4 c");
    sequences.StopAll(fx.probe);  // nothing left: harmless
    CHECK(sequences.runningCount() == 1);
}

TEST_CASE("Stop ends one sequence; stopping an ended one, or none, is harmless") {
    SequenceFixture fx;
    fx.Frame();
    SequenceRunner& sequences = fx.sequences();
    const SequenceHandle a = sequences.Start(fx.probe, fx.probe.Loop("a"));
    const SequenceHandle b = sequences.Start(fx.probe, fx.probe.Loop("b"));
    sequences.Stop(a);
    CHECK_FALSE(sequences.IsRunning(a));
    CHECK(sequences.IsRunning(b));
    sequences.Stop(a);
    // A default handle names no sequence, so neither Stop nor IsRunning finds anything to act on.
    sequences.Stop(SequenceHandle{});
    CHECK_FALSE(sequences.IsRunning(SequenceHandle{}));
    CHECK(sequences.runningCount() == 1);

    // The freed slot goes to the next sequence; the old handle still names the ended one.
    const SequenceHandle c = sequences.Start(fx.probe, fx.probe.Loop("c"));
    CHECK(sequences.IsRunning(c));
    CHECK_FALSE(a == c);
    // The old handle must not reach the sequence that now uses its slot, or a late Stop would end
    // a stranger.
    sequences.Stop(a);
    CHECK(sequences.IsRunning(c));

    // A body that returns ends by itself.
    const SequenceHandle d = sequences.Start(fx.probe, fx.probe.WaitSeconds(0.0f));
    CHECK(sequences.IsRunning(d));
    fx.Frame();
    CHECK_FALSE(sequences.IsRunning(d));
    sequences.Stop(d);
    // The two left are b and c: a was stopped and d returned.
    CHECK(sequences.runningCount() == 2);
}

TEST_CASE("a sequence that stops itself runs on to its next wait and is destroyed there") {
    SequenceFixture fx;
    // doctest runs the whole case again for each SUBCASE, so every way of stopping gets a new
    // fixture.
    SelfStop how = SelfStop::StopAll;
    SUBCASE("StopAll on its own component") { how = SelfStop::StopAll; }
    SUBCASE("Stop of its own handle") { how = SelfStop::StopHandle; }
    SUBCASE("deactivating its own object") { how = SelfStop::Deactivate; }
    // The body has to be set before the first frame, because the probe's Start() reads it then.
    fx.probe.body = [how](Probe& p) { return StopsItself(p, how); };
    // Frame 1 starts the sequence and frame 2 stops it; frames 3 and 4 would show "never" if it
    // were resumed again.
    fx.Frames(4);
    CHECK(fx.Journal() == "2 stopping, 2 runs on to its next wait, 2 guard");
    CHECK(fx.sequences().runningCount() == 0);
}

TEST_CASE("a sequence that destroys its own object or component ends with it at the frame's end") {
    SequenceFixture fx;
    // With the lifecycle notes on, the journal shows the guard falling between OnDisable and
    // OnDestroy.
    fx.probe.noteLifecycle = true;
    SelfStop how = SelfStop::DestroyObject;
    SUBCASE("its object") { how = SelfStop::DestroyObject; }
    SUBCASE("its component") { how = SelfStop::DestroyComponent; }
    fx.probe.body = [how](Probe& p) { return StopsItself(p, how); };
    fx.Frames(2);
    // Removed in step 11 of frame 2: the guard goes while the component still exists.
    CHECK(fx.Journal() == "2 stopping, 2 runs on to its next wait, 2 OnDisable, 2 guard, 2 OnDestroy");
    CHECK(fx.sequences().runningCount() == 0);
    // The probe is gone by now, so from here on the test reads only the journal and the runner,
    // which live in the fixture.
    fx.Frames(2);
    CHECK(fx.CountOf("never") == 0);
}

TEST_CASE("a sequence may stop another sequence of its component") {
    SequenceFixture fx;
    fx.Frame();
    SequenceRunner& sequences = fx.sequences();
    SequenceHandle victim = sequences.Start(fx.probe, WaitsWithGuard(fx.probe));
    sequences.Start(fx.probe, StopsTheOther(fx.probe, &victim));
    fx.Frames(2);
    // The victim, started first, resumed in frame 2 before it was stopped.
    CHECK(fx.Journal() == "1 begin, 2 next, 2 stopped the other, 2 guard");
    CHECK(sequences.runningCount() == 0);
}

TEST_CASE("destroying the object mid-wait ends its sequences and destroys their locals") {
    SequenceFixture fx;
    fx.probe.noteLifecycle = true;
    fx.probe.body = [](Probe& p) { return WaitsWithGuard(p); };
    fx.Frames(2);
    fx.scene.Destroy(fx.object);
    CHECK(fx.sequences().runningCount() == 1);  // removal is at the end of the frame
    fx.journal.clear();
    // Destroyed between frames 2 and 3, the object still takes part in frame 3: its sequence
    // resumes once more before the removal ends it.
    fx.Frame();
    CHECK(fx.Journal() == "3 next, 3 OnDisable, 3 guard, 3 OnDestroy");
    CHECK(fx.sequences().runningCount() == 0);
    fx.Frames(2);
    CHECK(fx.scene.objectCount() == 0);
}

TEST_CASE("destroying only the component ends its sequences too") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) { return WaitsWithGuard(p); };
    fx.Frame();
    // The object itself stays in the scene; only the component that owns the sequence is removed.
    fx.scene.Destroy(fx.probe);
    fx.Frame();
    CHECK(fx.Journal() == "1 begin, 2 next, 2 guard");
    CHECK(fx.sequences().runningCount() == 0);
}

TEST_CASE("deactivating the object ends its sequences at once; reactivating does not restart them") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) { return WaitsWithGuard(p); };
    SUBCASE("its own flag") {
        fx.Frame();
        fx.object.SetActive(false);
    }
    SUBCASE("a parent's flag") {
        GameObject& parent = fx.scene.CreateObject("Parent");
        // Parented before the first frame, so the object is switched off through its parent while
        // its own flag stays on.
        fx.object.transform().SetParent(&parent.transform());
        fx.Frame();
        parent.SetActive(false);
    }
    CHECK(fx.Journal() == "1 begin, 1 guard");
    CHECK_FALSE(fx.sequences().IsRunning(fx.probe.handle));
    fx.object.SetActive(true);
    // Two more frames add nothing to the journal: the ended sequence is not resumed and Start()
    // does not launch the body again.
    fx.Frames(2);
    CHECK(fx.Journal() == "1 begin, 1 guard");
}

TEST_CASE("disabling only the component does not stop its sequences") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) { return WaitsWithGuard(p); };
    fx.Frame();
    fx.probe.SetEnabled(false);
    fx.Frames(2);
    CHECK(fx.Journal() == "1 begin, 2 next, 3 next");
    CHECK(fx.sequences().IsRunning(fx.probe.handle));

    SUBCASE("and a disabled component's sequences still end when its object goes inactive") {
        // At once when the scene tells the service; at the latest at the runner's next step.
        fx.object.SetActive(false);
        fx.Frame();
        // These counts hold whether the sequence ended at SetActive or in the frame after it: one
        // guard, and no "next" beyond those of frames 2 and 3.
        CHECK(fx.CountOf("guard") == 1);
        CHECK(fx.CountOf("next") == 2);
        CHECK_FALSE(fx.sequences().IsRunning(fx.probe.handle));
    }
    SUBCASE("and enabled again it goes on") {
        fx.probe.SetEnabled(true);
        fx.Frame();
        CHECK(fx.Journal() == "1 begin, 2 next, 3 next, 4 next");
    }
}

TEST_CASE("a sequence is not started on an inactive or destroyed object") {
    SequenceFixture fx;
    fx.Frame();
    SUBCASE("inactive") { fx.object.SetActive(false); }
    // No frame runs after Destroy, so the object has not been removed yet, and Start must refuse
    // it all the same.
    SUBCASE("destroyed") { fx.scene.Destroy(fx.object); }
    const SequenceHandle handle = fx.sequences().Start(fx.probe, fx.probe.Loop("a"));
    CHECK_FALSE(fx.sequences().IsRunning(handle));
    CHECK(fx.journal.empty());  // the body never ran
    // REQUIRE ends the case here if nothing was logged, so the next line never indexes an empty
    // list.
    REQUIRE(fx.context.log.lines().size() == 1);
    CHECK(fx.context.log.lines()[0].level == Log::Level::Error);
    CHECK(fx.sequences().runningCount() == 0);
}

TEST_CASE("a scene destroyed with sequences running destroys their locals") {
    // Declared outside the block so that it outlives the fixture: the guards write to it while the
    // scene is being destroyed.
    int destroyed = 0;
    {
        SequenceFixture fx;
        fx.Frame();
        for (int i = 0; i < 10; ++i) fx.sequences().Start(fx.probe, CountsGuards(&destroyed));
        fx.Frame();
        CHECK(destroyed == 0);
    }
    CHECK(destroyed == 10);
}

TEST_CASE("a sequence started before the scene runs ends if its object is off when it begins") {
    SequenceFixture fx;
    fx.sequences().Start(fx.probe, WaitsWithGuard(fx.probe));
    fx.object.SetActive(false);  // before Begin: no component is awake to hear of it
    fx.Frame();
    // The first part ran in Start, before any frame, hence frame 0. The guard falls in frame 1
    // without a "next": the runner found the object off and ended the sequence instead of resuming
    // it.
    CHECK(fx.Journal() == "0 begin, 1 guard");
    CHECK(fx.sequences().runningCount() == 0);
}
