#pragma once
// Where the coroutine frames of sequences live. Sequence::promise_type's own operator new and
// delete come here, so starting a sequence in a steady frame takes a frame that an ended one
// gave back instead of asking the heap.
//
// Frames are sorted by size into classes 64 bytes apart; each class keeps a free list and grows
// a whole block of frames at a time, the first time it runs dry. Blocks are never given back:
// the pool holds as many frames of each size as were ever alive at once. Frames larger than the
// biggest class come from the heap directly.
//
// NOTE: one pool for the process, used from the main thread only, as sequences are.
#include <cstddef>

namespace detail {

void* AllocateSequenceFrame(std::size_t sizeBytes);
void FreeSequenceFrame(void* frame, std::size_t sizeBytes) noexcept;

// What the pool holds, for tests and benchmarks.
struct SequenceFramePoolStats {
    std::size_t blocks = 0;       // blocks taken from the heap so far
    std::size_t framesInUse = 0;  // frames handed out and not given back
};
SequenceFramePoolStats SequenceFramePoolState();

}  // namespace detail
