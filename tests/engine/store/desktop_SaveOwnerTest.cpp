// The SQLite save against what outside hands it: a second owner, paths that are not files, a file
// damaged where the open check used to look away (its index), keys another program stored twice.
#include <doctest/doctest.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

Log QuietLog() {
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    return log;
}

// SQL on the save file as another program runs it: its own connection, closed at once.
int RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

// One text answer of `sql`, or "" .
std::string RawText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string text;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        text = t != nullptr ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return text;
}

// A save with gold, a and b whose table then loses the row of `key` while its key index keeps
// it: the table is read through a second name on the same pages, the row deleted there, and the
// name removed again. The pages stay sound (quick_check says "ok"); the full check says "wrong #
// of entries in index", and every write of `key` fails as "database disk image is malformed".
void LoseTableRow(const std::string& path, const std::string& key) {
    const std::string root = RawText(path, "SELECT rootpage FROM sqlite_master WHERE name = 'prefs'");
    REQUIRE_FALSE(root.empty());
    REQUIRE(RawExec(path, "PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES('table', 'shadow', 'shadow', " +
                              root + ", 'CREATE TABLE shadow(key TEXT, value INTEGER)')") == SQLITE_OK);
    REQUIRE(RawExec(path, "DELETE FROM shadow WHERE key = '" + key +
                              "'; PRAGMA writable_schema=ON; DELETE FROM sqlite_master WHERE name = 'shadow'") == SQLITE_OK);
    REQUIRE(RawText(path, "PRAGMA quick_check") == "ok");
    REQUIRE(RawText(path, "PRAGMA integrity_check").find("wrong # of entries in index") != std::string::npos);
}

void MakeSave(const std::string& path) {
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    store->SetInt("gold", 5);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    REQUIRE(store->Commit() == CommitResult::Committed);
}

}  // namespace

TEST_CASE("one store owns a save while it is open: a second is refused at once, and says so in one line") {
    TempDir dir;
    const std::string path = dir / "save.db";
    SUBCASE("a save that is there") { MakeSave(path); }
    SUBCASE("no save yet") {}
    SUBCASE("a damaged save, moved aside as the first one opens") { std::ofstream(path) << std::string(600, 'x'); }
    Log log = QuietLog();
    auto owner = KeyValueStore::OpenFile(path, log);
    REQUIRE(owner->refusal() == SaveRefusal::None);
    owner->SetInt("gold", 50000);

    Log second = QuietLog();
    auto other = KeyValueStore::OpenFile(path, second);
    CHECK(other->refusal() == SaveRefusal::InUse);
    REQUIRE(second.lines().size() == 1);
    CHECK(second.lines()[0].level == Log::Level::Error);
    CHECK(second.lines()[0].text == "KeyValueStore: the save " + path +
                                        " is in use by another running game; only one game at a time can play on a save");
    other->SetInt("gold", 1);
    CHECK(other->Commit() == CommitResult::Failed);
    CHECK(owner->Commit() == CommitResult::Committed);
    CHECK(second.lines().size() == 1);
    other.reset();
    owner.reset();

    Log third = QuietLog();
    auto next = KeyValueStore::OpenFile(path, third);  // the owner is gone: free again
    CHECK(next->refusal() == SaveRefusal::None);
    CHECK(next->GetInt("gold") == 50000);
}

TEST_CASE("a path that is not a file is never opened, renamed or replaced: one line, and the store says so") {
    TempDir dir;
    const std::string save = dir / "save.db";
    struct Node {
        const char* kind;
        const char* says;
        std::function<bool(const std::string&)> make;  // false: cannot be made here
    };
    const Node nodes[] = {
        {"directory", "is a directory, not a file", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }},
        {"FIFO", "is a FIFO, not a file", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
        {"socket", "is a socket, not a file",
         [](const std::string& p) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             close(fd);
             return bound;
         }},
        {"character device", "is a device, not a file",  // the kind of /dev/null; needs root
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    };
    for (const Node& node : nodes) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            CAPTURE(node.kind);
            CAPTURE(suffix);
            const std::string where = save + suffix;
            if (!node.make(where)) {
                MESSAGE("not tried (needs root): a " << node.kind << " as " << where);
                continue;
            }
            struct stat before {};
            REQUIRE(lstat(where.c_str(), &before) == 0);
            Log log = QuietLog();
            auto store = KeyValueStore::OpenFile(save, log);  // a FIFO would hang here
            CHECK(store->refusal() == SaveRefusal::NotAFile);
            REQUIRE(log.lines().size() == 1);
            CHECK(log.lines()[0].text == "KeyValueStore: cannot use the save " + save + ": " + where + " " + node.says +
                                             "; the game keeps its saves in regular files only and left it as it is");
            store->SetInt("gold", 1);
            CHECK(store->Commit() == CommitResult::Failed);
            store.reset();
            struct stat after {};
            REQUIRE(lstat(where.c_str(), &after) == 0);
            CHECK(after.st_ino == before.st_ino);
            CHECK((after.st_mode & S_IFMT) == (before.st_mode & S_IFMT));
            int entries = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++entries;
            CHECK(entries == 1);  // nothing renamed, nothing made beside it
            fs::remove_all(where);
        }
    }
}

TEST_CASE("a save whose key index no longer matches its table is found at open, kept aside, and its table carried over") {
    TempDir dir;
    const std::string path = dir / "save.db";
    MakeSave(path);
    LoseTableRow(path, "gold");
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    REQUIRE(log.lines().size() == 1);
    CHECK(log.lines()[0].text == "KeyValueStore: the save " + path + " was not a readable save (the file is damaged); moved it to " +
                                     path + ".corrupt-1 and started a fresh save with the 2 entries its table still held");
    // The table's rows are the save (gold was only left in the index).
    CHECK(store->GetInt("a") == 1);
    CHECK(store->GetInt("b") == 2);
    CHECK_FALSE(store->HasKey("gold"));
    store->SetInt("gold", 7);
    CHECK(store->Commit() == CommitResult::Committed);  // not failing, launch after launch
    store.reset();
    CHECK(fs::exists(path + ".corrupt-1"));
    CHECK(RawText(path, "PRAGMA integrity_check") == "ok");
    CHECK(RawText(path, "SELECT value FROM prefs WHERE key = 'gold'") == "7");
    CHECK(RawText(path, "SELECT value FROM prefs WHERE key = 'b'") == "2");
}

TEST_CASE("a save found damaged in play is kept aside, and a fresh save gets everything the game holds") {
    TempDir dir;
    const std::string path = dir / "save.db";
    MakeSave(path);
    Log log = QuietLog();
    auto store = KeyValueStore::OpenFile(path, log);
    REQUIRE(log.lines().empty());
    store->DeleteKey("b");
    CHECK(store->Commit() == CommitResult::Committed);
    LoseTableRow(path, "gold");  // another program damages it while the game plays

    store->SetInt("gold", 7);  // the write that meets the damage
    store->SetInt("c", 3);
    CHECK(store->Commit() == CommitResult::Committed);
    REQUIRE(log.lines().size() == 1);
    CHECK(log.lines()[0].level == Log::Level::Error);
    CHECK(log.lines()[0].text == "KeyValueStore: the save " + path + " turned out damaged while the game ran; moved it to " +
                                     path + ".corrupt-1 and wrote everything the game holds into a fresh save");
    store->SetInt("a", 4);
    CHECK(store->Commit() == CommitResult::Committed);
    // Still the owner of the fresh save.
    Log second = QuietLog();
    CHECK(KeyValueStore::OpenFile(path, second)->refusal() == SaveRefusal::InUse);
    store.reset();

    CHECK(fs::exists(path + ".corrupt-1"));
    CHECK(RawText(path, "PRAGMA integrity_check") == "ok");
    Log reopened = QuietLog();
    auto next = KeyValueStore::OpenFile(path, reopened);
    CHECK(reopened.lines().empty());
    CHECK(next->GetInt("gold") == 7);
    CHECK(next->GetInt("a") == 4);
    CHECK_FALSE(next->HasKey("b"));
    CHECK(next->GetInt("c") == 3);
}

TEST_CASE("a key stored twice, as text and as a blob: the text one is the key, the blob is left alone") {
    TempDir dir;
    const std::string path = dir / "save.db";
    MakeSave(path);
    // The same bytes, "gold", as a blob: another row, as a hand-edited file can hold.
    for (const char* order : {"blob last", "blob first"}) {
        CAPTURE(order);
        REQUIRE(RawExec(path, "DELETE FROM prefs WHERE typeof(key) = 'blob'") == SQLITE_OK);
        if (std::string(order) == "blob first") {
            REQUIRE(RawExec(path,
                            "DELETE FROM prefs WHERE key = 'gold'; INSERT INTO prefs VALUES(X'676F6C64', 9); "
                            "INSERT INTO prefs VALUES('gold', 5)") == SQLITE_OK);
        } else {
            REQUIRE(RawExec(path, "UPDATE prefs SET value = 5 WHERE key = 'gold'; INSERT INTO prefs VALUES(X'676F6C64', 9)") ==
                    SQLITE_OK);
        }
        for (int launch = 0; launch < 2; ++launch) {
            Log log = QuietLog();
            auto store = KeyValueStore::OpenFile(path, log);
            CHECK(store->GetInt("gold") == 5 + launch);  // the gains of the last launch are there
            REQUIRE(log.lines().size() == 1);
            CHECK(log.lines()[0].text.find("ignored 1 unreadable entries") != std::string::npos);
            store->SetInt("gold", store->GetInt("gold") + 1);
            CHECK(store->Commit() == CommitResult::Committed);
        }
        CHECK(RawText(path, "SELECT value FROM prefs WHERE typeof(key) = 'blob'") == "9");  // left alone
        CHECK(RawText(path, "SELECT value FROM prefs WHERE key = 'gold'") == "7");
    }
}
