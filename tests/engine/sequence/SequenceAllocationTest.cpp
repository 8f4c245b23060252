// Waiting and resuming allocate nothing; starting takes a coroutine frame from the sequences'
// pool, which asks the heap only while it grows to the peak; ending gives the frame back. This
// file counts every allocation of the test binary (run it in the sanitizer build too: a frame
// never given back shows in the pool's count).
#include <doctest/doctest.h>

#include <cstdint>
#include <vector>

#include "SequenceFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Each frame ends itself and starts its successor: churn from inside the sequences step.
// (The condition keeps clang from reading the restart as endless recursion.)
Sequence Relay(Probe& p) {
    ++p.ticks;
    co_await wait::nextFrame();
    if (p.isActiveAndEnabled()) p.scene().sequences().Start(p, Relay(p));
}

}  // namespace

TEST_CASE("steady frames with many sequences waiting allocate nothing") {
    SequenceFixture fx;
    fx.Frame();
    // More than the runner reserves at first: its lists grow here, once.
    for (int i = 0; i < 200; ++i) fx.sequences().Start(fx.probe, fx.probe.Spin());
    fx.Frames(10);
    const std::int64_t before = AllocationsSoFar();
    fx.Frames(120);
    const std::int64_t made = AllocationsSoFar() - before;
    CHECK(made == 0);
    CHECK(fx.probe.ticks >= 200 * 40);  // a round of nextFrame + 0.02 s + endOfFrame is 3 frames
}

TEST_CASE("starting and stopping many sequences allocates nothing past the peak and gives every frame back") {
    SequenceFixture fx;
    fx.Frame();
    constexpr int kPerRound = 300;
    std::vector<SequenceHandle> handles;
    handles.reserve(kPerRound);
    auto round = [&] {
        handles.clear();
        for (int i = 0; i < kPerRound; ++i) handles.push_back(fx.sequences().Start(fx.probe, fx.probe.Spin()));
        fx.Frames(3);
        for (std::size_t i = 0; i < handles.size(); i += 2) fx.sequences().Stop(handles[i]);
        fx.Frame();
        fx.sequences().StopAll(fx.probe);
    };
    round();  // the first round grows the runner's lists to the peak
    const std::int64_t liveBefore = LiveAllocations();
    const std::int64_t before = AllocationsSoFar();
    const std::size_t framesBefore = detail::SequenceFramePoolState().framesInUse;
    constexpr int kRounds = 20;
    for (int r = 0; r < kRounds; ++r) round();
    const std::int64_t made = AllocationsSoFar() - before;
    const std::int64_t stillLive = LiveAllocations() - liveBefore;
    CHECK(made == 0);  // the pool has the frames from the first round
    CHECK(stillLive == 0);
    CHECK(detail::SequenceFramePoolState().framesInUse == framesBefore);  // every frame given back
    CHECK(fx.sequences().runningCount() == 0);
}

TEST_CASE("sequences that end and start successors inside the step do not grow memory") {
    SequenceFixture fx;
    fx.Frame();
    constexpr int kRelays = 100;
    for (int i = 0; i < kRelays; ++i) fx.sequences().Start(fx.probe, Relay(fx.probe));
    fx.Frames(5);
    const std::int64_t liveBefore = LiveAllocations();
    const std::int64_t before = AllocationsSoFar();
    const std::size_t framesBefore = detail::SequenceFramePoolState().framesInUse;
    constexpr int kFrames = 60;
    fx.Frames(kFrames);
    const std::int64_t made = AllocationsSoFar() - before;
    const std::int64_t stillLive = LiveAllocations() - liveBefore;
    CHECK(made == 0);  // each successor takes the frame its predecessor gave back
    CHECK(stillLive == 0);
    CHECK(detail::SequenceFramePoolState().framesInUse == framesBefore);
    CHECK(fx.sequences().runningCount() == kRelays);
}
