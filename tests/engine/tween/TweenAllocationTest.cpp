// Steady state allocates nothing: advancing, ending and (once the pool is warm) making tweens
// with small callbacks. The binary counts
// operator new (tests/support/AllocationCounter.h).
#include <cstdint>

#include <doctest/doctest.h>

#include "TweenFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Every maker once, on the fixture's objects, with callbacks small enough for std::function's
// own buffer (one reference each).
void MakeEveryKind(TweenFixture& f, int& updates, float& value, int& count, LoopType loop, int loops) {
    TweenEngine& t = f.tweens();
    auto onUpdate = [&updates] { ++updates; };
    t.Move(f.a, {1, 2, 3}, 0.5f).SetLoops(loops, loop).OnUpdate(onUpdate);
    t.MoveLocalY(f.b, 2.0f, 0.25f).SetLoops(loops, loop).OnUpdate(onUpdate);
    t.Rotate(f.a, {0, 90, 0}, 0.5f).SetLoops(loops, loop);
    t.RotateLocal(f.b, {0, 720, 0}, 1.0f, RotateMode::FullTurns).SetLoops(loops, loop);
    t.RotateAroundLocalAxis(f.c, {1, 0, 0}, 90.0f, 0.5f).SetLoops(loops, loop);
    t.Scale(f.c, 2.0f, 0.5f).SetLoops(loops, loop).SetEase(Ease::OutElastic);
    t.Jump(f.a, {4, 0, 0}, 1.0f, 2, 0.75f).SetLoops(loops, loop).SetDelay(0.1f);
    t.Value([&value] { return value; }, [&value](float v) { value = v; }, 3.0f, 0.5f).SetLoops(loops, loop);
    t.Value([&count] { return count; }, [&count](int v) { count = v; }, 30, 0.5f).SetLoops(loops, loop).OnComplete([&updates] { ++updates; });
}

}  // namespace

TEST_CASE_FIXTURE(TweenFixture, "advancing tweens allocates nothing") {
    int updates = 0;
    float value = 0.0f;
    int count = 0;
    for (LoopType loop : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
        for (int i = 0; i < 20; ++i) MakeEveryKind(*this, updates, value, count, loop, -1);
    }
    RunFrames(1);
    const std::int64_t before = AllocationsSoFar();
    RunFrames(300);
    CHECK(AllocationsSoFar() - before == 0);
    CHECK(tweens().activeCount() == 540);
    CHECK(updates > 0);
}

TEST_CASE_FIXTURE(TweenFixture, "making and ending tweens from a warm pool allocates nothing") {
    int updates = 0;
    float value = 0.0f;
    int count = 0;
    auto round = [&] {
        for (int i = 0; i < 10; ++i) MakeEveryKind(*this, updates, value, count, LoopType::Yoyo, 2);
        RunFrames(5);
        tweens().KillAll(a, true);  // some end by KillAll with complete,
        tweens().KillAll(b);        // some by KillAll,
        RunFrames(90);              // the rest on their own
    };
    round();  // grows the pool once
    CHECK(tweens().activeCount() == 0);
    const std::int64_t before = AllocationsSoFar();
    round();
    round();
    CHECK(AllocationsSoFar() - before == 0);
    CHECK(tweens().activeCount() == 0);
}
