#pragma once
// KeyValueStore — the game's save: 32-bit ints by text key, kept across runs.
//
//   Log log;
//   auto save = KeyValueStore::OpenFile(KeyValueStore::DefaultSavePath(), log);  // never null
//   int coins = save->GetInt("coins");          // 0 when never set; does not create "coins"
//   save->SetInt("coins", coins + 5);           // seen by the next GetInt at once
//   save->DeleteKey("tutorial.step");
//   ...
//   // at the end of every frame, and once more at exit:
//   if (save->Commit() == CommitResult::Failed) { /* optional: show "not saving" icon */ }
//
// Reads and writes. The whole save is loaded into memory at open; GetInt / HasKey / SetInt /
// DeleteKey work on that memory only, so a write is visible to the next read at once and they
// never touch the disk. Keys are any bytes (empty and any UTF-8, even U+0000, are fine); values
// are any int, INT_MIN to INT_MAX.
//
// Commit. Writes every change made since the last successful commit to the backend, in ONE
// transaction: after a crash at any instant the save holds either all of a commit or none of it,
// never a part, so a crash loses at most the frame in progress. Commit with nothing changed does
// nothing. Changes not committed are dropped when the store is destroyed: the destructor does not
// commit (commit at exit yourself, and look at the result).
//
// Costs. GetInt / HasKey / SetInt / DeleteKey of a key the store already holds, and Commit with
// nothing changed, never allocate (steady-state frames allocate nothing). Creating a key that was
// never set allocates it once. The store's own bookkeeping for a commit with changes does not
// allocate either once warmed (the backend may, e.g. SQLite's page cache).
//
// When the disk says no. If a commit fails (read-only or full disk, save locked by another
// program, ...), Commit returns Failed, the game keeps running on the values in memory (reads
// still see every write), and the store logs ONE error line; later commits keep trying quietly
// with everything still pending, and the first that succeeds writes it all and logs one
// information line. Nothing is lost if the disk comes back before the game exits. A full disk is
// met by the file save itself first: it copies its journal back into the file, cuts it to nothing
// and retries at once, so it keeps saving in little more room than the table takes.
//
// Owning and paths (OpenFile, desktop). The store owns its save while it is open (an exclusive
// lock on the file): a second store on the same save, in this process or another, gets none of
// it: one error line, memory only, and refusal() == SaveRefusal::InUse. A path (or a -wal, -shm,
// -journal beside it) that names a directory, FIFO, socket or device is never opened or renamed:
// one error line, memory only, refusal() == SaveRefusal::NotAFile. A commit that finds the file
// damaged (the full integrity check at open passed, the damage came later) moves it aside,
// starts a fresh save and writes every key the store holds into it: one error line, no loss.
//
// Opening a file save (OpenFile). The folders above the file are created. A write-protected save
// (file, folder or disk) opens read-only: its values load, and its commits fail as above (a
// read-only save retries opening for writing every 120th commit). A file that is not a usable
// save (garbage bytes, a file of 1 to 511 bytes, a truncated or damaged database, a table of the
// wrong shape or one that refuses a trial write) is renamed aside next to it as
// "<path>.corrupt-1" (or -2, -3, ...: an earlier one is never overwritten), with the -wal file it
// had if any, a fresh save is started there, and ONE error line says so, gives the reason in
// plain words and names where the old file went. A save that cannot be opened at all (a file where a folder should be,
// no permission to read, ...) gives ONE error line and a store that runs on memory only: reads
// and writes work, every Commit returns Failed quietly, nothing is saved this session and the
// file is left as it was.
//
// The file is SQLite (desktop): table prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)
// in WAL journal mode with synchronous=NORMAL: a crash of the game loses nothing that Commit saved;
// a power cut or OS crash may lose the last few commits, but never tears the save.
//
// On the web the "path" names one entry of the page's localStorage that holds the whole save as
// text (TextSave.h): each commit rewrites it in one synchronous write, so a commit is all or
// nothing there too. Data under the name that is not a save is kept aside as "<path>.corrupt-N"
// like a damaged file; storage the browser refuses (private browsing, a full quota) is a failing
// commit: the game runs on memory, logs it once and keeps trying.
//
// Not thread-safe: use one store from one thread. The Log given to OpenFile / Open must outlive
// the store.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/store/KeyValueBackend.h"

class Log;

// What Commit did. [[nodiscard]]: look at it (or cast it to void on purpose).
enum class [[nodiscard]] CommitResult{
    // Nothing changed since the last successful commit; nothing was done.
    NothingToCommit,
    // Every pending change is now saved, in one transaction.
    Committed,
    // Nothing of it was saved; the changes stay pending and the next Commit retries them.
    Failed,
};

class KeyValueStore {
public:
    // The save file at `path` (SQLite), created if missing; see "Opening a file save" above.
    // Never returns null: when the file cannot be used the store runs on memory only.
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& path, Log& log);
    // A store that keeps nothing: starts empty, Commit always succeeds, nothing persists (tests).
    static std::unique_ptr<KeyValueStore> OpenMemory();
    // A store on any backend (tests, other platforms). Loads backend->LoadAll() at once.
    static std::unique_ptr<KeyValueStore> Open(std::unique_ptr<KeyValueBackend> backend, Log& log);

    // The default save file: $XDG_DATA_HOME/scrapworks/save.db when XDG_DATA_HOME is an absolute
    // path, else ~/.local/share/scrapworks/save.db. Empty when no home folder can be found (then
    // OpenFile reports it cannot open and runs on memory). Folders are created by OpenFile.
    // On the web: "scrapworks.save", the localStorage entry.
    static std::string DefaultSavePath();

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The value of `key`, or `defaultValue` when it has none. Never creates the key.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // Sets `key` to `value` (creating it if needed); saved by the next successful Commit.
    void SetInt(std::string_view key, int value);
    // Removes `key` (nothing happens when it has no value); saved by the next successful Commit.
    void DeleteKey(std::string_view key);
    // Whether `key` has a value.
    bool HasKey(std::string_view key) const;

    // Saves the changes since the last successful commit in one transaction; see above.
    [[nodiscard]] CommitResult Commit();

    // Every key with a value, and its value, in byte order of the keys (to export the save).
    std::vector<KeyValueEntry> entries() const;
    // Makes the store hold exactly `entries` (each key once): other keys are deleted. Saved by the
    // next Commit, like any change (to import a save).
    void ReplaceAll(const std::vector<KeyValueEntry>& entries);

    // Whether there are changes that no successful Commit has saved yet.
    bool hasPendingChanges() const { return !dirty_.empty(); }

    // OpenFile: None, or why the save was not taken (then the store runs on memory only, and the
    // reason has been logged): InUse, another running process owns it; NotAFile, the path names a
    // device, FIFO, socket or directory, left untouched.
    SaveRefusal refusal() const { return refusal_; }

private:
    struct Entry {
        int value = 0;
        bool present = false;  // false: deleted (kept so the delete can be committed / reused)
        bool dirty = false;    // changed since the last successful commit; listed in dirty_
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    KeyValueStore(std::unique_ptr<KeyValueBackend> backend, Log* log, bool failureAlreadyReported);
    void MarkDirty(Map::value_type& entry);
    void CollectChanges(bool everything);

    std::unique_ptr<KeyValueBackend> backend_;
    Log* log_ = nullptr;
    // Every key the store has seen, deleted ones included. Node-based: entry addresses are stable.
    Map entries_;
    // The entries to write at the next commit, in the order they first changed.
    std::vector<Map::value_type*> dirty_;
    std::vector<KeyValueChange> changes_;  // reused buffer handed to the backend
    std::string error_;                    // reused buffer for the backend's error text
    bool failing_ = false;                 // the last commit failed, and that was logged
    SaveRefusal refusal_ = SaveRefusal::None;
};
