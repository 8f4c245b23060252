#pragma once
// Internal to engine_store's SQLite backend (desktop_* files only, like everything that includes
// sqlite3.h): the connection a save is open on, and the checks a file must pass at open before it
// is taken as the save (desktop_SqliteChecks.cpp).
#include <sqlite3.h>

#include <string>

namespace sqlite_save {

// One open connection and the statements kept for its life.
struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* lookup = nullptr;  // one key's value: the trial write reads back what it wrote

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, erase, lookup}) sqlite3_finalize(s);
        sqlite3_close(db);  // every statement is finalized: this closes (and checkpoints)
    }
};

// Errors that say something about the machine (locks, permissions, disk, memory), not about the
// file's content: such a save must never be moved aside.
bool IsEnvironmentError(int rc);

// `text` with line breaks and other control characters shown as spaces: every log line is one line,
// and SQLite's messages quote names from the file, which (like a path) may hold line breaks.
std::string OneLine(std::string text);
// SQLite's message for the latest error on `db` (or for `rc` when there is no db), on one line.
std::string Message(sqlite3* db, int rc);

// SQLite takes a file of a few bytes for an empty database and would build a fresh save over
// them; a file that does not begin as a database does is not one either. Empty when `path` may be
// a save (missing, empty, or a database); otherwise why not, in plain words. Unreadable files are
// left to SQLite to report.
std::string NotASave(const std::string& path);

// The trial write at open. A prefs table can read well and still refuse writes (a required
// column more, a check, a trigger that aborts or quietly drops rows); taken as the save, every
// commit of the session would fail. So a key is written, changed, read back and deleted with the
// very statements the commits use (`c`'s begin, upsert, lookup, erase, rollback), inside a
// transaction that is then rolled back: nothing of it stays in the file. Refused: `why` is the
// reason to log ("its prefs table refuses writes: <SQLite's message>", or that it does not keep
// what is written). MachineError (a lock, a full disk, ...): `why` is SQLite's message and
// `failedRc` its code.
enum class Trial {
    Ok,
    Refused,
    MachineError
};
Trial TrialWrite(Connection& c, std::string& why, int& failedRc);

}  // namespace sqlite_save
