// KeyValueStore on the SQLite save: persistence, transactions, corrupt saves, failing disks.
#include <doctest/doctest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/AllocationCounter.h"

namespace fs = std::filesystem;

namespace {

// Echo is off and capture on, so tests read what was logged through lines() and can count it. The
// log is declared before the store in these tests because the store still writes to it from
// Commit, so it has to outlive the store.
Log QuietLog() {
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    return log;
}

// Reads the whole file in binary mode, so NUL bytes and line ends come through unchanged. A file
// that cannot be opened gives an empty string, so comparing the result with known non-empty bytes
// also proves that the file exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in place before
// the caller opens the path as a save.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Pseudo-random bytes that depend only on seed and size. Tests call it again with the same
// arguments to get the expected content instead of keeping a copy.
std::string Garbage(unsigned seed, std::size_t size) {
    std::string bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1u;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on each run with
        // 32-bit unsigned. The top byte is taken because the low bits of such a generator repeat
        // after very few steps.
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The save file as another program sees it: a separate SQLite connection.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        // The create flag lets a test build a damaged or foreign database at a path where there is
        // no file yet.
        REQUIRE(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) == SQLITE_OK);
        // This side waits up to two seconds for a lock, so a short overlap with the store's own
        // connection does not fail the test.
        sqlite3_busy_timeout(db_, 2000);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Returns SQLite's result code instead of requiring success, because some tests expect the
    // statement to be refused. Extended codes are not switched on, so each kind of constraint
    // failure comes back as plain SQLITE_CONSTRAINT.
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // The saved value of `key`, if any.
    std::optional<long long> Value(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        REQUIRE(sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &s,
                                   nullptr) == SQLITE_OK);
        // The key is bound with its length, not spliced into the SQL, so quotes or NUL bytes in it
        // would not change the query.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<long long> v;
        if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int64(s, 0);
        // Finalizing ends the read, so this connection keeps no read lock that could get in the
        // way of the store's next commit.
        sqlite3_finalize(s);
        return v;
    }
    // An aggregate without GROUP BY gives one row even for an empty table, so a missing row here
    // is an error and not a count of zero.
    long long Count() {
        sqlite3_stmt* s = nullptr;
        REQUIRE(sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs", -1, &s, nullptr) ==
                SQLITE_OK);
        REQUIRE(sqlite3_step(s) == SQLITE_ROW);
        const long long n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

// Makes every file write of this process fail (EFBIG), as a full disk does, until destroyed.
// Works as root, unlike chmod.
class FullDisk {
public:
    FullDisk() {
        // The signal has to be ignored before the limit drops. A write past the limit raises
        // SIGXFSZ, whose default action ends the process; when it is ignored, the write returns an
        // error that SQLite can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit none = old_;
        // Only the soft limit goes to zero. The hard limit keeps its old value, which lets the
        // destructor raise the soft one again without root.
        none.rlim_cur = 0;
        ok_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~FullDisk() {
        // The limit comes back before the signal handler, so there is no moment when a write could
        // still hit the limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // False if the limit could not be set. The caller copies this out and checks it after the
    // object is gone, because a result then would say nothing about a full disk.
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

}  // namespace

TEST_CASE("a new save is created with its folders, and survives close and reopen") {
    TempDir dir;
    const std::string path = dir / "deep/er/save.db";
    Log log = QuietLog();
    {
        auto store = KeyValueStore::OpenFile(path, log);
        CHECK(fs::exists(path));
        CHECK_FALSE(store->HasKey("coins"));
        CHECK(store->GetInt("coins", 3) == 3);  // get-with-default never creates ...
        store->SetInt("coins", 10);
        store->SetInt("level", 2);
        store->SetInt("doomed", 1);
        CHECK(store->Commit() == CommitResult::Committed);
        // The key was committed first, so this delete has to remove a row from the file and not
        // just cancel a pending write.
        store->DeleteKey("doomed");
        store->SetInt("level", 3);
        CHECK(store->Commit() == CommitResult::Committed);
    }
    {
        auto store = KeyValueStore::OpenFile(path, log);
        CHECK(store->GetInt("coins") == 10);
        CHECK(store->GetInt("level") == 3);
        CHECK_FALSE(store->HasKey("doomed"));  // the delete persisted
        CHECK_FALSE(store->hasPendingChanges());
    }
    RawDb raw(path);
    CHECK(raw.Count() == 2);  // ... and nothing was created by the GetInt
    CHECK_FALSE(raw.Value("doomed"));
    CHECK(log.lines().empty());
}

TEST_CASE("uncommitted writes are not on disk") {
    TempDir dir;
    const std::string path = dir / "save.db";
    Log log = QuietLog();
    {
        auto store = KeyValueStore::OpenFile(path, log);
        store->SetInt("kept", 1);
        CHECK(store->Commit() == CommitResult::Committed);
        // From here on the changes are only pending: kept goes to 2, is deleted and comes back as
        // 4, while the file still says 1. The value 1 after reopening shows that destroying a
        // store does not commit.
        store->SetInt("kept", 2);
        store->SetInt("lost", 3);
        store->DeleteKey("kept");
        store->SetInt("kept", 4);
        {
            RawDb raw(path);  // meanwhile another reader sees only the commit
            CHECK(raw.Value("kept") == 1);
            CHECK_FALSE(raw.Value("lost"));
        }
        // destroyed without Commit
    }
    auto store = KeyValueStore::OpenFile(path, log);
    CHECK(store->GetInt("kept") == 1);
    CHECK_FALSE(store->HasKey("lost"));
}

TEST_CASE("keys and values at the edges survive the file") {
    TempDir dir;
    const std::string path = dir / "save.db";
    Log log = QuietLog();
    // The length is given explicitly because building from a plain C string would stop at the NUL
    // and leave just "a". That shorter key is stored too, with 4 against 3, so code that cuts keys
    // at a NUL would make the two collide.
    const std::string withNul("a\0b", 3);
    // If keys were pasted into the SQL text, this one would end the string and drop the table.
    // Bound as a parameter, it is ordinary data.
    const std::string quote = "'); DROP TABLE prefs; --";
    const std::string longKey(5000, 'k');
    // Bytes that are not valid UTF-8 have to come back unchanged. The space after the last escape
    // matters: a hex escape takes as many hex digits as follow, so a "b" directly behind it would
    // become part of the number.
    const std::string notUtf8 = "\xff\xfe\x80 bytes";
    {
        auto store = KeyValueStore::OpenFile(path, log);
        store->SetInt("", 1);
        store->SetInt("монеты 🪙 コイン", 2);
        store->SetInt(withNul, 3);
        store->SetInt("a", 4);
        store->SetInt(quote, 5);
        store->SetInt(longKey, 6);
        store->SetInt(notUtf8, 7);
        store->SetInt("min", INT_MIN);
        store->SetInt("max", INT_MAX);
        store->SetInt("zero", 0);
        CHECK(store->Commit() == CommitResult::Committed);
    }
    auto store = KeyValueStore::OpenFile(path, log);
    CHECK(store->HasKey(""));
    CHECK(store->GetInt("") == 1);
    CHECK(store->GetInt("монеты 🪙 コイン") == 2);
    CHECK(store->GetInt(withNul) == 3);
    CHECK(store->GetInt("a") == 4);
    CHECK(store->GetInt(quote) == 5);
    CHECK(store->GetInt(longKey) == 6);
    CHECK(store->GetInt(notUtf8) == 7);
    CHECK(store->GetInt("min") == INT_MIN);
    CHECK(store->GetInt("max") == INT_MAX);
    // GetInt could not tell a stored zero from a missing key, so the test asks HasKey.
    CHECK(store->HasKey("zero"));
    CHECK(log.lines().empty());
}

TEST_CASE("the file has the documented table") {
    TempDir dir;
    const std::string path = dir / "save.db";
    Log log = QuietLog();
    {
        auto store = KeyValueStore::OpenFile(path, log);
        store->SetInt("coins", 7);
        CHECK(store->Commit() == CommitResult::Committed);
    }
    RawDb raw(path);
    CHECK(raw.Value("coins") == 7);
    // key is the primary key and NOT NULL; value is NOT NULL.
    CHECK(raw.Exec("INSERT INTO prefs(key, value) VALUES('coins', 1)") == SQLITE_CONSTRAINT);
    // SQLite accepts NULL in a TEXT PRIMARY KEY unless the column also says NOT NULL, so this
    // checks a constraint that the primary key alone would not give.
    CHECK(raw.Exec("INSERT INTO prefs(key, value) VALUES(NULL, 1)") == SQLITE_CONSTRAINT);
    CHECK(raw.Exec("INSERT INTO prefs(key, value) VALUES('x', NULL)") == SQLITE_CONSTRAINT);
}

TEST_CASE("a commit is one transaction: all of it or none of it") {
    TempDir dir;
    const std::string path = dir / "save.db";
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    store->SetInt("before", 1);
    CHECK(store->Commit() == CommitResult::Committed);

    RawDb raw(path);
    // Another program makes one write in the middle of the next commit fail.
    REQUIRE(raw.Exec("CREATE TRIGGER poison BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
                     "BEGIN SELECT RAISE(ABORT, 'poisoned'); END") == SQLITE_OK);
    // The bad write sits between good ones: two sets and a delete are queued before it and one set
    // after it. A commit that wrote its changes one by one without a transaction would leave some
    // of them in the file.
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->DeleteKey("before");
    store->SetInt("poison", 3);
    store->SetInt("c", 4);
    CHECK(store->Commit() == CommitResult::Failed);
    // Nothing of the failed commit reached the file, not even the writes before the bad one.
    CHECK_FALSE(raw.Value("a"));
    CHECK_FALSE(raw.Value("b"));
    CHECK(raw.Value("before") == 1);
    // The single row is the one from the first commit: the delete was rolled back along with the
    // inserts.
    CHECK(raw.Count() == 1);
    REQUIRE(log.lines().size() == 1);
    CHECK(log.lines()[0].text.find("poisoned") != std::string::npos);
    CHECK(store->GetInt("a") == 1);  // memory still has it all

    REQUIRE(raw.Exec("DROP TRIGGER poison") == SQLITE_OK);
    // Nothing is set again before this call. The failed commit kept its changes pending, so one
    // more Commit is enough to write all five.
    CHECK(store->Commit() == CommitResult::Committed);
    CHECK(raw.Value("a") == 1);
    CHECK(raw.Value("b") == 2);
    CHECK(raw.Value("poison") == 3);
    CHECK(raw.Value("c") == 4);
    CHECK_FALSE(raw.Value("before"));
}

TEST_CASE("a commit with changes to existing keys: the store's code allocates nothing") {
    TempDir dir;
    const std::string path = dir / "save.db";
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    // At 37 characters the key does not fit the inline buffer of the common std::string
    // implementations, so copying it anywhere on the commit path would show up as an allocation.
    const std::string coins = "player.progress.coins.collected.total";
    store->SetInt(coins, 0);
    store->SetInt("level", 0);
    CHECK(store->Commit() == CommitResult::Committed);
    store->SetInt(coins, 1);
    CHECK(store->Commit() == CommitResult::Committed);

    // SQLite allocates with malloc, not operator new: what is counted here is our code.
    AllocationCounter count;
    // Problems are only counted inside the loop and checked after it, so that the test framework's
    // own work is not measured. The new keys and their first change were committed before counting
    // began, which leaves just updates of known keys.
    int failures = 0;
    for (int frame = 2; frame < 200; ++frame) {
        store->SetInt(coins, frame);
        if (store->GetInt("level") != 0) ++failures;
        if (store->Commit() != CommitResult::Committed) ++failures;
        // The second commit of the same frame has no changes left, so it has to say so instead of
        // running an empty transaction and reporting success.
        if (store->Commit() != CommitResult::NothingToCommit) ++failures;
    }
    CHECK(count.Allocations() == 0);
    CHECK(failures == 0);
}

TEST_CASE("a corrupt save is moved aside, a fresh one started, and that is logged once") {
    // The test body runs once for each SUBCASE, each time with a new folder. A subcase only puts a
    // bad file at the path and sets the expected reason; the checks after them are shared.
    TempDir dir;
    const std::string path = dir / "save.db";

    std::string reason;  // what the log line must say, in plain words
    SUBCASE("garbage bytes") {
        WriteFile(path, Garbage(1, 4096));
        reason = "it is not a save file";
    }
    SUBCASE("a single byte") {
        WriteFile(path, "x");
        reason = "it is only 1 byte long, too short to be a save";
    }
    SUBCASE("a truncated header") {
        // The length 16 keeps the NUL that ends SQLite's magic string. With 20 more bytes the file
        // has 36, less than the 100 bytes of a full database header.
        WriteFile(path, std::string("SQLite format 3\0", 16) + Garbage(2, 20));
        reason = "it is only 36 bytes long, too short to be a save";
    }
    // A good save of a few dozen pages, as its bytes.
    const auto bigSave = [&] {
        {
            // The inner scope closes the store before the file is read. When the last connection
            // closes, SQLite folds a write-ahead log back into the database, so the bytes read
            // afterwards hold all 3000 keys.
            Log setup = QuietLog();
            auto store = KeyValueStore::OpenFile(path, setup);
            for (int i = 0; i < 3000; ++i) store->SetInt("key" + std::to_string(i), i);
            CHECK(store->Commit() == CommitResult::Committed);
        }
        std::string whole = ReadFile(path);
        // The subcases below cut the file at 8,192 bytes or overwrite it up to byte 18,391. Being
        // larger than 24,576 bytes guarantees that both really damage existing content.
        REQUIRE(whole.size() > 6u * 4096u);
        return whole;
    };
    SUBCASE("a database cut short") {
        const std::string whole = bigSave();
        // Two pages remain, while the database header inside them still describes the full size.
        WriteFile(path, whole.substr(0, 2u * 4096u));
        reason = "the file is damaged";
    }
    SUBCASE("a page overwritten in the middle") {
        // SQLite's own check of such a file reports over several lines.
        std::string whole = bigSave();
        // The overwritten range is 16,392 to 18,391, inside the fifth 4,096-byte page. The first
        // page is untouched, so the file still looks like a database and only a check of its
        // content finds the damage.
        whole.replace(4u * 4096u + 8u, 2000u, Garbage(3, 2000));
        WriteFile(path, whole);
        reason = "the file is damaged";
    }
    SUBCASE("a wrong schema") {
        RawDb raw(path);
        REQUIRE(raw.Exec("CREATE TABLE prefs(name TEXT, score REAL)") == SQLITE_OK);
        reason = "its prefs table is not the table a save has: ";
    }
    SUBCASE("prefs without a unique key") {
        RawDb raw(path);
        REQUIRE(raw.Exec("CREATE TABLE prefs(key TEXT, value INTEGER)") == SQLITE_OK);
        // The same key twice is what a save's primary key rules out; reading such a table could
        // not tell which value is the right one.
        REQUIRE(raw.Exec("INSERT INTO prefs VALUES('a', 1), ('a', 2)") == SQLITE_OK);
        reason = "its prefs table is not the table a save has: ";
    }
    SUBCASE("prefs is a view") {
        RawDb raw(path);
        REQUIRE(raw.Exec("CREATE VIEW prefs AS SELECT 'a' AS key, 1 AS value") == SQLITE_OK);
        reason = "its prefs table is not the table a save has: ";
    }
    // Tables that read like a save's but refuse what a commit does: a save's table with `more`
    // columns or constraints, one row, then `then` (a trigger).
    const auto saveLike = [&](const std::string& more, const std::string& row, const std::string& then) {
        // The connection closes when the lambda returns, so the table is complete in the file
        // before its bytes are recorded. The trigger is created after the row goes in, otherwise
        // it could act on this setup insert as well.
        RawDb raw(path);
        REQUIRE(raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL" + more + ")") ==
                SQLITE_OK);
        REQUIRE(raw.Exec("INSERT INTO prefs VALUES(" + row + ")") == SQLITE_OK);
        if (!then.empty()) REQUIRE(raw.Exec(then) == SQLITE_OK);
    };
    SUBCASE("prefs with one more required column") {
        saveLike(", owner TEXT NOT NULL", "'a', 1, 'me'", "");
        reason = "its prefs table refuses writes: NOT NULL constraint failed: prefs.owner";
    }
    SUBCASE("prefs with a check on the values") {
        // The stored value 1 passes the check and the table reads normally. Only a trial write
        // with a value outside 0 to 1000 shows that the game could later fail to save a large
        // number.
        saveLike(", CHECK(value BETWEEN 0 AND 1000)", "'a', 1", "");
        reason = "its prefs table refuses writes: CHECK constraint failed";
    }
    SUBCASE("prefs with a trigger that aborts changes") {
        // The trigger lets inserts through and stops updates, so trying out a new key alone would
        // not reveal it.
        saveLike("", "'a', 1",
                 "CREATE TRIGGER frozen BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'the values are frozen'); END");
        reason = "its prefs table refuses writes: the values are frozen";
    }
    SUBCASE("prefs with a trigger that quietly drops new keys") {
        // RAISE(IGNORE) skips the row without an error, so the insert reports success. The loss
        // shows only when the written row is read back.
        saveLike("", "'a', 1", "CREATE TRIGGER sink BEFORE INSERT ON prefs BEGIN SELECT RAISE(IGNORE); END");
        reason = "its prefs table does not keep what is written to it";
    }
    // Recorded before the store touches the path, to prove later that the file moved aside is the
    // same byte for byte. The emptiness check matters because ReadFile also returns nothing for a
    // missing file.
    const std::string oldBytes = ReadFile(path);
    REQUIRE_FALSE(oldBytes.empty());

    Log log = QuietLog();
    {
        auto store = KeyValueStore::OpenFile(path, log);
        // These are keys that some of the bad files held. Neither may turn up in the fresh save.
        CHECK_FALSE(store->HasKey("a"));
        CHECK_FALSE(store->HasKey("key1"));
        store->SetInt("fresh", 1);
        CHECK(store->Commit() == CommitResult::Committed);
    }
    const std::string aside = path + ".corrupt-1";
    CHECK(ReadFile(aside) == oldBytes);  // the old bytes are kept, unchanged
    REQUIRE(log.lines().size() == 1);
    const Log::Line& line = log.lines()[0];
    CHECK(line.level == Log::Level::Error);
    INFO(line.text);
    // The closing parenthesis is left out of the expected text because some reasons go on with
    // details from SQLite that the test does not pin down.
    CHECK(line.text.find("the save " + path + " was not a readable save (" + reason) !=
          std::string::npos);
    CHECK(line.text.find("moved it to " + aside + " and started a fresh save") !=
          std::string::npos);
    // SQLite's own report can span several lines, but the log entry has to stay on one.
    CHECK(line.text.find('\n') == std::string::npos);
    CHECK_FALSE(fs::exists(aside + "-wal"));  // none was there before
    CHECK_FALSE(fs::exists(aside + "-journal"));

    Log again = QuietLog();
    auto store = KeyValueStore::OpenFile(path, again);  // the fresh save is a good one
    CHECK(store->GetInt("fresh") == 1);
    CHECK(again.lines().empty());
}

TEST_CASE("each corrupt save gets a new name; earlier ones are never overwritten") {
    TempDir dir;
    const std::string path = dir / "save.db";
    WriteFile(path + ".corrupt-2", "an unrelated file that happens to have that name");
    // The name with 2 is taken, so rounds 1 to 4 end up as corrupt-1, corrupt-3, corrupt-4 and
    // corrupt-5. Each round uses its own seed and a size from 1,001 to 1,004 bytes, so the checks
    // can tell which file went where.
    for (unsigned round = 1; round <= 4; ++round) {
        WriteFile(path, Garbage(round, 1000 + round));
        Log log = QuietLog();
        auto store = KeyValueStore::OpenFile(path, log);
        CHECK(log.lines().size() == 1);
    }
    CHECK(ReadFile(path + ".corrupt-1") == Garbage(1, 1001));
    CHECK(ReadFile(path + ".corrupt-2") == "an unrelated file that happens to have that name");
    CHECK(ReadFile(path + ".corrupt-3") == Garbage(2, 1002));
    CHECK(ReadFile(path + ".corrupt-4") == Garbage(3, 1003));
    CHECK(ReadFile(path + ".corrupt-5") == Garbage(4, 1004));
    CHECK_FALSE(fs::exists(path + ".corrupt-6"));
}

TEST_CASE("a corrupt save's write-ahead log goes aside with it, never into the fresh save") {
    TempDir dir;
    const std::string path = dir / "save.db";
    WriteFile(path, Garbage(7, 4096));
    // SQLite looks for a log under the database's name plus "-wal". Left in place, this one would
    // sit beside the fresh save as if it belonged to it.
    WriteFile(path + "-wal", Garbage(8, 5000));
    Log log = QuietLog();
    {
        auto store = KeyValueStore::OpenFile(path, log);
        CHECK(log.lines().size() == 1);
    }
    // The suffix comes after the new name, so the pair still matches and SQLite would find the log
    // if someone opened the file that was set aside.
    CHECK(ReadFile(path + ".corrupt-1-wal") == Garbage(8, 5000));
}

TEST_CASE("entries that are not 32-bit ints are ignored, with one log line") {
    TempDir dir;
    const std::string path = dir / "save.db";
    {
        Log setup = QuietLog();
        auto store = KeyValueStore::OpenFile(path, setup);
        store->SetInt("good", 1);
        CHECK(store->Commit() == CommitResult::Committed);
    }
    {
        RawDb raw(path);
        // SQLite's INTEGER column is only a preference, so it keeps 'abc' as text and 1.5 as a
        // real. The value 5000000000 is an integer but larger than 2,147,483,647, the most a
        // 32-bit int holds.
        REQUIRE(raw.Exec("INSERT INTO prefs VALUES('text', 'abc'), ('big', 5000000000), "
                         "('real', 1.5)") == SQLITE_OK);
    }
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    CHECK(store->GetInt("good") == 1);
    CHECK_FALSE(store->HasKey("text"));
    CHECK_FALSE(store->HasKey("big"));
    CHECK_FALSE(store->HasKey("real"));
    REQUIRE(log.lines().size() == 1);
    CHECK(log.lines()[0].text.find("ignored 3 unreadable entries") != std::string::npos);
    CHECK_FALSE(fs::exists(path + ".corrupt-1"));  // the save itself is fine: not moved
}

TEST_CASE("a save that cannot be opened: one log line, the game runs on memory") {
    TempDir dir;
    std::string path;
    SUBCASE("a file where a folder should be") {
        // The path goes through this regular file as if it were a folder, so the missing folders
        // cannot be created, not even by root.
        WriteFile(dir / "blocker", "a file, not a folder");
        path = dir / "blocker/scrapworks/save.db";
    }
    SUBCASE("no path") { path = ""; }
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    REQUIRE(store != nullptr);
    REQUIRE(log.lines().size() == 1);
    CHECK(log.lines()[0].level == Log::Level::Error);
    CHECK(log.lines()[0].text.find("cannot open the save " + path) != std::string::npos);
    for (int frame = 1; frame <= 50; ++frame) {
        store->SetInt("frame", frame);
        // There is no file to write to, so each commit fails, while the value just set can still
        // be read from memory.
        CHECK(store->Commit() == CommitResult::Failed);
        CHECK(store->GetInt("frame") == frame);
    }
    CHECK(log.lines().size() == 1);  // not once per frame
    CHECK_FALSE(fs::exists(dir / "blocker.corrupt-1"));
}

TEST_CASE("a full disk: commits fail, values stay, one log line; when it clears all is saved") {
    TempDir dir;
    const std::string path = dir / "save.db";
    Log log = QuietLog();
    {
        auto store = KeyValueStore::OpenFile(path, log);
        store->SetInt("coins", 1);
        store->SetInt("gone", 1);
        CHECK(store->Commit() == CommitResult::Committed);

        // While the disk is full, only record what happened; check it afterwards (a failed CHECK
        // would print, and printing to a file fails too).
        std::vector<CommitResult> results;
        std::vector<int> seen;
        bool limited = false;
        {
            FullDisk full;
            limited = full.ok();
            for (int frame = 1; frame <= 30; ++frame) {
                store->SetInt("frame", frame);
                // Coins runs from 2 to 31 while the file keeps 1. With a delete in frame 10, the
                // pending changes cover a new key, a changed key and a removed one.
                store->SetInt("coins", 1 + frame);
                if (frame == 10) store->DeleteKey("gone");
                results.push_back(store->Commit());
                seen.push_back(store->GetInt("frame"));
            }
        }
        REQUIRE(limited);
        for (int frame = 1; frame <= 30; ++frame) {
            CHECK(results[frame - 1] == CommitResult::Failed);
            CHECK(seen[frame - 1] == frame);
        }
        REQUIRE(log.lines().size() == 1);
        CHECK(log.lines()[0].level == Log::Level::Error);
        CHECK(log.lines()[0].text.find("could not save (" + path + ": ") != std::string::npos);
        {
            RawDb raw(path);
            CHECK(raw.Value("coins") == 1);  // the file still holds the last good commit
            // This key was first set while writes were failing, so its absence shows that no part
            // of a failed commit got through.
            CHECK_FALSE(raw.Value("frame"));
        }
        CHECK(store->GetInt("coins") == 31);
        CHECK_FALSE(store->HasKey("gone"));

        // The disk has room again: the next commit writes everything pending.
        CHECK(store->Commit() == CommitResult::Committed);
        REQUIRE(log.lines().size() == 2);
        // The second line reports the recovery, so it is information and not another error.
        // Reopening the save later must not add a third.
        CHECK(log.lines()[1].level == Log::Level::Info);
    }
    auto store = KeyValueStore::OpenFile(path, log);
    CHECK(store->GetInt("frame") == 30);
    CHECK(store->GetInt("coins") == 31);
    CHECK_FALSE(store->HasKey("gone"));
    CHECK(log.lines().size() == 2);
}

TEST_CASE("a save locked by another program: commits fail quietly and catch up later") {
    TempDir dir;
    const std::string path = dir / "save.db";
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    store->SetInt("coins", 1);
    CHECK(store->Commit() == CommitResult::Committed);

    RawDb other(path);
    REQUIRE(other.Exec("BEGIN IMMEDIATE") == SQLITE_OK);  // holds the write lock
    // Twenty failures in a row take coins from 2 to 21 and log a single line. The commit after the
    // lock is released writes 21 straight away and logs the recovery, which makes two lines.
    for (int frame = 1; frame <= 20; ++frame) {
        store->SetInt("coins", 1 + frame);
        CHECK(store->Commit() == CommitResult::Failed);  // at once: a frame is never stalled
    }
    CHECK(log.lines().size() == 1);
    REQUIRE(other.Exec("COMMIT") == SQLITE_OK);
    CHECK(store->Commit() == CommitResult::Committed);
    CHECK(other.Value("coins") == 21);
    CHECK(log.lines().size() == 2);
}

TEST_CASE("a save another program is writing while it opens is taken as it is, never moved aside") {
    TempDir dir;
    const std::string path = dir / "save.db";
    {
        Log setup = QuietLog();
        auto store = KeyValueStore::OpenFile(path, setup);
        store->SetInt("coins", 1);
        CHECK(store->Commit() == CommitResult::Committed);
    }
    RawDb other(path);
    // In WAL mode a reader works alongside a writer, so the store can load coins while the other
    // connection holds the write lock.
    REQUIRE(other.Exec("PRAGMA journal_mode=WAL") == SQLITE_OK);
    REQUIRE(other.Exec("BEGIN IMMEDIATE") == SQLITE_OK);  // the trial write cannot take the lock
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    // A lock held by someone else says nothing about the table, so a trial write that finds the
    // file busy must not count as damage or be logged.
    CHECK(log.lines().empty());
    CHECK(store->GetInt("coins") == 1);
    CHECK_FALSE(fs::exists(path + ".corrupt-1"));
    store->SetInt("coins", 2);
    CHECK(store->Commit() == CommitResult::Failed);
    REQUIRE(other.Exec("COMMIT") == SQLITE_OK);
    CHECK(store->Commit() == CommitResult::Committed);
    CHECK(other.Value("coins") == 2);
}

namespace {

// Runs `body` in a child process as an ordinary user (root ignores file permissions, and CI runs
// as root) and returns what it wrote: "ok", or the first expectation that failed.
template <typename Body>
std::string AsOrdinaryUser(const std::string& dir, Body body) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        // The child needs to own the files, since only a file's owner or root may change its mode
        // and the body calls chmod. The iterator does not return the top folder itself, so that
        // one is changed separately below.
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (chown(entry.path().c_str(), kNobody, kNobody) != 0) return "chown failed";
        }
        if (chown(dir.c_str(), kNobody, kNobody) != 0) return "chown failed";
    }
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    // Giving up root cannot be undone, so it happens in a child and the test program keeps its
    // rights. The result comes back through the pipe as text.
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string result;
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            result = "could not drop root";
        } else {
            result = body();
        }
        ssize_t ignored = write(fds[1], result.data(), result.size());
        (void)ignored;
        // Leaves without returning into the test, so the child's copy of TempDir does not delete
        // the folder the parent still uses, and output buffered before the fork is not printed
        // twice.
        _exit(0);
    }
    // The parent has to close its own copy of the write end, or the read loop would never see the
    // end of the data.
    close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t n = 0;
    // Reads until the child closes its end, and only then waits for it. The other way round, a
    // child with more text than the pipe holds would block while the parent waits.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the child crashed";
    return result;
}

}  // namespace

TEST_CASE("a write-protected save: it loads, commits fail with one log line, and catch up later") {
    TempDir dir;
    const std::string folder = dir / "scrapworks";
    const std::string path = folder + "/save.db";
    {
        Log setup = QuietLog();
        auto store = KeyValueStore::OpenFile(path, setup);
        store->SetInt("coins", 5);
        store->SetInt("level", 2);
        CHECK(store->Commit() == CommitResult::Committed);
    }
    bool protectFolder = false;
    SUBCASE("the file") { protectFolder = false; }
    SUBCASE("the file and its folder") { protectFolder = true; }

    // The body returns text instead of using CHECK, because a check recorded in the child would be
    // lost with that process.
    const std::string result = AsOrdinaryUser(dir.Path(), [&]() -> std::string {
        if (chmod(path.c_str(), 0444) != 0) return "chmod file";
        // A folder without write permission also keeps SQLite from creating its journal or log
        // files next to the save, which is a different obstacle from a read-only file.
        if (protectFolder && chmod(folder.c_str(), 0555) != 0) return "chmod folder";
        // Confirms that the protection works for this user. If it did not, the commits below would
        // succeed and the test would prove nothing.
        if (access(path.c_str(), W_OK) == 0) return "the file is still writable";
        Log log = QuietLog();
        {
            auto store = KeyValueStore::OpenFile(path, log);
            if (!log.lines().empty()) return "open logged: " + log.lines()[0].text;
            if (store->GetInt("coins") != 5) return "the saved coins did not load";
            for (int frame = 1; frame <= 50; ++frame) {
                store->SetInt("coins", 5 + frame);
                if (store->Commit() != CommitResult::Failed) return "a commit did not fail";
                if (store->GetInt("coins") != 5 + frame) return "memory lost a write";
            }
            if (log.lines().size() != 1)
                return "logged " + std::to_string(log.lines().size()) + " lines";
            if (log.lines()[0].text.find("could not save (" + path +
                                         ": attempt to write a readonly database)") ==
                std::string::npos) {
                return "unexpected log line: " + log.lines()[0].text;
            }
            // The disk becomes writable again while the game runs.
            if (chmod(path.c_str(), 0644) != 0 || chmod(folder.c_str(), 0755) != 0)
                return "chmod back";
            int frame = 50;
            CommitResult r = CommitResult::Failed;
            // Recovery need not come with the first commit after the permissions return. The loop
            // allows up to 350 more frames, 51 to 400, and stops at the first commit that does not
            // fail.
            while (r == CommitResult::Failed && frame < 400) {
                ++frame;
                store->SetInt("coins", 5 + frame);
                r = store->Commit();
            }
            if (r != CommitResult::Committed) return "never saved again";
            if (log.lines().size() != 2) return "expected the recovery line";
        }
        auto reopened = KeyValueStore::OpenFile(path, log);
        if (reopened->GetInt("level") != 2) return "level lost";
        // The last value set while the file was protected was 5 + 50 = 55. The commit that went
        // through carried at least 5 + 51 = 56, so anything up to 55 means newer changes were
        // dropped.
        if (reopened->GetInt("coins") <= 55) return "pending coins were not saved";
        if (log.lines().size() != 2) return "reopen logged: " + log.lines().back().text;
        return "ok";
    });
    chmod(folder.c_str(), 0755);  // whatever happened, let TempDir clean up
    CHECK(result == "ok");
}
