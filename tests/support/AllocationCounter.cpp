#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed atomics: a sound device's or a driver's thread may allocate beside the test's.
std::atomic<std::int64_t> allocations{0};
std::atomic<std::int64_t> frees{0};

void* Allocate(std::size_t sizeBytes) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(sizeBytes == 0 ? 1 : sizeBytes);
}
void* AllocateAligned(std::size_t sizeBytes, std::align_val_t alignment) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(alignment) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(alignment);
    void* memory = nullptr;
    return posix_memalign(&memory, align, sizeBytes == 0 ? 1 : sizeBytes) == 0 ? memory : nullptr;
}
void Free(void* memory) noexcept {
    if (memory == nullptr) return;
    frees.fetch_add(1, std::memory_order_relaxed);
    std::free(memory);
}
}  // namespace

std::int64_t AllocationsSoFar() { return allocations.load(std::memory_order_relaxed); }
std::int64_t LiveAllocations() { return AllocationsSoFar() - frees.load(std::memory_order_relaxed); }

// NOTE: every form that pairs with a replaced delete is replaced, nothrow, array and aligned ones
// too. Under the sanitizers a block from the sanitizer's own operator new freed by this file's
// delete (or the other way round) would read as a mismatch; and the GL driver's shader compiler
// allocates with the nothrow form. All of them go through malloc and free, which the sanitizer
// still watches.
void* operator new(std::size_t sizeBytes) {
    if (void* memory = Allocate(sizeBytes)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t sizeBytes) { return operator new(sizeBytes); }
void* operator new(std::size_t sizeBytes, const std::nothrow_t&) noexcept { return Allocate(sizeBytes); }
void* operator new[](std::size_t sizeBytes, const std::nothrow_t&) noexcept { return Allocate(sizeBytes); }
void* operator new(std::size_t sizeBytes, std::align_val_t alignment) {
    if (void* memory = AllocateAligned(sizeBytes, alignment)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t sizeBytes, std::align_val_t alignment) { return operator new(sizeBytes, alignment); }
void* operator new(std::size_t sizeBytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(sizeBytes, alignment);
}
void* operator new[](std::size_t sizeBytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(sizeBytes, alignment);
}

// NOTE: not inlined, or GCC pairs an inlined new with the free inside and warns of a mismatch.
[[gnu::noinline]] void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Free(memory); }
