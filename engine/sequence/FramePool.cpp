#include "engine/sequence/detail/FramePool.h"

#include <array>
#include <new>

namespace {

constexpr std::size_t ClassBytes = 64;         // frames are rounded up to this
constexpr std::size_t ClassCount = 32;         // classes up to 2 KB; larger frames go to the heap
constexpr std::size_t BlockBytes = 8192;       // a block holds at least this much...
constexpr std::size_t FramesPerBlockMin = 16;  // ...and at least this many frames

struct FreeFrame {
    FreeFrame* next;
};

struct Pool {
    std::array<FreeFrame*, ClassCount> free{};
    std::size_t blocks = 0;
    std::size_t inUse = 0;
};

// NOTE: made on first use and never destroyed, so frames freed by static destructors at exit
// still find their pool.
Pool& ThePool() {
    static Pool* pool = new Pool();
    return *pool;
}

std::size_t ClassOf(std::size_t sizeBytes) { return (sizeBytes + ClassBytes - 1) / ClassBytes - 1; }

void Grow(Pool& pool, std::size_t classIndex) {
    const std::size_t frameBytes = (classIndex + 1) * ClassBytes;
    std::size_t count = BlockBytes / frameBytes;
    if (count < FramesPerBlockMin) count = FramesPerBlockMin;
    auto* block = static_cast<unsigned char*>(::operator new(frameBytes* count));
    ++pool.blocks;
    for (std::size_t i = count; i-- > 0;) {
        auto* frame = reinterpret_cast<FreeFrame*>(block + i * frameBytes);
        frame->next = pool.free[classIndex];
        pool.free[classIndex] = frame;
    }
}

}  // namespace

void* detail::AllocateSequenceFrame(std::size_t sizeBytes) {
    if (sizeBytes == 0) sizeBytes = 1;
    const std::size_t classIndex = ClassOf(sizeBytes);
    if (classIndex >= ClassCount) return ::operator new(sizeBytes);
    Pool& pool = ThePool();
    if (pool.free[classIndex] == nullptr) Grow(pool, classIndex);
    FreeFrame* frame = pool.free[classIndex];
    pool.free[classIndex] = frame->next;
    ++pool.inUse;
    return frame;
}

void detail::FreeSequenceFrame(void* frame, std::size_t sizeBytes) noexcept {
    if (frame == nullptr) return;
    if (sizeBytes == 0) sizeBytes = 1;
    const std::size_t classIndex = ClassOf(sizeBytes);
    if (classIndex >= ClassCount) {
        ::operator delete(frame);
        return;
    }
    Pool& pool = ThePool();
    auto* freed = static_cast<FreeFrame*>(frame);
    freed->next = pool.free[classIndex];
    pool.free[classIndex] = freed;
    --pool.inUse;
}

detail::SequenceFramePoolStats detail::SequenceFramePoolState() {
    const Pool& pool = ThePool();
    return {pool.blocks, pool.inUse};
}
