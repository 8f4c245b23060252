// Waiting and resuming allocate nothing; starting allocates the coroutine frame and nothing
// else; stopping frees it. This file counts every allocation of the test binary (run it in the
// sanitizer build too: a frame left behind is a leak there).
#include <doctest/doctest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "SequenceFixture.h"

namespace {
std::int64_t allocations = 0;      // calls of operator new so far
std::int64_t liveAllocations = 0;  // ... not yet deleted
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    ++liveAllocations;
    if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    if (memory == nullptr) return;
    --liveAllocations;
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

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
    const std::int64_t before = allocations;
    fx.Frames(120);
    const std::int64_t made = allocations - before;
    CHECK(made == 0);
    CHECK(fx.probe.ticks >= 200 * 40);  // a round of nextFrame + 0.02 s + endOfFrame is 3 frames
}

TEST_CASE("starting and stopping many sequences allocates only their frames and frees them all") {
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
    const std::int64_t liveBefore = liveAllocations;
    const std::int64_t before = allocations;
    constexpr int kRounds = 20;
    for (int r = 0; r < kRounds; ++r) round();
    const std::int64_t made = allocations - before;
    const std::int64_t stillLive = liveAllocations - liveBefore;
    CHECK(made == kRounds * kPerRound);  // one coroutine frame per sequence, nothing else
    CHECK(stillLive == 0);               // and every one of them freed
    CHECK(fx.sequences().runningCount() == 0);
}

TEST_CASE("sequences that end and start successors inside the step do not grow memory") {
    SequenceFixture fx;
    fx.Frame();
    constexpr int kRelays = 100;
    for (int i = 0; i < kRelays; ++i) fx.sequences().Start(fx.probe, Relay(fx.probe));
    fx.Frames(5);
    const std::int64_t liveBefore = liveAllocations;
    const std::int64_t before = allocations;
    constexpr int kFrames = 60;
    fx.Frames(kFrames);
    const std::int64_t made = allocations - before;
    const std::int64_t stillLive = liveAllocations - liveBefore;
    CHECK(made == kFrames * kRelays);  // each successor's frame
    CHECK(stillLive == 0);
    CHECK(fx.sequences().runningCount() == kRelays);
}
