#pragma once
// Counts the calls of the global operator new (every form) in the test binary that links the
// allocation counter (tests/support/CMakeLists.txt: `LIBS allocation_counter`). The game's own
// allocations are what it sees; the C library's malloc and what other libraries ask of it (SQLite,
// the GL driver's malloc) are not counted. To count every heap call, malloc included, a program
// links bench/game/HeapCounter.cpp instead.
//
//   AllocationCounter count;
//   store->GetInt("coins");
//   CHECK(count.Allocations() == 0);
//
// or, around a stretch of frames:
//
//   const std::int64_t before = AllocationsSoFar();
//   RunFrames(120);
//   CHECK(AllocationsSoFar() - before == 0);
#include <cstdint>

// Calls of operator new so far in this process.
std::int64_t AllocationsSoFar();
// Blocks from operator new not yet given back to operator delete.
std::int64_t LiveAllocations();

class AllocationCounter {
public:
    AllocationCounter() : start_(AllocationsSoFar()) {}
    // Calls of operator new since this counter was made.
    std::int64_t Allocations() const { return AllocationsSoFar() - start_; }

private:
    std::int64_t start_;
};
