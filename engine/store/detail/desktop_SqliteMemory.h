#pragma once
// Internal to engine_store: SQLite's own memory. SQLite is given an arena of its own (a fixed
// block, reserved up front and made resident only as it is used) with blocks in power-of-two
// sizes that go back to per-size lists when freed and are handed out again, so that once the save
// has been written a few times its commits ask the C library's heap for nothing. A request the
// arena has no room for goes to the heap.
//
//   sqlite_save::UseOwnMemory();   // once, before SQLite is first used (later calls do nothing)
#include <cstddef>

namespace sqlite_save {

// True when SQLite takes its memory from the arena (false when SQLite was already in use, and
// keeps the C library's heap).
bool UseOwnMemory();

struct ArenaUse {
    std::size_t arenaBytes = 0;     // handed out from the arena so far (its high-water mark)
    std::size_t heapFallbacks = 0;  // requests the arena had no room for
};
ArenaUse OwnMemoryUse();

}  // namespace sqlite_save
