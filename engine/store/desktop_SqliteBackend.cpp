// The SQLite save behind KeyValueStore::OpenFile. With desktop_SqliteChecks.cpp the only code of
// the engine that includes sqlite3.h (desktop_* files are left out of the web build).
//
// Format: one table, prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL).
//
// Journal: WAL with synchronous=NORMAL. Every Write is one transaction (BEGIN IMMEDIATE ...
// COMMIT). In WAL mode a transaction is committed by appending its pages and a commit frame to
// "<path>-wal"; a crash (the game killed at any instant) leaves either the whole transaction or
// none of it, and SQLite replays or ignores the WAL at the next open, so the file is consistent
// after a crash at any instant. With synchronous=NORMAL a COMMIT costs no fsync (the WAL is synced
// at checkpoints), which keeps a commit every frame cheap: a crash of the game loses nothing that
// Commit reported saved; a crash of the whole OS or a power cut can lose the last commits since the
// last checkpoint, but still never tears the save. (synchronous=FULL would make every commit
// survive a power cut too, for one fsync per commit.) The WAL is kept short (WalCheckpointPages),
// and a commit that finds the disk full checkpoints and truncates it, then tries once more.
//
// Owning: a game holds an exclusive flock(2) on the save file for as long as it has the save open
// (SaveLock), so a second game on the same save is told at once that it is in use rather than
// both writing it, the last one winning. Such locks are independent of the POSIX byte-range locks
// SQLite takes, and the system drops them when the process ends, killed or not.
//
// Paths that are not files: before anything opens the save, it and the files SQLite keeps beside
// it must be regular files (or nothing yet); a device, FIFO, socket or directory is never opened,
// renamed or replaced.
//
// Opening: a file must first pass the checks of desktop_SqliteChecks.cpp (long enough, a database
// header, SQLite's full integrity check, a prefs table that takes a trial write); one that does
// not is moved aside. A commit that finds the file damaged later in play does the same: the file
// goes aside, and the store writes everything it holds into a fresh save. Then, in order: read-write (the normal case); if that fails for a reason of the machine, the
// file read-only, then read-only "immutable" (a read-only folder where SQLite cannot create the
// WAL index). A read-only save loads, its commits fail (logged once by the store), and every
// ReopenEvery-th commit tries to reopen it read-write, so the disk coming back is noticed.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/store/SqliteBackend.h"
#include "engine/store/detail/desktop_SqliteMemory.h"
#include "engine/store/detail/desktop_SqliteSave.h"

namespace {

namespace fs = std::filesystem;
using sqlite_save::Connection;
using sqlite_save::IsEnvironmentError;
using sqlite_save::Message;
using sqlite_save::OneLine;
using sqlite_save::Trial;

constexpr int OpenBusyTimeoutMs = 250;  // another program holding the save at open: wait a bit
constexpr int ReopenEvery = 120;        // read-only save: commits between read-write retries
constexpr int CorruptNameLimit = 100000;
// The journal. SQLite's default lets the WAL grow to 1000 pages (4 MB) before it is copied back
// into the file and reused; the save is one table of a few pages, so a much shorter WAL holds
// dozens of copies of it already, and keeps the save working on a nearly full disk.
constexpr int WalCheckpointPages = 128;
constexpr int WalLimitBytes = WalCheckpointPages * 4096;  // the WAL file is cut back to this

enum class Access {
    ReadWrite,  // the normal save
    ReadOnly,   // a write-protected file
    Immutable,  // a write-protected folder too (no WAL index can be made); ignores a -wal file
};

enum class Outcome {
    Ok,
    Corrupt,
    CannotOpen
};

struct Attempt {
    Outcome outcome = Outcome::CannotOpen;
    std::unique_ptr<Connection> connection;
    std::vector<KeyValueEntry> entries;
    int badRows = 0;
    bool readOnly = false;  // Ok, but cannot be written (a write-protected file, folder or disk)
    std::string reason;     // for Corrupt / CannotOpen
};

bool IsContentError(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

Attempt Failure(Outcome outcome, std::string reason) {
    Attempt a;
    a.outcome = outcome;
    a.reason = std::move(reason);
    return a;
}

// What is wrong with a file that is not a save, in plain words (SQLite's own texts for these are
// "file is not a database" and "database disk image is malformed").
std::string ContentReason(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB ? "it is not a save file" : "the file is damaged";
}

// `schemaStage`: the file is a readable database by now, so an error that is not about the machine
// means the table is not what a save needs.
Attempt FromError(sqlite3* db, int rc, bool schemaStage) {
    if (IsContentError(rc)) return Failure(Outcome::Corrupt, ContentReason(rc));
    if (schemaStage && !IsEnvironmentError(rc)) {
        return Failure(Outcome::Corrupt,
                       "its prefs table is not the table a save has: " + Message(db, rc));
    }
    return Failure(Outcome::CannotOpen, Message(db, rc));
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

// "file:" URI for read-only opening; '%', '?' and '#' must be escaped in its path.
std::string FileUri(const std::string& path, Access how) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += hex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    uri += how == Access::Immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    return uri;
}

// SQLite creates "-wal" and "-shm" with the permissions the save has at that moment. Made while the
// save was write-protected, they would keep it read-only after it is writable again: give them
// the save's permissions back (chmod only; nothing is deleted, other readers are unaffected).
void MatchSidecarPermissions(const std::string& path) {
    struct stat save {};
    if (stat(path.c_str(), &save) != 0 || access(path.c_str(), W_OK) != 0) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string sidecar = path + suffix;
        if (access(sidecar.c_str(), F_OK) == 0 && access(sidecar.c_str(), W_OK) != 0) {
            chmod(sidecar.c_str(), save.st_mode & 07777);
        }
    }
}

// Every row of `select` ("SELECT key, value FROM prefs") that is the game's into `entries`, the
// others counted in `badRows`. SQLITE_DONE when the whole table was read.
int ReadEntries(sqlite3_stmt* select, std::vector<KeyValueEntry>& entries, int& badRows) {
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // Only text keys are the game's: the commits bind keys as text, and a blob of the same
        // bytes is another row (a hand-edited file) that no commit would ever update.
        const int keyType = sqlite3_column_type(select, 0);
        const sqlite3_int64 value = sqlite3_column_int64(select, 1);
        if (keyType != SQLITE_TEXT || sqlite3_column_type(select, 1) != SQLITE_INTEGER || value < INT_MIN ||
            value > INT_MAX) {
            ++badRows;  // left in the file untouched; the game sees the key as unset
            continue;
        }
        const unsigned char* bytes = sqlite3_column_text(select, 0);
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select, 0));
        const char* text = bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "";
        entries.push_back({std::string(text, bytes != nullptr ? size : 0), static_cast<int>(value)});
    }
    return rc;
}

// A file the full check refused may still have sound pages (quick_check passes) and only an
// index that no longer matches its table: then the table's rows are what the save held, and
// they are read to go into the fresh save. Empty when the pages are not sound or the table does
// not read to its end.
std::vector<KeyValueEntry> SalvageTable(sqlite3* db) {
    std::vector<KeyValueEntry> entries;
    sqlite3_stmt* s = nullptr;
    bool sound = false;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        sound = text != nullptr && std::string(reinterpret_cast<const char*>(text)) == "ok";
    }
    sqlite3_finalize(s);
    s = nullptr;
    int badRows = 0;
    if (!sound || sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) != SQLITE_OK ||
        ReadEntries(s, entries, badRows) != SQLITE_DONE) {
        entries.clear();
    }
    sqlite3_finalize(s);
    return entries;
}

// `entries` into the fresh save `c`, in one transaction. False (nothing written) on any error.
bool WriteEntries(Connection& c, const std::vector<KeyValueEntry>& entries) {
    bool ok = sqlite3_step(c.begin) == SQLITE_DONE;
    sqlite3_reset(c.begin);
    for (const KeyValueEntry& e : entries) {
        if (!ok) break;
        sqlite3_bind_text(c.upsert, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
        sqlite3_bind_int(c.upsert, 2, e.value);
        ok = sqlite3_step(c.upsert) == SQLITE_DONE;
        sqlite3_reset(c.upsert);
        sqlite3_clear_bindings(c.upsert);
    }
    if (ok) {
        ok = sqlite3_step(c.commit) == SQLITE_DONE;
        sqlite3_reset(c.commit);
    }
    if (!ok && sqlite3_get_autocommit(c.db) == 0) {
        sqlite3_step(c.rollback);
        sqlite3_reset(c.rollback);
    }
    return ok;
}

// Opens the save as `how` says. `atOpen`: the first open of a session (wait for locks, check the
// whole file, load every entry, create the table); otherwise a quick reopen in the middle of play
// (no waiting, no check, nothing loaded).
// The full check: quick_check does not compare the key index with the table, and a save whose
// index has lost a row fails every commit that writes that key. SQLITE_ROW with the verdict
// ("ok" for a sound file) on success, else the error.
int CheckIntegrity(sqlite3* db, std::string& verdict) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
    return rc;
}

// SQLITE_ROW when the file holds the prefs table, SQLITE_DONE when it does not, else the error.
int FindPrefsTable(sqlite3* db) {
    sqlite3_stmt* find = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &find,
                                nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(find);
    sqlite3_finalize(find);
    return rc;
}

int CreatePrefsTable(sqlite3* db) {
    // A new save is made without waiting for the disk: the rollback journal's create and the
    // switch to WAL cost six disk syncs before the first frame. A save torn by a power cut in
    // these milliseconds holds nothing yet, and the next launch moves it aside and starts
    // afresh. synchronous=NORMAL follows in SwitchToPlayJournal, before anything is saved in it.
    int rc = SQLITE_OK;
    if ((rc = Exec(db, "PRAGMA synchronous=OFF")) != SQLITE_OK ||
        (rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) {
        return rc;
    }
    rc = Exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    if (rc != SQLITE_OK) return rc;
    // NOTE: the table's pages go into the file now, while there is room: made in the WAL, they
    // would first need new room on the disk at a checkpoint in play, and a nearly full disk
    // would then stop the save from ever copying its WAL back.
    return Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
}

// Statements for the life of the store, and `select` for reading every entry once. Keys and
// values are always bound, never in SQL text. A prefs table of the wrong shape (no such column,
// key not unique, a view) fails here.
int PrepareStatements(Connection& c, sqlite3_stmt** select) {
    int rc = SQLITE_OK;
    if ((rc = Prepare(c.db, "BEGIN IMMEDIATE", &c.begin)) != SQLITE_OK ||
        (rc = Prepare(c.db, "COMMIT", &c.commit)) != SQLITE_OK ||
        (rc = Prepare(c.db, "ROLLBACK", &c.rollback)) != SQLITE_OK ||
        (rc = Prepare(c.db,
                      "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                      &c.upsert)) != SQLITE_OK ||
        (rc = Prepare(c.db, "DELETE FROM prefs WHERE key = ?1", &c.erase)) != SQLITE_OK ||
        (rc = Prepare(c.db, "SELECT value FROM prefs WHERE key = ?1", &c.lookup)) != SQLITE_OK) {
        return rc;
    }
    return sqlite3_prepare_v2(c.db, "SELECT key, value FROM prefs", -1, select, nullptr);
}

// A writable save proves it takes a write, then goes to WAL (kept in the file from then on) with
// a short journal. Ok when it may be played on.
Attempt SwitchToPlayJournal(Connection& c) {
    std::string why;
    int trialRc = SQLITE_OK;
    switch (sqlite_save::TrialWrite(c, why, trialRc)) {
        case Trial::Ok:
            break;
        case Trial::Refused:
            return Failure(Outcome::Corrupt, why);
        case Trial::MachineError:
            // Another program writing at this moment proves nothing about the table.
            if ((trialRc & 0xff) != SQLITE_BUSY && (trialRc & 0xff) != SQLITE_LOCKED) {
                return Failure(Outcome::CannotOpen, why);
            }
            break;
    }
    const std::string journal =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
        "PRAGMA wal_autocheckpoint=" +
        std::to_string(WalCheckpointPages) +
        "; PRAGMA journal_size_limit=" + std::to_string(WalLimitBytes);
    const int rc = Exec(c.db, journal.c_str());
    if (rc != SQLITE_OK) return FromError(c.db, rc, false);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    Attempt ok;
    ok.outcome = Outcome::Ok;
    return ok;
}

Attempt TryOpen(const std::string& path, Access how, bool atOpen) {
    if (atOpen) {
        if (std::string why = sqlite_save::NotASave(path); !why.empty()) return Failure(Outcome::Corrupt, why);
    }
    if (how == Access::ReadWrite) MatchSidecarPermissions(path);
    auto c = std::make_unique<Connection>();
    int rc = how == Access::ReadWrite
                 ? sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr)
                 : sqlite3_open_v2(FileUri(path, how).c_str(), &c->db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) return FromError(c->db, rc, false);
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, atOpen ? OpenBusyTimeoutMs : 0);
    // Until the save is known to be good, closing must not checkpoint or delete its WAL: a save
    // that turns out corrupt goes aside exactly as it was found, WAL included.
    sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Nothing below writes to the file until it is known to be a usable save. The first statement
    // reads the file: garbage and truncated headers show up here, damage deeper in the file (a
    // truncated or overwritten page) in the check itself.
    if (atOpen) {
        std::string verdict;
        rc = CheckIntegrity(c->db, verdict);
        if (rc != SQLITE_ROW) return FromError(c->db, rc, false);
        // NOTE: the check's own text runs over several lines ("*** in database main ***" ...).
        if (verdict != "ok") {
            Attempt damaged = Failure(Outcome::Corrupt, "the file is damaged");
            damaged.entries = SalvageTable(c->db);
            return damaged;
        }
    }

    rc = FindPrefsTable(c->db);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return FromError(c->db, rc, false);
    const bool hasPrefs = rc == SQLITE_ROW;
    // SQLite opens a write-protected file read-only even when asked for read-write.
    const bool writable = how == Access::ReadWrite && sqlite3_db_readonly(c->db, "main") == 0;
    if (!hasPrefs) {
        if (!writable) return Failure(Outcome::CannotOpen, "read-only, and not a save yet");
        rc = CreatePrefsTable(c->db);
        if (rc != SQLITE_OK) return FromError(c->db, rc, false);
    }

    sqlite3_stmt* select = nullptr;
    rc = PrepareStatements(*c, &select);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(select);
        return FromError(c->db, rc, true);
    }
    Attempt ok;
    rc = atOpen ? ReadEntries(select, ok.entries, ok.badRows) : SQLITE_DONE;
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return FromError(c->db, rc, true);

    if (writable) {
        if (Attempt played = SwitchToPlayJournal(*c); played.outcome != Outcome::Ok) return played;
    }
    // During play a locked save fails the commit at once (retried next frame) rather than
    // stalling a frame.
    sqlite3_busy_timeout(c->db, 0);
    ok.outcome = Outcome::Ok;
    ok.readOnly = !writable;
    ok.connection = std::move(c);
    return ok;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The files beside a save that belong to it: its WAL and its rollback journal, which must never
// be replayed into a fresh save.
constexpr const char* JournalSuffixes[] = {"-wal", "-journal"};

// Renames the save at `path` to the first free "<path>.corrupt-N", with those of its journals
// that were there before this session opened it (`journalsFound`, one flag per suffix). Journals
// the open itself made (SQLite makes an empty -wal as it reads a WAL-mode file) hold nothing of
// the old save: they are removed, not kept aside. Returns the new name, or empty (with `why`)
// when the save could not be moved.
std::string MoveAside(const std::string& path, const bool (&journalsFound)[2], std::string& why) {
    for (int n = 1; n <= CorruptNameLimit; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        if (Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-journal")) continue;
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) {
            why = ec.message();
            return {};
        }
        for (int i = 0; i < 2; ++i) {
            const std::string journal = path + JournalSuffixes[i];
            if (!Exists(journal)) continue;
            if (journalsFound[i]) {
                fs::rename(journal, aside + JournalSuffixes[i], ec);
            } else {
                fs::remove(journal, ec);
            }
        }
        fs::remove(path + "-shm", ec);  // shared-memory index: derived data, rebuilt on open
        return aside;
    }
    why = "no free name";
    return {};
}

// The save's owner for the whole run: an exclusive flock(2) on the save file, held on a descriptor
// of our own until the save is closed. Taken before SQLite opens the file (made empty when there is
// no file yet: an empty file is a new save). The descriptor is only closed once SQLite has closed
// the file too: closing any descriptor of a file drops the POSIX locks the process holds on it,
// SQLite's included.
class SaveLock {
public:
    enum class Result {
        Taken,
        InUse,
        NotTaken
    };
    SaveLock() = default;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock() { Release(); }

    // Takes `path` (releasing what was held before, once the new one is held). NotTaken when the
    // file cannot be opened or made (SQLite then says why), or locks do not work there: the save
    // is used unowned, as before this lock existed.
    Result Take(const std::string& path) {
        std::string ignored;
        int fd = OpenRegularFile(path, O_RDONLY, ignored);
        if (fd < 0 && !Exists(path)) fd = OpenRegularFile(path, O_RDWR | O_CREAT | O_EXCL, ignored);
        if (fd < 0) fd = OpenRegularFile(path, O_RDONLY, ignored);  // made by another at that instant
        if (fd < 0) return Result::NotTaken;
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            const bool busy = errno == EWOULDBLOCK;
            close(fd);
            return busy ? Result::InUse : Result::NotTaken;
        }
        Release();
        fd_ = fd;
        return Result::Taken;
    }
    void Release() {
        if (fd_ >= 0) close(fd_);  // the lock goes with the descriptor
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

class SqliteBackend final : public KeyValueBackend {
public:
    SqliteBackend(std::string path, std::unique_ptr<SaveLock> lock,
                  std::unique_ptr<Connection> connection, std::vector<KeyValueEntry> entries,
                  bool readOnly, Log& log)
        : path_(std::move(path)),
          label_(OneLine(path_)),
          lock_(std::move(lock)),
          c_(std::move(connection)),
          loaded_(std::move(entries)),
          readOnly_(readOnly),
          log_(&log) {}

    std::vector<KeyValueEntry> LoadAll() override { return std::move(loaded_); }

    bool needsEverything() const override { return needsEverything_; }

    bool Write(std::span<const KeyValueChange> changes, std::string& error) override {
        if (c_ == nullptr) {
            error.assign(last_);
            return false;
        }
        if (readOnly_ && !TryReopenWritable(error)) return false;
        int rc = WriteOnce(changes);
        if ((rc & 0xff) == SQLITE_FULL) {
            // The disk is full, and the WAL is the one part of the save that can give room back:
            // copy it into the file, cut it to nothing and try again at once. The save then needs
            // little more room than its table does.
            sqlite3_wal_checkpoint_v2(c_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            rc = WriteOnce(changes);
        }
        if (IsContentError(rc)) {
            // The file turned out damaged in play (its pages, or an index that no longer matches
            // the table): every later commit would fail the same way, launch after launch.
            KeepAsideAndStartAfresh();
            error.assign(last_);
            return false;
        }
        if (rc != SQLITE_OK) {
            error.assign(last_);
            return false;
        }
        needsEverything_ = false;
        return true;
    }

private:
    // One transaction of `changes`: SQLITE_OK, or the failing code with nothing of it kept.
    int WriteOnce(std::span<const KeyValueChange> changes) {
        int rc = Step(c_->begin);
        if (rc != SQLITE_DONE) return Fail(rc);
        for (const KeyValueChange& change : changes) {
            sqlite3_stmt* s = change.erased ? c_->erase : c_->upsert;
            // SQLITE_STATIC: the key bytes stay valid until the statement is reset below. A null
            // pointer would bind NULL, so an empty key is bound from "".
            const char* bytes = change.key.data() != nullptr ? change.key.data() : "";
            sqlite3_bind_text(s, 1, bytes, static_cast<int>(change.key.size()), SQLITE_STATIC);
            if (!change.erased) sqlite3_bind_int(s, 2, change.value);
            rc = sqlite3_step(s);
            if (rc != SQLITE_DONE) Remember();  // before reset and rollback replace the message
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (rc != SQLITE_DONE) return Fail(rc);
        }
        rc = Step(c_->commit);
        if (rc != SQLITE_DONE) return Fail(rc);
        return SQLITE_OK;
    }
    int Step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) Remember();
        sqlite3_reset(s);
        return rc;
    }
    void Remember() { last_.assign(label_).append(": ").append(sqlite3_errmsg(c_->db)); }
    int Fail(int rc) {
        // A failed statement inside BEGIN leaves the transaction open; some errors (I/O, full)
        // make SQLite roll back by itself. Either way nothing of this Write stays.
        if (sqlite3_get_autocommit(c_->db) == 0) {
            sqlite3_step(c_->rollback);
            sqlite3_reset(c_->rollback);
        }
        return rc;
    }
    // The damaged file goes aside as it is (its WAL with it), and a fresh, empty save takes its
    // place: the store then writes everything it holds into it (needsEverything), so nothing the
    // game has is lost. One error line either way.
    void KeepAsideAndStartAfresh() {
        sqlite3_db_config(c_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        c_.reset();
        const bool journals[2] = {Exists(path_ + JournalSuffixes[0]), Exists(path_ + JournalSuffixes[1])};
        std::string why;
        const std::string aside = MoveAside(path_, journals, why);
        if (aside.empty()) {
            log_->Error(OneLine("KeyValueStore: the save " + path_ +
                                " turned out damaged while the game ran, and could not be moved "
                                "aside (" +
                                why + "); the game runs on the values in memory"));
            last_.assign(label_).append(": the file is damaged");
            return;
        }
        Attempt fresh;
        if (lock_->Take(path_) != SaveLock::Result::InUse) fresh = TryOpen(path_, Access::ReadWrite, true);
        if (fresh.outcome != Outcome::Ok || fresh.readOnly) {
            log_->Error(OneLine("KeyValueStore: the save " + path_ +
                                " turned out damaged while the game ran; moved it to " + aside +
                                ", but a fresh save cannot be started (" +
                                (fresh.reason.empty() ? "in use or read-only" : fresh.reason) +
                                "); the game runs on the values in memory"));
            last_.assign(label_).append(": no fresh save could be started");
            return;
        }
        c_ = std::move(fresh.connection);
        readOnly_ = false;
        needsEverything_ = true;
        last_.assign(label_).append(": the file was damaged");
        log_->Error(OneLine("KeyValueStore: the save " + path_ +
                            " turned out damaged while the game ran; moved it to " + aside +
                            " and wrote everything the game holds into a fresh save"));
    }

    // Opened read-only: now and then, see whether the save can be written again.
    bool TryReopenWritable(std::string& error) {
        if (untilReopen_-- > 0) {
            error.assign(last_);
            return false;
        }
        untilReopen_ = ReopenEvery - 1;
        Attempt a = TryOpen(path_, Access::ReadWrite, false);
        if (a.outcome != Outcome::Ok || a.readOnly) {
            last_.assign(label_).append(": ").append(
                a.outcome == Outcome::Ok ? "attempt to write a readonly database" : a.reason);
            error.assign(last_);
            return false;
        }
        c_ = std::move(a.connection);
        readOnly_ = false;
        return true;
    }

    std::string path_;
    std::string label_;               // path_ as a log line may show it
    std::unique_ptr<SaveLock> lock_;  // declared before c_: released only after SQLite closed
    std::unique_ptr<Connection> c_;   // null once a damaged save could not be replaced
    std::vector<KeyValueEntry> loaded_;
    bool readOnly_ = false;
    bool needsEverything_ = false;  // a fresh save replaced a damaged one: write it everything
    Log* log_;
    int untilReopen_ = 0;
    std::string last_;  // the latest error, "<path>: <message>"
};

}  // namespace

std::unique_ptr<KeyValueBackend> OpenSqliteBackend(const std::string& path, Log& log,
                                                   SaveRefusal& refusal) {
    sqlite_save::UseOwnMemory();  // before SQLite's first use: commits then ask the heap for nothing
    auto cannotOpen = [&](const std::string& reason) -> std::unique_ptr<KeyValueBackend> {
        log.Error(OneLine("KeyValueStore: cannot open the save " + path + " (" + reason +
                          "); the game runs on values in memory and nothing is saved this session"));
        return nullptr;
    };
    // An empty name or ":memory:" would make SQLite open a temporary database, not a file.
    if (path.empty()) return cannotOpen("no save path");
    if (path == ":memory:" || path.rfind("file:", 0) == 0) return cannotOpen("not a file path");

    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            return cannotOpen("cannot create the folder " + parent.string() + ": " + ec.message());
        }
    }

    // Never a device, FIFO, socket or folder: such a path is not opened (a FIFO would block),
    // renamed or replaced. The same for the files SQLite keeps beside the save.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (std::string why = NotARegularFile(path + suffix); !why.empty()) {
            refusal = SaveRefusal::NotAFile;
            log.Error(OneLine("KeyValueStore: cannot use the save " + path + ": " + path + suffix +
                              " " + why.substr(3) + "; the game keeps its saves in regular files only "
                                                    "and left it as it is"));
            return nullptr;
        }
    }
    auto lock = std::make_unique<SaveLock>();
    if (lock->Take(path) == SaveLock::Result::InUse) {
        refusal = SaveRefusal::InUse;
        log.Error(OneLine("KeyValueStore: the save " + path +
                          " is in use by another running game; only one game at a time can play on a save"));
        return nullptr;
    }

    const bool journalsFound[2] = {Exists(path + JournalSuffixes[0]),
                                   Exists(path + JournalSuffixes[1])};
    Attempt a = TryOpen(path, Access::ReadWrite, true);
    if (a.outcome == Outcome::CannotOpen && Exists(path)) {
        // A write-protected file or folder: play on what it holds (commits fail and say so).
        for (Access how : {Access::ReadOnly, Access::Immutable}) {
            Attempt ro = TryOpen(path, how, true);
            if (ro.outcome == Outcome::Ok) {
                a = std::move(ro);
                break;
            }
        }
    }
    if (a.outcome == Outcome::Corrupt) {
        const std::string corruptReason = a.reason;
        const std::vector<KeyValueEntry> salvaged = std::move(a.entries);
        a = Attempt{};  // close the file before renaming it
        std::string why;
        const std::string movedTo = MoveAside(path, journalsFound, why);
        if (movedTo.empty()) {
            return cannotOpen("it is not a readable save (" + corruptReason +
                              ") and could not be moved aside: " + why);
        }
        // The lock went aside with the old file: the fresh one is owned before SQLite makes it.
        if (lock->Take(path) == SaveLock::Result::InUse) {
            refusal = SaveRefusal::InUse;
            return cannotOpen("it was not a readable save (" + corruptReason + ") and was moved to " +
                              movedTo + ", and another running game took the fresh save");
        }
        a = TryOpen(path, Access::ReadWrite, true);
        if (a.outcome != Outcome::Ok) {
            return cannotOpen("it was not a readable save (" + corruptReason +
                              ") and was moved to " + movedTo +
                              ", but a fresh save cannot be started: " + a.reason);
        }
        std::string kept;
        if (!salvaged.empty() && WriteEntries(*a.connection, salvaged)) {
            a.entries = salvaged;
            kept = " with the " + std::to_string(salvaged.size()) + " entries its table still held";
        }
        log.Error(OneLine("KeyValueStore: the save " + path + " was not a readable save (" +
                          corruptReason + "); moved it to " + movedTo + " and started a fresh save" + kept));
    }
    if (a.outcome != Outcome::Ok) return cannotOpen(a.reason);

    if (a.badRows > 0) {
        log.Error(OneLine("KeyValueStore: ignored " + std::to_string(a.badRows) +
                          " unreadable entries in the save " + path +
                          " (a key that is not text, or a value that is not a 32-bit int; left in the file)"));
    }
    return std::make_unique<SqliteBackend>(path, std::move(lock), std::move(a.connection),
                                           std::move(a.entries), a.readOnly, log);
}
