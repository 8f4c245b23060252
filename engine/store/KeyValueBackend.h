#pragma once
// KeyValueBackend — where a KeyValueStore keeps its committed values (see KeyValueStore.h).
//
// The store serves every read from memory, so a backend only has two jobs: hand over the whole
// save once, at open, and write a batch of changes all-or-nothing. The engine ships a memory
// backend (KeyValueStore::OpenMemory) and a SQLite one (KeyValueStore::OpenFile); tests and
// other platforms can put their own behind KeyValueStore::Open.
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One change to write: set `key` to `value`, or remove `key` when `erased` (then `value` is
// meaningless). `key` points into the store's memory and is valid only during Write.
struct KeyValueChange {
    std::string_view key;
    int value = 0;
    bool erased = false;
};

// Why a save could not be taken at open, when the reason asks the caller to act rather than play
// on from memory: another running process owns the save, or the path names something that is not
// a file (a device, a FIFO, a socket, a directory), which is never opened, renamed or replaced.
enum class SaveRefusal {
    None,
    InUse,
    NotAFile
};

// One saved entry, as loaded at open.
struct KeyValueEntry {
    std::string key;
    int value = 0;
};

class KeyValueBackend {
public:
    virtual ~KeyValueBackend() = default;

    // Every saved entry, each key once. Called once, when the store opens. A backend that cannot
    // load is not handed to a store: its factory reports the problem instead.
    virtual std::vector<KeyValueEntry> LoadAll() = 0;

    // Writes `changes` in ONE transaction: afterwards either all of them are saved, or (on
    // failure) none are and the save is as it was. A key appears at most once in `changes`.
    // Returns false on failure and then describes the problem in `error` (one short clause, e.g.
    // "/home/a/save.db: database or disk is full"). Called often (every frame with changes), so it
    // should not allocate once warmed.
    virtual bool Write(std::span<const KeyValueChange> changes, std::string& error) = 0;

    // True once the backend has lost what it had saved, having found its file damaged in play,
    // kept it aside and started an empty one: the next Write must then be handed every entry the
    // store holds (as sets), not only the changes. It stays true until such a Write succeeds.
    virtual bool needsEverything() const { return false; }
};
