// When each wait resumes: the frame, and the step of the frame.
#include <doctest/doctest.h>

#include "SequenceFixture.h"

namespace {

// The header's example, as written there.
class Lamp : public Component {
public:
    bool on = false;
    std::vector<int> switches;  // frame counts at which `on` changed
    SequenceHandle blink;

    void SetOn(bool value) {
        on = value;
        switches.push_back(scene().time().frameCount());
    }
    Sequence Blink() {
        for (;;) {
            SetOn(true);
            co_await wait::seconds(0.5f);
            SetOn(false);
            co_await wait::nextFrame();
            co_await wait::endOfFrame();
        }
    }
    void Start() override { blink = scene().sequences().Start(*this, Blink()); }
};

Sequence ChildWaits(Probe& o) {
    o.Note("child begin");
    co_await wait::nextFrame();
    o.Note("child next");
    co_await wait::seconds(0.0f);
    o.Note("child zero");
}

Sequence ChildAtEndOfFrame(Probe& o) {
    co_await wait::endOfFrame();
    o.Note("child end of frame");
}

Sequence StartsChildren(Probe& p, Probe& other) {
    co_await wait::nextFrame();  // frame 2, step 5
    p.Note("parent");
    p.scene().sequences().Start(other, ChildWaits(other));
    p.scene().sequences().Start(other, ChildAtEndOfFrame(other));
    p.Note("parent goes on");
}

Sequence ChildEndOfFrame(Probe& q) {
    q.Note("child begin");
    co_await wait::endOfFrame();
    q.Note("child end");
}

}  // namespace

TEST_CASE("seconds waits resume in the sequences step of the right frame") {
    // Started in Start() of frame 1, at 1/60 s; every frame is exactly 1/60 s.
    struct Case {
        float seconds;
        int frame;
    };
    const Case cases[] = {
        {0.0f, 2},          // never the frame it was awaited in
        {1.0f / 60.0f, 2},  // one frame
        {2.0f / 60.0f, 3},  // 1/30 s as a float is a hair long: still two frames
        {0.1f, 7},          // 0.1f is 0.1000000015 s: still six frames
        {0.5f, 31},
        {1.0f, 61},  // exactly sixty frames, despite the summed clock
    };
    for (const Case& c : cases) {
        CAPTURE(c.seconds);
        SequenceFixture fx;
        fx.probe.body = [s = c.seconds](Probe& p) { return p.WaitSeconds(s); };
        fx.Frames(c.frame + 3);
        CHECK(fx.FrameOf("begin") == 1);
        CHECK(fx.FrameOf("resumed") == c.frame);
        CHECK(fx.CountOf("resumed") == 1);
        CHECK(fx.sequences().runningCount() == 0);
    }
}

TEST_CASE("a zero or negative wait resumes next frame, one frame per wait") {
    SequenceFixture fx;
    SUBCASE("zero") {
        fx.probe.body = [](Probe& p) -> Sequence {
            for (int i = 0; i < 3; ++i) {
                p.Note("tick");
                co_await wait::seconds(0.0f);
            }
            p.Note("done");
        };
    }
    SUBCASE("negative") {
        fx.probe.body = [](Probe& p) -> Sequence {
            for (int i = 0; i < 3; ++i) {
                p.Note("tick");
                co_await wait::seconds(-1.0f);
            }
            p.Note("done");
        };
    }
    fx.Frames(6);
    CHECK(fx.Journal() == "1 tick, 2 tick, 3 tick, 4 done");
}

TEST_CASE("a seconds wait spanning frames of uneven length resumes once its time is reached") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) { return p.WaitSeconds(0.25f); };
    fx.context.time.Advance(0.1);  // frame 1 at 0.1 s: waits until 0.35 s
    fx.scene.RunFrame();
    fx.context.time.Advance(0.2);  // 0.3 s
    fx.scene.RunFrame();
    fx.context.time.Advance(0.05);  // 0.35 s
    fx.scene.RunFrame();
    CHECK(fx.Journal() == "1 begin, 3 resumed");
}

TEST_CASE("nextFrame resumes in step 5 of every next frame, between Update and LateUpdate") {
    SequenceFixture fx;
    fx.probe.noteUpdates = true;
    fx.probe.body = [](Probe& p) -> Sequence {
        p.Note("begin");
        for (;;) {
            co_await wait::nextFrame();
            p.Note("next");
        }
    };
    fx.Frames(3);
    CHECK(fx.Journal() ==
          "1 begin, 1 Update, 1 LateUpdate, "
          "2 Update, 2 next, 2 LateUpdate, "
          "3 Update, 3 next, 3 LateUpdate");
}

TEST_CASE("endOfFrame resumes after LateUpdate of the same frame; awaited there, of the next") {
    SequenceFixture fx;
    fx.probe.noteUpdates = true;
    fx.probe.body = [](Probe& p) -> Sequence {
        p.Note("begin");  // step 2 (Start)
        for (;;) {
            co_await wait::endOfFrame();
            p.Note("end");  // step 10; the next endOfFrame is awaited in step 10
        }
    };
    fx.Frames(3);
    CHECK(fx.Journal() ==
          "1 begin, 1 Update, 1 LateUpdate, 1 end, "
          "2 Update, 2 LateUpdate, 2 end, "
          "3 Update, 3 LateUpdate, 3 end");
}

TEST_CASE("from step 5, endOfFrame resumes in step 10 of the same frame") {
    SequenceFixture fx;
    fx.probe.noteUpdates = true;
    fx.probe.body = [](Probe& p) -> Sequence {
        co_await wait::nextFrame();
        p.Note("next");
        co_await wait::endOfFrame();
        p.Note("end");
    };
    fx.Frames(3);
    CHECK(fx.Journal() ==
          "1 Update, 1 LateUpdate, "
          "2 Update, 2 next, 2 LateUpdate, 2 end, "
          "3 Update, 3 LateUpdate");
}

TEST_CASE("the manual's Blink lamp switches on the frames the waits name") {
    SequenceFixture fx;
    Lamp& lamp = fx.scene.CreateObject("Lamp").AddComponent<Lamp>();
    fx.Frames(63);
    // On at 1; off at 31 (half a second); the next frame's end (32) goes round: on again at 32,
    // off at 62, on at 63.
    CHECK(lamp.switches == std::vector<int>{1, 31, 32, 62, 63});
    CHECK(lamp.on);
    CHECK(fx.sequences().IsRunning(lamp.blink));
}

TEST_CASE("a sequence started from a sequence in step 5 runs its first part at once") {
    SequenceFixture fx;
    Probe& other = fx.AddProbe(fx.scene.CreateObject("Other"));
    fx.probe.body = [&other](Probe& p) { return StartsChildren(p, other); };
    fx.Frames(5);
    // The child's nextFrame and zero waits are due in later frames, never again in step 5 of 2.
    CHECK(fx.Journal() ==
          "2 parent, 2 child begin, 2 parent goes on, 2 child end of frame, "
          "3 child next, 4 child zero");
}

TEST_CASE("a sequence started in step 10 that awaits endOfFrame resumes in the next frame") {
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) -> Sequence {
        co_await wait::endOfFrame();  // frame 1, step 10
        p.scene().sequences().Start(p, ChildEndOfFrame(p));
    };
    fx.Frames(3);
    CHECK(fx.Journal() == "1 child begin, 2 child end");
}

TEST_CASE("sequences due in the same step resume in the order they were started") {
    SequenceFixture fx;
    Probe& second = fx.AddProbe(fx.scene.CreateObject("Second"));
    fx.Frame();
    fx.sequences().Start(second, second.Loop("b"));
    fx.sequences().Start(fx.probe, fx.probe.Loop("a"));
    fx.sequences().Start(second, second.Loop("c"));
    fx.journal.clear();
    fx.Frames(2);
    CHECK(fx.Journal() == "2 b, 2 a, 2 c, 3 b, 3 a, 3 c");
}

TEST_CASE("without the clock advanced, frames are still told apart") {
    // Some tests run the scene alone; a wait awaited during a frame resumes in the next one.
    SequenceFixture fx;
    fx.probe.body = [](Probe& p) -> Sequence {
        for (int i = 0; i < 2; ++i) {
            co_await wait::nextFrame();
            p.Note("next");
        }
    };
    fx.scene.RunFrame();
    CHECK(fx.CountOf("next") == 0);
    fx.scene.RunFrame();
    CHECK(fx.CountOf("next") == 1);
    fx.scene.RunFrame();
    CHECK(fx.CountOf("next") == 2);
}
