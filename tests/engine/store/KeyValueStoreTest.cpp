// KeyValueStore on the memory backend and on backends injected through KeyValueBackend.
#include <doctest/doctest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/AllocationCounter.h"

namespace {

// What a backend was asked to do; shared with the test because the store owns the backend.
struct Recorded {
    struct Change {
        std::string key;
        int value;
        bool erased;
        bool operator==(const Change&) const = default;
    };
    std::vector<KeyValueEntry> initial;       // handed over by LoadAll
    std::vector<std::vector<Change>> writes;  // one element per Write call, successful or not
    std::vector<std::vector<Change>> saved;   // the successful ones
    bool failing = false;                     // Write fails ("disk full") while set
};

class RecordingBackend final : public KeyValueBackend {
public:
    explicit RecordingBackend(Recorded& r) : r_(r) {}
    std::vector<KeyValueEntry> LoadAll() override { return r_.initial; }
    bool Write(std::span<const KeyValueChange> changes, std::string& error) override {
        std::vector<Recorded::Change> batch;
        for (const KeyValueChange& c : changes) {
            batch.push_back({std::string(c.key), c.erased ? 0 : c.value, c.erased});
        }
        r_.writes.push_back(batch);
        if (r_.failing) {
            error = "test disk: database or disk is full";
            return false;
        }
        r_.saved.push_back(std::move(batch));
        return true;
    }

private:
    Recorded& r_;
};

std::unique_ptr<KeyValueStore> OpenRecording(Recorded& r, Log& log) {
    return KeyValueStore::Open(std::make_unique<RecordingBackend>(r), log);
}

Log QuietLog() {
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    return log;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST_CASE("GetInt returns the default and never creates the key") {
    auto store = KeyValueStore::OpenMemory();
    CHECK(store->GetInt("coins") == 0);
    CHECK(store->GetInt("coins", 42) == 42);
    CHECK(store->GetInt("coins", -7) == -7);
    CHECK_FALSE(store->HasKey("coins"));
    CHECK_FALSE(store->hasPendingChanges());
    CHECK(store->Commit() == CommitResult::NothingToCommit);
}

TEST_CASE("SetInt, HasKey and DeleteKey: a write is seen by the next read at once") {
    auto store = KeyValueStore::OpenMemory();
    store->SetInt("coins", 5);
    CHECK(store->HasKey("coins"));
    CHECK(store->GetInt("coins", 99) == 5);
    store->SetInt("coins", 6);
    CHECK(store->GetInt("coins") == 6);
    CHECK(store->hasPendingChanges());

    store->DeleteKey("coins");
    CHECK_FALSE(store->HasKey("coins"));
    CHECK(store->GetInt("coins", 99) == 99);
    store->DeleteKey("coins");      // deleting twice is harmless
    store->DeleteKey("never-set");  // so is deleting what was never there
    CHECK_FALSE(store->HasKey("never-set"));

    store->SetInt("coins", 7);  // set again after a delete
    CHECK(store->HasKey("coins"));
    CHECK(store->GetInt("coins") == 7);

    CHECK(store->Commit() == CommitResult::Committed);
    CHECK_FALSE(store->hasPendingChanges());
    CHECK(store->Commit() == CommitResult::NothingToCommit);
    CHECK(store->GetInt("coins") == 7);  // reads after commit are unchanged
}

TEST_CASE("keys and values at the edges") {
    auto store = KeyValueStore::OpenMemory();
    const std::string withNul("a\0b", 3);
    store->SetInt("", 1);
    store->SetInt("монеты 🪙 コイン", 2);
    store->SetInt(withNul, 3);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    CHECK(store->HasKey(""));
    CHECK(store->GetInt("") == 1);
    CHECK(store->GetInt("монеты 🪙 コイン") == 2);
    CHECK(store->GetInt(withNul) == 3);
    CHECK_FALSE(store->HasKey("a"));  // "a\0b" is its own key, not "a"
    CHECK(store->GetInt("min") == INT_MIN);
    CHECK(store->GetInt("max") == INT_MAX);
    CHECK(store->GetInt("missing", INT_MIN) == INT_MIN);
}

TEST_CASE("the memory backend keeps nothing") {
    auto first = KeyValueStore::OpenMemory();
    first->SetInt("coins", 5);
    CHECK(first->Commit() == CommitResult::Committed);
    auto second = KeyValueStore::OpenMemory();
    CHECK_FALSE(second->HasKey("coins"));
}

TEST_CASE("a store starts with what its backend loads") {
    Log log = QuietLog();
    Recorded r;
    r.initial = {{"coins", 12}, {"", -1}, {"level", INT_MAX}};
    auto store = OpenRecording(r, log);
    CHECK(store->GetInt("coins") == 12);
    CHECK(store->GetInt("", 5) == -1);
    CHECK(store->GetInt("level") == INT_MAX);
    CHECK_FALSE(store->hasPendingChanges());
    CHECK(store->Commit() == CommitResult::NothingToCommit);
    CHECK(r.writes.empty());
}

TEST_CASE("Commit hands every change since the last commit to the backend in one Write") {
    Log log = QuietLog();
    Recorded r;
    r.initial = {{"old", 1}, {"gone", 2}};
    auto store = OpenRecording(r, log);

    CHECK(store->Commit() == CommitResult::NothingToCommit);
    CHECK(r.writes.empty());  // nothing changed: the backend is not even asked

    store->SetInt("coins", 1);
    store->SetInt("coins", 2);  // the same key twice: written once, last value
    store->SetInt("level", 3);
    store->DeleteKey("gone");
    store->SetInt("old", 1);  // same value as saved: nothing to write
    store->SetInt("temp", 9);
    store->DeleteKey("temp");  // set then deleted before any commit: written as a delete
    CHECK(store->Commit() == CommitResult::Committed);
    REQUIRE(r.writes.size() == 1);
    const std::vector<Recorded::Change> expected = {
        {"coins", 2, false}, {"level", 3, false}, {"gone", 0, true}, {"temp", 0, true}};
    CHECK(r.writes[0] == expected);

    CHECK(store->Commit() == CommitResult::NothingToCommit);
    CHECK(r.writes.size() == 1);

    store->SetInt("level", 4);
    CHECK(store->Commit() == CommitResult::Committed);
    REQUIRE(r.writes.size() == 2);
    CHECK(r.writes[1] == std::vector<Recorded::Change>{{"level", 4, false}});
    CHECK(log.lines().empty());
}

TEST_CASE("a failing backend: values stay in memory, one log line, retries write everything") {
    Log log = QuietLog();
    Recorded r;
    auto store = OpenRecording(r, log);
    store->SetInt("coins", 1);
    CHECK(store->Commit() == CommitResult::Committed);

    r.failing = true;  // the disk turns read-only / full
    for (int frame = 1; frame <= 100; ++frame) {
        store->SetInt("frame", frame);
        if (frame == 50) store->SetInt("coins", 2);
        if (frame == 60) store->DeleteKey("coins");
        CHECK(store->Commit() == CommitResult::Failed);
        CHECK(store->GetInt("frame") == frame);  // reads still see the writes
    }
    CHECK_FALSE(store->HasKey("coins"));
    CHECK(store->hasPendingChanges());
    CHECK(r.writes.size() == 101);     // it kept trying, every frame
    REQUIRE(log.lines().size() == 1);  // ... but said so once
    CHECK(log.lines()[0].level == Log::Level::Error);
    CHECK(log.lines()[0].text ==
          "KeyValueStore: could not save (test disk: database or disk is full); the game keeps "
          "running on the values in memory and will keep trying to save");

    r.failing = false;  // the disk comes back
    CHECK(store->Commit() == CommitResult::Committed);
    REQUIRE(r.saved.size() == 2);
    // Everything pending since the last good commit, in one write, with the latest values.
    CHECK(r.saved[1] == std::vector<Recorded::Change>{{"frame", 100, false}, {"coins", 0, true}});
    CHECK_FALSE(store->hasPendingChanges());
    REQUIRE(log.lines().size() == 2);
    CHECK(log.lines()[1].level == Log::Level::Info);
    CHECK(log.lines()[1].text ==
          "KeyValueStore: saving works again; all pending changes are saved");

    // A later outage is reported again, once.
    r.failing = true;
    for (int frame = 101; frame <= 110; ++frame) {
        store->SetInt("frame", frame);
        CHECK(store->Commit() == CommitResult::Failed);
    }
    CHECK(log.lines().size() == 3);
}

TEST_CASE("steady-state frames allocate nothing") {
    Log log = QuietLog();
    Recorded r;
    r.initial = {{"player.progress.loaded.from.the.backend", 1}};
    auto store = OpenRecording(r, log);
    // Keys longer than the short-string buffer: a std::string made from one would allocate, so
    // any hidden conversion of a lookup key shows.
    const std::string coins = "player.progress.coins.collected.total";
    const std::string level = "player.progress.level.highest.reached";
    const char* missing = "never.set.key.that.is.rather.long.too";
    store->SetInt(coins, 1);  // creating a key allocates, once
    store->SetInt(level, 1);
    CHECK(store->Commit() == CommitResult::Committed);

    AllocationCounter count;
    int sum = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        sum += store->GetInt(coins);
        sum += store->GetInt(missing, 3);
        sum += store->GetInt("player.progress.loaded.from.the.backend");
        sum += store->HasKey(level) ? 1 : 0;
        sum += store->HasKey(missing) ? 1 : 0;
        store->SetInt(level, 1);    // existing key, same value
        store->DeleteKey(missing);  // nothing to delete
        if (store->Commit() != CommitResult::NothingToCommit) sum = -1;
    }
    CHECK(count.Allocations() == 0);
    CHECK(sum > 0);
    CHECK(r.writes.size() == 1);

    AllocationCounter setting;
    for (int frame = 0; frame < 1000; ++frame)
        store->SetInt(coins, frame);  // existing key, changed
    CHECK(setting.Allocations() == 0);
}

TEST_CASE("the store's own commit bookkeeping allocates nothing once warmed") {
    auto store = KeyValueStore::OpenMemory();  // a backend that does not allocate
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i)
        keys.push_back("some.fairly.long.key.number." + std::to_string(i));
    for (const std::string& k : keys) store->SetInt(k, 0);
    CHECK(store->Commit() == CommitResult::Committed);  // warms the dirty list and change buffer

    AllocationCounter count;
    for (int frame = 1; frame <= 100; ++frame) {
        for (const std::string& k : keys) store->SetInt(k, frame);
        store->DeleteKey(keys[0]);
        store->SetInt(keys[0], frame);  // set again after delete: the entry is reused
        CHECK(store->Commit() == CommitResult::Committed);
    }
    CHECK(count.Allocations() == 0);
}

TEST_CASE("DefaultSavePath follows XDG_DATA_HOME, else ~/.local/share") {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
        CHECK(KeyValueStore::DefaultSavePath() == "/data/home/scrapworks/save.db");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/home/");
        CHECK(KeyValueStore::DefaultSavePath() == "/data/home/scrapworks/save.db");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/player");
        CHECK(KeyValueStore::DefaultSavePath() == "/home/player/.local/share/scrapworks/save.db");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "");  // empty: unset
        ScopedEnv home("HOME", "/home/player");
        CHECK(KeyValueStore::DefaultSavePath() == "/home/player/.local/share/scrapworks/save.db");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");  // relative: invalid under the XDG base-directory rules
        ScopedEnv home("HOME", "/home/player");
        CHECK(KeyValueStore::DefaultSavePath() == "/home/player/.local/share/scrapworks/save.db");
    }
}
