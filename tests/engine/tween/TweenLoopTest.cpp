// Loops: restart, yoyo, incremental, for ever.
#include <doctest/doctest.h>

#include "TweenFixture.h"

TEST_CASE_FIXTURE(TweenFixture, "loops") {
    // The body starts afresh for each subcase, so x always begins at 2 and a move to 4 is a change
    // of 2. The non-zero y lets the last check notice a MoveX that writes other axes.
    a.transform().SetPosition({2.0f, 5.0f, 0.0f});
    int completed = 0;
    int completedAt = 0;
    auto x = [&] { return a.transform().position().x; };

    SUBCASE("restart: every loop from the start value again, each landing exactly") {
        tweens().MoveX(a, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart).OnComplete([&] {
            ++completed;
            completedAt = frame;
        });
        // The frame that ends a loop shows the exact end value, not the start of the next loop.
        RunFrames(60);
        CHECK(x() == 4.0f);
        RunFrames(1);  // the next loop begins with the next step
        CHECK(x() == doctest::Approx(2.0f + 2.0f / 60.0f));
        RunFrames(59);
        CHECK(x() == 4.0f);
        // Frame 180 ends the third loop; OnComplete fires once for the whole tween, not once per
        // loop.
        RunFrames(60);
        CHECK(completed == 1);
        CHECK(completedAt == 180);
        CHECK(x() == 4.0f);
    }
    SUBCASE("yoyo: forward then backward, each leg one loop, the ease mirrored") {
        // Two loops are one trip out and one back, so the tween completes at frame 120 where it
        // started.
        tweens().MoveX(a, 4.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
            ++completed;
            completedAt = frame;
        });
        RunFrames(30);
        CHECK(x() == doctest::Approx(2.5f));  // InQuad(0.5) = 0.25 of the way
        RunFrames(30);
        CHECK(x() == 4.0f);
        // Easing the way back afresh with InQuad would give 4 - 0.25 * 2 = 3.5 here; running the
        // same curve in reverse gives 2.5.
        RunFrames(30);
        CHECK(x() == doctest::Approx(2.5f));  // back at the same place, mirrored in time
        RunFrames(30);
        CHECK(completedAt == 120);
        CHECK(x() == 2.0f);
    }
    SUBCASE("yoyo with an odd count ends at the far end") {
        // Legs last 30 frames: frame 60 ends the second leg at the start, frame 90 the third at
        // the target.
        tweens().MoveX(a, 4.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completed; });
        RunFrames(60);
        CHECK(x() == 2.0f);
        RunFrames(30);
        CHECK(completed == 1);
        CHECK(x() == 4.0f);
    }
    SUBCASE("incremental: each loop goes on from where the last ended, by the same change") {
        // The target 4 only sets the change per loop, +2, so three loops pass through 4 and 6 and
        // end at 8.
        tweens().MoveX(a, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental).OnComplete([&] {
            ++completed;
            completedAt = frame;
        });
        RunFrames(60);
        CHECK(x() == 4.0f);
        RunFrames(30);
        CHECK(x() == doctest::Approx(5.0f));
        RunFrames(30);
        CHECK(x() == 6.0f);
        RunFrames(60);
        CHECK(completedAt == 180);
        CHECK(x() == 8.0f);
    }
    SUBCASE("-1 keeps going and never completes") {
        TweenHandle forever = tweens().MoveX(a, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            ++completed;
        });
        // An odd number of legs leaves x at the far end; an even one would leave it at 2.
        RunFrames(60 * 101);  // 101 legs: ends a forward leg
        CHECK(forever.isActive());
        CHECK(completed == 0);
        CHECK(x() == 4.0f);
        RunFrames(30);
        CHECK(x() == doctest::Approx(3.0f));
    }
    SUBCASE("-1 incremental climbs for ever") {
        tweens().MoveX(a, 3.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
        // Ten loops of 30 frames, each adding 3 - 2 = 1, take x from 2 to 12.
        RunFrames(30 * 10);
        CHECK(x() == doctest::Approx(12.0f));
        CHECK(tweens().activeCount() == 1);
    }
    // The other axes were never touched.
    CHECK(a.transform().position().y == 5.0f);
}

TEST_CASE_FIXTURE(TweenFixture, "the delay comes once, before the first loop") {
    tweens().MoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(2, LoopType::Restart);
    RunFrames(60);
    CHECK(a.transform().position().x == 1.0f);  // first loop: frames 31..60
    // Were the delay repeated, x would not yet have moved in frame 61; instead it is one step of
    // 30 into the second loop.
    RunFrames(1);
    CHECK(a.transform().position().x == doctest::Approx(1.0f / 30.0f));
    RunFrames(29);
    CHECK(a.transform().position().x == 1.0f);
    // 30 delay frames and two loops of 30 make 90, after which the finished tween no longer counts
    // as active.
    CHECK(tweens().activeCount() == 0);
}

TEST_CASE_FIXTURE(TweenFixture, "loops of other kinds: value incremental, rotation incremental") {
    float value = 1.0f;
    // The getter supplies the start value 1, so each loop adds 2 and three loops reach 7. Both
    // lambdas refer to the local, which must outlive the tween.
    tweens().Value([&] { return value; }, [&](float v) { value = v; }, 3.0f, 0.5f).SetLoops(3, LoopType::Incremental);
    tweens().RotateLocal(b, {0.0f, 90.0f, 0.0f}, 0.5f).SetLoops(3, LoopType::Incremental);
    RunFrames(90);
    CHECK(value == 7.0f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is 1 when
    // the two match, here after three turns of 90 degrees.
    CHECK(glm::abs(glm::dot(b.transform().localRotation(), EulerToQuat({0.0f, 270.0f, 0.0f}))) ==
          doctest::Approx(1.0f));
}
