#include "bench/game/HeapCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t allocationCount = 0;
}

std::size_t HeapAllocations() { return allocationCount; }

// NOTE: every form that pairs with the plain delete is replaced, nothrow and array ones too, so
// that under the sanitizers nothing allocated by their runtime is freed here by mistake.
void* operator new(std::size_t sizeBytes) {
    ++allocationCount;
    if (void* memory = std::malloc(sizeBytes == 0 ? 1 : sizeBytes)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t sizeBytes, const std::nothrow_t&) noexcept {
    ++allocationCount;
    return std::malloc(sizeBytes == 0 ? 1 : sizeBytes);
}
void* operator new[](std::size_t sizeBytes) { return operator new(sizeBytes); }
void* operator new[](std::size_t sizeBytes, const std::nothrow_t& tag) noexcept { return operator new(sizeBytes, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
