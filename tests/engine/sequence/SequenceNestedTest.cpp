// co_await of a Sequence inside a sequence: a nested step of the same sequence.
#include <doctest/doctest.h>

#include <utility>

#include "SequenceFixture.h"

namespace {

// Notes "<label> begin", waits `frames` frames, notes "<label> end".
Sequence Step(Probe& p, std::string label, int frames) {
    Guard guard{&p, "step guard"};
    p.Note(label + " begin");
    for (int i = 0; i < frames; ++i) co_await wait::nextFrame();
    p.Note(label + " end");
}

Sequence Chain(Probe& p) {
    Guard guard{&p, "chain guard"};
    p.Note("chain begin");
    co_await Step(p, "one", 2);
    p.Note("after one");
    co_await Step(p, "two", 0);  // ends without waiting: the chain goes on in the same step
    p.Note("after two");
    co_await wait::endOfFrame();
    co_await Step(p, "three", 1);
    p.Note("chain end");
}

Sequence Deep(Probe& p, int depth) {
    p.Note("depth " + std::to_string(depth));
    if (depth == 0) {
        co_await wait::nextFrame();
        co_return;
    }
    co_await Deep(p, depth - 1);
    p.Note("back to " + std::to_string(depth));
}

Sequence StopsFromInside(Probe& p) {
    co_await wait::nextFrame();
    p.Note("nested stops the chain");
    p.scene().sequences().StopAll(p);
}

Sequence AwaitsAStopper(Probe& p) {
    Guard guard{&p, "chain guard"};
    co_await StopsFromInside(p);
    p.Note("never");
}

Sequence AwaitsHeldSequences(Probe& p) {
    Sequence held = Step(p, "held", 1);
    co_await held;
    co_await held;  // ended already: goes on at once
    Sequence moved = Step(p, "moved", 0);
    Sequence taker = std::move(moved);
    co_await moved;  // empty: goes on at once
    co_await std::move(taker);
    p.Note("done");
}

}  // namespace

TEST_CASE("co_await of a sequence runs it as a nested step and goes on when it ends") {
    SequenceFixture fx;
    fx.probe.noteUpdates = true;
    fx.probe.body = [](Probe& p) { return Chain(p); };
    fx.Frames(4);
    CHECK(fx.Journal() ==
          "1 chain begin, 1 one begin, 1 Update, 1 LateUpdate, "
          "2 Update, 2 LateUpdate, "
          "3 Update, 3 one end, 3 step guard, 3 after one, 3 two begin, 3 two end, 3 step guard, "
          "3 after two, 3 LateUpdate, 3 three begin, "
          "4 Update, 4 three end, 4 step guard, 4 chain end, 4 chain guard, 4 LateUpdate");
    CHECK_FALSE(fx.sequences().IsRunning(fx.probe.handle));
}

TEST_CASE("the nested steps belong to the sequence: its handle and its owner") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) { return Chain(p); };
    fx.Frame();
    CHECK(fx.sequences().runningCount() == 1);  // one sequence, however deep
    CHECK(fx.sequences().IsRunning(fx.probe.handle));
    fx.journal.clear();

    // The nested frame goes first (it is a temporary of the outer one), then the outer locals.
    SUBCASE("Stop of its handle") {
        fx.sequences().Stop(fx.probe.handle);
        CHECK(fx.Journal() == "1 step guard, 1 chain guard");
    }
    SUBCASE("StopAll of its owner") {
        fx.sequences().StopAll(fx.probe);
        CHECK(fx.Journal() == "1 step guard, 1 chain guard");
    }
    SUBCASE("its object destroyed") {
        fx.scene.Destroy(fx.object);
        fx.Frame();
        CHECK(fx.Journal() == "2 step guard, 2 chain guard");
    }
    CHECK(fx.sequences().runningCount() == 0);
}

TEST_CASE("nested sequences nest to any depth and unwind in order") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) { return Deep(p, 3); };
    fx.Frames(3);
    CHECK(fx.Journal() == "1 depth 3, 1 depth 2, 1 depth 1, 1 depth 0, 2 back to 1, 2 back to 2, 2 back to 3");
}

TEST_CASE("a nested step that stops its own chain ends it: the outer sequence does not go on") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) { return AwaitsAStopper(p); };
    fx.Frames(3);
    CHECK(fx.Journal() == "2 nested stops the chain, 2 chain guard");
    CHECK(fx.sequences().runningCount() == 0);
}

TEST_CASE("a held Sequence can be awaited; an ended or empty one goes on at once") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) { return AwaitsHeldSequences(p); };
    fx.Frames(3);
    CHECK(fx.Journal() ==
          "1 held begin, 2 held end, 2 step guard, 2 moved begin, 2 moved end, 2 step guard, 2 done");
}

TEST_CASE("a Sequence never started is destroyed unrun") {
    SequenceFixture fx;
    fx.Frame();
    {
        Sequence unused = Step(fx.probe, "unused", 1);
        Sequence other = Step(fx.probe, "other", 1);
        unused = std::move(other);  // the first frame is destroyed here
    }
    CHECK(fx.journal.empty());  // neither body ran, so no guard was made
}
