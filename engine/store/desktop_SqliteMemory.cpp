/*
 * Gives SQLite an allocator that carves power-of-two blocks from one fixed arena and falls back to
 * the heap. UseOwnMemory registers the functions with SQLite, which from then on calls them for
 * its memory. A small word before each block records its size class or the heap's mark, and
 * freeing, sizing and resizing all rely on it. The arena's fill level, free lists and fallback
 * count are shared and change only under its mutex.
 */
#include "engine/store/detail/desktop_SqliteMemory.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace sqlite_save {
namespace {

// 4 MiB of address space: the save's pages, its statements and the WAL's bookkeeping take a few
// hundred kilobytes; untouched pages of the arena never become resident.
constexpr std::size_t ArenaBytes = 4u << 20;
constexpr int SmallestShift = 4;  // 16-byte blocks
constexpr int LargestShift = 20;  // 1 MiB blocks; larger requests go to the heap
constexpr int ClassCount = LargestShift - SmallestShift + 1;
constexpr std::size_t HeaderBytes = 16;  // before each block: its class, or the heap's mark
// Cannot be mistaken for a size class, since those run from 0 to 16.
constexpr std::size_t HeapMark = ~std::size_t{0};

struct FreeBlock {
    FreeBlock* next;
};

struct Arena {
    alignas(16) unsigned char bytes[ArenaBytes];
    std::size_t used = 0;
    FreeBlock* freeLists[ClassCount] = {};
    std::size_t heapFallbacks = 0;
    std::mutex mutex;
};

Arena& TheArena() {
    static Arena arena;  // zero-initialised static storage: no page is touched until used
    return arena;
}

// Rounds up to the next power of two: 100 bytes gives shift 7, so class 3 and a 128-byte block.
// Anything up to 16 bytes is class 0.
int ClassOf(std::size_t bytes) {
    int shift = SmallestShift;
    while ((std::size_t{1} << shift) < bytes) ++shift;
    return shift - SmallestShift;
}

std::size_t& HeaderOf(void* block) { return *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(block) - HeaderBytes); }

void* Allocate(int bytes) {
    if (bytes <= 0) return nullptr;
    const auto wanted = static_cast<std::size_t>(bytes);
    Arena& arena = TheArena();
    if (wanted <= (std::size_t{1} << LargestShift)) {
        const int sizeClass = ClassOf(wanted);
        const std::size_t blockBytes = std::size_t{1} << (sizeClass + SmallestShift);
        std::lock_guard<std::mutex> lock(arena.mutex);
        if (FreeBlock* reused = arena.freeLists[sizeClass]) {
            arena.freeLists[sizeClass] = reused->next;
            // The header still holds the right class, because the free-list link overwrites only
            // the block itself.
            return reused;
        }
        // A 100-byte request takes 144 bytes here, header included. The fill level never goes back
        // down; freed blocks return only through their class's list.
        if (arena.used + HeaderBytes + blockBytes <= ArenaBytes) {
            void* block = arena.bytes + arena.used + HeaderBytes;
            arena.used += HeaderBytes + blockBytes;
            HeaderOf(block) = static_cast<std::size_t>(sizeClass);
            return block;
        }
        // Requests above 1 MiB skip this branch and are not counted.
        ++arena.heapFallbacks;
    }
    // Too large, or the arena is full: the heap. Its block holds the size asked for, then the
    // heap's mark where an arena block's class would be.
    auto* raw = static_cast<unsigned char*>(std::malloc(HeaderBytes + sizeof(std::size_t) + wanted));
    if (raw == nullptr) return nullptr;
    void* block = raw + HeaderBytes + sizeof(std::size_t);
    HeaderOf(block) = HeapMark;
    std::memcpy(raw, &wanted, sizeof wanted);
    return block;
}

bool FromHeap(void* block) { return HeaderOf(block) == HeapMark; }

unsigned char* HeapStart(void* block) { return static_cast<unsigned char*>(block) - HeaderBytes - sizeof(std::size_t); }

int SizeOf(void* block) {
    if (block == nullptr) return 0;
    if (FromHeap(block)) {
        std::size_t wanted = 0;
        std::memcpy(&wanted, HeapStart(block), sizeof wanted);
        return static_cast<int>(wanted);
    }
    // The whole block's size, not the size asked for: 128 for a 100-byte request, matching
    // Roundup.
    return static_cast<int>(std::size_t{1} << (HeaderOf(block) + SmallestShift));
}

void Free(void* block) {
    if (block == nullptr) return;
    if (FromHeap(block)) {
        std::free(HeapStart(block));
        return;
    }
    Arena& arena = TheArena();
    std::lock_guard<std::mutex> lock(arena.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    const std::size_t sizeClass = HeaderOf(block);
    freed->next = arena.freeLists[sizeClass];
    arena.freeLists[sizeClass] = freed;
}

void* Reallocate(void* block, int bytes) {
    if (block == nullptr) return Allocate(bytes);
    // A 128-byte arena block grows from 100 to 120 bytes in place, while 129 moves it. Heap blocks
    // move even when shrinking.
    if (bytes <= SizeOf(block) && !FromHeap(block)) return block;
    void* moved = Allocate(bytes);
    // The old block stays valid and still belongs to the caller.
    if (moved == nullptr) return nullptr;
    const int kept = SizeOf(block) < bytes ? SizeOf(block) : bytes;
    std::memcpy(moved, block, static_cast<std::size_t>(kept));
    Free(block);
    return moved;
}

int Roundup(int bytes) {
    if (bytes <= 0) return 0;
    if (static_cast<std::size_t>(bytes) > (std::size_t{1} << LargestShift)) return bytes;
    return static_cast<int>(std::size_t{1} << (ClassOf(static_cast<std::size_t>(bytes)) + SmallestShift));
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

}  // namespace

bool UseOwnMemory() {
    // Runs once; later calls return the first result. SQLite refuses this setting once it is
    // initialised.
    static const bool used = [] {
        static const sqlite3_mem_methods methods{Allocate, Free, Reallocate, SizeOf, Roundup, Init, Shutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return used;
}

ArenaUse OwnMemoryUse() {
    Arena& arena = TheArena();
    std::lock_guard<std::mutex> lock(arena.mutex);
    return {arena.used, arena.heapFallbacks};
}

}  // namespace sqlite_save
