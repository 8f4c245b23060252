// The checks a file must pass at open before it is taken as the save (see
// detail/desktop_SqliteSave.h), and the helpers their reasons are written with.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/store/detail/desktop_SqliteSave.h"

namespace sqlite_save {

namespace {

// The smallest SQLite file that can hold anything: one page of the smallest page size. An empty
// file is a new, empty save; a file of 1 to 511 bytes is not a save at all.
constexpr long long SmallestDatabaseBytes = 512;
// Written, read back and deleted inside a transaction that is rolled back, at open.
constexpr char TrialKey[] = "KeyValueStore trial write";

}  // namespace

bool IsEnvironmentError(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_MISUSE:
            return true;
        default:
            return false;
    }
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return text;
}

std::string Message(sqlite3* db, int rc) {
    return OneLine(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

std::string NotASave(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    char head[16] = {};
    const std::size_t headBytes = std::fread(head, 1, sizeof head, file);
    const bool readFailed = std::ferror(file) != 0;
    long long sizeBytes = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) sizeBytes = std::ftell(file);
    std::fclose(file);
    if (readFailed || sizeBytes < 0 || (sizeBytes == 0 && headBytes == 0)) return {};
    if (sizeBytes < SmallestDatabaseBytes) {
        return "it is only " + std::to_string(sizeBytes) + (sizeBytes == 1 ? " byte" : " bytes") +
               " long, too short to be a save";
    }
    static constexpr char Magic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                       'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    if (headBytes != sizeof head || std::memcmp(head, Magic, sizeof head) != 0) {
        return "it is not a save file";
    }
    return {};
}

Trial TrialWrite(Connection& c, std::string& why, int& failedRc) {
    failedRc = SQLITE_OK;
    auto run = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW && failedRc == SQLITE_OK) {
            failedRc = rc;
            why = Message(c.db, rc);
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc;
    };
    // The value stored under the trial key, or none.
    auto readBack = [&](sqlite3_int64& value) {
        sqlite3_bind_text(c.lookup, 1, TrialKey, -1, SQLITE_STATIC);
        const int rc = sqlite3_step(c.lookup);
        const bool found = rc == SQLITE_ROW && sqlite3_column_type(c.lookup, 0) == SQLITE_INTEGER;
        if (found) value = sqlite3_column_int64(c.lookup, 0);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && failedRc == SQLITE_OK) {
            failedRc = rc;
            why = Message(c.db, rc);
        }
        sqlite3_reset(c.lookup);
        sqlite3_clear_bindings(c.lookup);
        return found;
    };

    bool kept = true;
    if (run(c.begin) == SQLITE_DONE) {
        // A new key (the insert), then the same key again (the update), at both ends of the range.
        for (const int value : {INT_MIN, INT_MAX}) {
            sqlite3_bind_text(c.upsert, 1, TrialKey, -1, SQLITE_STATIC);
            sqlite3_bind_int(c.upsert, 2, value);
            if (run(c.upsert) != SQLITE_DONE) break;
            sqlite3_int64 stored = 0;
            if (!readBack(stored) || stored != value) kept = false;
        }
        if (failedRc == SQLITE_OK) {
            sqlite3_bind_text(c.erase, 1, TrialKey, -1, SQLITE_STATIC);
            sqlite3_int64 stored = 0;
            if (run(c.erase) == SQLITE_DONE && readBack(stored)) kept = false;
        }
        if (sqlite3_get_autocommit(c.db) == 0) run(c.rollback);
    }
    if (failedRc != SQLITE_OK) {
        if (IsEnvironmentError(failedRc)) return Trial::MachineError;
        why = "its prefs table refuses writes: " + why;
        return Trial::Refused;
    }
    if (!kept) {
        why = "its prefs table does not keep what is written to it";
        return Trial::Refused;
    }
    return Trial::Ok;
}

}  // namespace sqlite_save
