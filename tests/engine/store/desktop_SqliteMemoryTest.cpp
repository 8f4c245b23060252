// SQLite on its own memory: once the save has been written a few times, a commit makes no heap
// call at all (this program counts every call of the malloc family: it links
// bench/game/HeapCounter.cpp), and the arena behaves as a heap should.
#include <doctest/doctest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "TempDir.h"
#include "bench/game/HeapCounter.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/detail/desktop_SqliteMemory.h"

TEST_CASE("commits of a save in play make no heap call") {
    TempDir dir;
    Log log;
    log.SetEcho(false);
    {
        auto store = KeyValueStore::OpenFile(dir / "save.db", log);
        REQUIRE(store != nullptr);
        REQUIRE(sqlite_save::UseOwnMemory());
        const std::string keys[] = {"gold", "stack_1", "stack_2", "parts"};
        for (const std::string& key : keys) store->SetInt(key, 0);
        // The first commits fill the page cache and the arena's lists.
        for (int i = 0; i < 50; ++i) {
            store->SetInt(keys[i % 4], i);
            REQUIRE(store->Commit() == CommitResult::Committed);
        }
        const HeapCount before = CountHeap();
        for (int i = 0; i < 2000; ++i) {  // past a checkpoint of the WAL (every 1,000 pages)
            store->SetInt(keys[i % 4], 1000 + i);
            store->SetInt(keys[(i + 1) % 4], 2000 + i);
            REQUIRE(store->Commit() == CommitResult::Committed);
        }
        const HeapCount made = CountHeap() - before;
        CHECK(made.calls == 0);
        CHECK(sqlite_save::OwnMemoryUse().heapFallbacks == 0);
        CHECK(sqlite_save::OwnMemoryUse().arenaBytes > 0);
    }
    // What was committed is what is read back.
    auto reopened = KeyValueStore::OpenFile(dir / "save.db", log);
    REQUIRE(reopened != nullptr);
    CHECK(reopened->GetInt("gold") == 2000 + 1999);  // the last commit wrote it second
    CHECK(reopened->GetInt("stack_1") == 1000 + 1997);
}

TEST_CASE("the arena: sizes rounded up, contents kept when a block grows, freed blocks handed out again") {
    REQUIRE(sqlite_save::UseOwnMemory());
    const HeapCount before = CountHeap();
    void* small = sqlite3_malloc(100);
    REQUIRE(small != nullptr);
    CHECK(sqlite3_msize(small) >= 100);
    std::memset(small, 7, 100);
    void* grown = sqlite3_realloc(small, 5000);
    REQUIRE(grown != nullptr);
    CHECK(sqlite3_msize(grown) >= 5000);
    CHECK(static_cast<unsigned char*>(grown)[99] == 7);
    sqlite3_free(grown);
    void* again = sqlite3_malloc(5000);
    CHECK(again == grown);  // the same size class: the block just freed
    sqlite3_free(again);
    CHECK((CountHeap() - before).calls == 0);

    // Beyond the largest block: the heap, and still a block that works.
    void* large = sqlite3_malloc(3 << 20);
    REQUIRE(large != nullptr);
    CHECK(sqlite3_msize(large) == (3 << 20));
    static_cast<unsigned char*>(large)[(3 << 20) - 1] = 1;
    sqlite3_free(large);
    CHECK((CountHeap() - before).calls == 2);
}
