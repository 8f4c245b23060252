#include "bench/game/HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has this entry point; gcc ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {
// Relaxed atomics: a sound device's thread may allocate beside the game's.
std::atomic<std::size_t> allocationCount{0};
std::atomic<std::size_t> freeCount{0};

void CountAllocation() { allocationCount.fetch_add(1, std::memory_order_relaxed); }
void CountFree(const void* memory) {
    if (memory != nullptr) freeCount.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

HeapCount CountHeap() {
    const std::size_t allocations = allocationCount.load(std::memory_order_relaxed);
    return {allocations, allocations + freeCount.load(std::memory_order_relaxed)};
}

std::size_t HeapAllocations() { return CountHeap().allocations; }

#if defined(__SANITIZE_ADDRESS__)
namespace {
void OnMalloc(const volatile void*, std::size_t) { CountAllocation(); }
void OnFree(const volatile void* memory) { CountFree(const_cast<const void*>(memory)); }
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
// The C library's own entry points, under the names it exports them by.
extern "C" {
void* __libc_malloc(std::size_t sizeBytes);
void* __libc_calloc(std::size_t count, std::size_t sizeBytes);
void* __libc_realloc(void* memory, std::size_t sizeBytes);
void* __libc_memalign(std::size_t alignment, std::size_t sizeBytes);
void __libc_free(void* memory);

void* malloc(std::size_t sizeBytes) {
    CountAllocation();
    return __libc_malloc(sizeBytes);
}
void* calloc(std::size_t count, std::size_t sizeBytes) {
    CountAllocation();
    return __libc_calloc(count, sizeBytes);
}
void* realloc(void* memory, std::size_t sizeBytes) {
    CountAllocation();
    return __libc_realloc(memory, sizeBytes);
}
void free(void* memory) {
    CountFree(memory);
    __libc_free(memory);
}
void* memalign(std::size_t alignment, std::size_t sizeBytes) {
    CountAllocation();
    return __libc_memalign(alignment, sizeBytes);
}
void* aligned_alloc(std::size_t alignment, std::size_t sizeBytes) { return memalign(alignment, sizeBytes); }
int posix_memalign(void** out, std::size_t alignment, std::size_t sizeBytes) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    void* memory = memalign(alignment, sizeBytes);
    if (memory == nullptr) return 12;  // ENOMEM
    *out = memory;
    return 0;
}
}
#endif

// NOTE: every form that pairs with the plain delete is replaced, nothrow and array ones too, so
// that under the sanitizers nothing allocated by their runtime is freed here by mistake. They
// are counted where they reach malloc and free.
void* operator new(std::size_t sizeBytes) {
    if (void* memory = std::malloc(sizeBytes == 0 ? 1 : sizeBytes)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t sizeBytes, const std::nothrow_t&) noexcept { return std::malloc(sizeBytes == 0 ? 1 : sizeBytes); }
void* operator new[](std::size_t sizeBytes) { return operator new(sizeBytes); }
void* operator new[](std::size_t sizeBytes, const std::nothrow_t& tag) noexcept { return operator new(sizeBytes, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
