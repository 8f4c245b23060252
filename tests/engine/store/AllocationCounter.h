#pragma once
// Counts calls of the global operator new in this test binary (AllocationCounter.cpp replaces it).
//
//   AllocationCounter count;
//   store->GetInt("coins");
//   CHECK(count.Allocations() == 0);
#include <cstdint>

std::int64_t AllocationsSoFar();

class AllocationCounter {
public:
    AllocationCounter() : start_(AllocationsSoFar()) {}
    std::int64_t Allocations() const { return AllocationsSoFar() - start_; }

private:
    std::int64_t start_;
};
