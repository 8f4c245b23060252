// When tweens advance, begin and end; callbacks and chains.
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "TweenFixture.h"

TEST_CASE_FIXTURE(TweenFixture, "a 1 s tween completes in the 60th step, exactly on its end value") {
    int completedAt = 0;
    tweens().Move(a, {6.0f, -3.0f, 1.5f}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completedAt = frame; });
    CHECK(tweens().activeCount() == 1);

    RunFrames(1);  // made between frames: the first step moves it by a whole frame
    // A sixtieth of the way on each axis: 6/60 = 0.1, -3/60 = -0.05, 1.5/60 = 0.025.
    CHECK(Near(a.transform().position(), {0.1f, -0.05f, 0.025f}));
    RunFrames(58);
    CHECK(completedAt == 0);
    CHECK(a.transform().position().x < 6.0f);
    RunFrames(1);
    CHECK(completedAt == 60);
    CHECK(a.transform().position() == glm::vec3(6.0f, -3.0f, 1.5f));
    CHECK(tweens().activeCount() == 0);
}

TEST_CASE_FIXTURE(TweenFixture, "durations that are whole frames end in exactly that many steps") {
    struct Case {
        double frameSeconds;
        float seconds;
        int steps;
    };
    // Steps are seconds divided by frameSeconds, but the floats do not divide evenly. 0.1f is
    // about 0.1000000015, slightly more than six steps of 1/60, so a bare comparison of elapsed
    // time with duration would wait for a seventh step.
    const Case cases[] = {
        {1.0 / 60.0, 0.1f, 6},
        {1.0 / 60.0, 0.25f, 15},
        {1.0 / 60.0, 0.5f, 30},
        {1.0 / 60.0, 2.0f, 120},
        {1.0 / 60.0, 10.0f, 600},
        {1.0 / 30.0, 1.0f, 30},
        {1.0 / 30.0, 0.3f, 9},
        {0.1, 0.7f, 7},
    };
    for (const Case& row : cases) {
        CAPTURE(row.frameSeconds);
        CAPTURE(row.seconds);
        frameSeconds = row.frameSeconds;
        // The fixture goes on from row to row. The frame count restarts because completedAt is
        // compared with the row's steps, and x goes back to 0, since the previous row left it on
        // the end value 1.
        frame = 0;
        int completedAt = 0;
        a.transform().SetPosition({0.0f, 0.0f, 0.0f});
        tweens().MoveX(a, 1.0f, row.seconds).OnComplete([&] { completedAt = frame; });
        // One frame more than needed: a tween that ends a step late then shows as steps + 1 and
        // not as 0.
        RunFrames(row.steps + 1);
        CHECK(completedAt == row.steps);
        CHECK(a.transform().position().x == 1.0f);
    }
}

TEST_CASE_FIXTURE(TweenFixture, "a zero-duration tween completes at its first advance") {
    int completed = 0;
    tweens().Scale(a, 3.0f, 0.0f).OnComplete([&] { ++completed; });
    CHECK(a.transform().localScale() == glm::vec3(1.0f));  // nothing until the tween step
    RunFrames(1);
    CHECK(completed == 1);
    CHECK(a.transform().localScale() == glm::vec3(3.0f));
    CHECK(tweens().activeCount() == 0);
}

TEST_CASE_FIXTURE(TweenFixture, "the delay elapses first, then the duration; start values are taken when it begins") {
    int startedAt = 0;
    int completedAt = 0;
    tweens()
        .MoveX(a, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { startedAt = frame; })
        .OnComplete([&] { completedAt = frame; });
    RunFrames(10);
    a.transform().SetPosition({4.0f, 0.0f, 0.0f});  // moved while the tween waits
    RunFrames(19);
    CHECK(startedAt == 0);
    CHECK(a.transform().position().x == 4.0f);
    RunFrames(1);
    CHECK(startedAt == 30);  // 0.5 s
    // The delay is used up exactly in this step with no time left over, so the tween begins at 0
    // and x has not moved yet.
    CHECK(a.transform().position().x == doctest::Approx(4.0f).epsilon(1e-5));
    RunFrames(30);
    // At frame 60 half of the second is done: 4 + (10 - 4)/2 = 7. Had the start been read when the
    // tween was made, x would be 5.
    CHECK(a.transform().position().x == doctest::Approx(7.0f));  // halfway from where it began
    RunFrames(29);
    CHECK(completedAt == 0);
    RunFrames(1);
    CHECK(completedAt == 90);  // 0.5 s + 1 s
    CHECK(a.transform().position().x == 10.0f);
}

TEST_CASE_FIXTURE(TweenFixture, "a delay that is not whole frames carries the rest of its step into the tween") {
    frameSeconds = 0.1;
    tweens().MoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    RunFrames(2);
    CHECK(a.transform().position().x == 0.0f);
    RunFrames(1);  // 0.3 s: begun, 0.05 s in
    // 0.3 - 0.25 leaves 0.05 s, spent in the same step. Were it dropped, x would be 0 here and 0.1
    // after the next step, and the tween would end late.
    CHECK(a.transform().position().x == doctest::Approx(0.05f));
    RunFrames(1);
    CHECK(a.transform().position().x == doctest::Approx(0.15f));
}

namespace {

// Makes one tween in its first Update and one in its first LateUpdate.
class TweenMaker : public Component {
public:
    // The test fills these pointers after AddComponent and before the first frame; Update and
    // LateUpdate follow them without a null check.
    GameObject* early = nullptr;
    GameObject* late = nullptr;
    int* earlyDoneAt = nullptr;
    int* lateDoneAt = nullptr;
    // A pointer, as the callbacks need the frame number at the time they run and not the one at
    // the time they were made.
    const int* frame = nullptr;
    bool madeEarly = false;
    bool madeLate = false;

    void Update() override {
        if (madeEarly) return;
        madeEarly = true;
        // The callback captures this, so the component has to live until the tween completes. The
        // flag above keeps later frames from making more.
        scene().tweens().MoveX(*early, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([this] { *earlyDoneAt = *frame; });
    }
    void LateUpdate() override {
        if (madeLate) return;
        madeLate = true;
        scene().tweens().MoveX(*late, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([this] { *lateDoneAt = *frame; });
    }
};

}  // namespace

TEST_CASE_FIXTURE(TweenFixture, "made in Update it advances the same frame; made in LateUpdate, the next") {
    int earlyDoneAt = 0;
    int lateDoneAt = 0;
    TweenMaker& maker = c.AddComponent<TweenMaker>();
    maker.early = &a;
    maker.late = &b;
    maker.earlyDoneAt = &earlyDoneAt;
    maker.lateDoneAt = &lateDoneAt;
    maker.frame = &frame;

    RunFrames(1);
    // Update runs before the tween step and LateUpdate after it, so after one frame a has one step
    // behind it and b none. The same lag of one frame puts the ends at 60 and 61.
    CHECK(a.transform().position().x == doctest::Approx(1.0f / 60.0f));
    CHECK(b.transform().position().x == 0.0f);
    RunFrames(1);
    CHECK(b.transform().position().x == doctest::Approx(1.0f / 60.0f));
    RunFrames(59);
    CHECK(earlyDoneAt == 60);
    CHECK(lateDoneAt == 61);
    CHECK(a.transform().position().x == 1.0f);
    CHECK(b.transform().position().x == 1.0f);
}

TEST_CASE_FIXTURE(TweenFixture, "callbacks: start once after the delay, update every step, complete once") {
    std::vector<std::string> events;
    auto note = [&](const char* what) { events.push_back(std::string(what) + "@" + std::to_string(frame)); };
    int updates = 0;
    tweens()
        .MoveY(a, 2.0f, 0.5f)
        .SetDelay(0.5f)
        .OnStart([&] { note("start"); })
        .OnUpdate([&] {
            ++updates;
            // Notes the first update and those that find y on its end value, so the list stays at
            // four entries and still shows the order within a step: start before update, update
            // before complete.
            if (updates == 1 || a.transform().position().y == 2.0f) note("update");
        })
        .OnComplete([&] { note("complete"); });
    RunFrames(90);
    // Updates run from the step it begins in (30) to the step it ends in (60), both included.
    CHECK(updates == 31);
    CHECK(events == std::vector<std::string>{"start@30", "update@30", "update@60", "complete@60"});
}

TEST_CASE_FIXTURE(TweenFixture, "a chain started from OnComplete begins with the next frame's step") {
    int firstDoneAt = 0;
    int secondDoneAt = 0;
    tweens().MoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        firstDoneAt = frame;
        // Runs inside the first tween's last step, number 60. The new tween is left out of that
        // step and takes its own 60 steps in frames 61 to 120, starting from the 1 that x has by
        // then.
        tweens().MoveX(a, 0.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { secondDoneAt = frame; });
    });
    RunFrames(60);
    CHECK(firstDoneAt == 60);
    CHECK(a.transform().position().x == 1.0f);
    CHECK(tweens().activeCount() == 1);  // the second is made, not yet moved
    RunFrames(1);
    CHECK(a.transform().position().x == doctest::Approx(59.0f / 60.0f));
    RunFrames(59);
    CHECK(secondDoneAt == 120);
    CHECK(a.transform().position().x == 0.0f);
    CHECK(tweens().activeCount() == 0);
}

TEST_CASE_FIXTURE(TweenFixture, "a tween made by a callback during the step waits for the next step") {
    int madeMoves = 0;
    tweens().MoveZ(a, 1.0f, 1.0f).OnUpdate([&] {
        if (frame == 10) tweens().MoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { ++madeMoves; });
    });
    RunFrames(10);
    CHECK(madeMoves == 0);
    CHECK(b.transform().position().x == 0.0f);
    RunFrames(1);
    CHECK(madeMoves == 1);
    CHECK(b.transform().position().x == doctest::Approx(1.0f / 60.0f));
}

TEST_CASE_FIXTURE(TweenFixture, "a callback may kill its own tween and others") {
    TweenHandle self;
    TweenHandle other = tweens().MoveX(b, 1.0f, 1.0f);
    int updates = 0;
    int completed = 0;
    // self is captured by reference and assigned after the chain has been built; that is early
    // enough, since the callback first runs in RunFrames.
    self = tweens().MoveX(a, 1.0f, 1.0f).OnUpdate([&] {
                                            if (++updates == 10) {
                                                // other was made first and has had its tenth step
                                                // when it is killed here; Kill without an argument
                                                // leaves out the complete callback.
                                                self.Kill();
                                                other.Kill();
                                            }
                                        })
               .OnComplete([&] { ++completed; });
    RunFrames(10);
    CHECK_FALSE(self.isActive());
    CHECK_FALSE(other.isActive());
    const float aStopped = a.transform().position().x;
    const float bStopped = b.transform().position().x;
    RunFrames(60);
    CHECK(updates == 10);
    CHECK(completed == 0);
    CHECK(a.transform().position().x == aStopped);
    CHECK(b.transform().position().x == bStopped);
    CHECK(tweens().activeCount() == 0);
}

TEST_CASE_FIXTURE(TweenFixture, "tweens advance in the order they were made") {
    // Two tweens on the same axis: the later one's value is the one that stays each step.
    tweens().MoveX(a, 10.0f, 1.0f).SetEase(Ease::Linear);
    // Both write x in each step, and the later write stands: by step 30 the first is near 5 and
    // this one near -5. In the opposite order x would be positive.
    tweens().MoveX(a, -10.0f, 1.0f).SetEase(Ease::Linear);
    RunFrames(30);
    CHECK(a.transform().position().x < 0.0f);
}
