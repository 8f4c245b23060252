/*
 * Keeps the save's ints in a hash map and hands the changed ones to a backend in batches. SetInt
 * and DeleteKey mark the entry they change through MarkDirty, which lists it in dirty_; Commit
 * turns that list into changes, passes them to the backend and clears the marks only once the
 * write has succeeded. Deleted keys stay in the map as entries that are not present, so reads test
 * that flag as well as the lookup. The factories choose the backend, the log and whether a failure
 * counts as already reported.
 */
#include "engine/store/KeyValueStore.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/PlatformSave.h"

namespace {

// OpenMemory: keeps nothing, never fails.
class MemoryBackend final : public KeyValueBackend {
public:
    std::vector<KeyValueEntry> LoadAll() override { return {}; }
    bool Write(std::span<const KeyValueChange>, std::string&) override { return true; }
};

// OpenFile when the save could not be opened (already logged): every write fails, quietly.
class UnavailableBackend final : public KeyValueBackend {
public:
    std::vector<KeyValueEntry> LoadAll() override { return {}; }
    bool Write(std::span<const KeyValueChange>, std::string& error) override {
        error = "the save is not open";
        return false;
    }
};

}  // namespace

// Loaded entries start present and not dirty, so a freshly opened store has nothing to commit.
// With `failureAlreadyReported` the store begins in the failing state, which keeps Commit from
// logging a second error for the same trouble.
KeyValueStore::KeyValueStore(std::unique_ptr<KeyValueBackend> backend, Log* log,
                             bool failureAlreadyReported)
    : backend_(std::move(backend)), log_(log), failing_(failureAlreadyReported) {
    std::vector<KeyValueEntry> loaded = backend_->LoadAll();
    entries_.reserve(loaded.size());
    for (KeyValueEntry& e : loaded) {
        entries_.insert_or_assign(std::move(e.key), Entry{e.value, true, false});
    }
    dirty_.reserve(64);
    changes_.reserve(64);
}

KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::OpenMemory() {
    return std::unique_ptr<KeyValueStore>(
        new KeyValueStore(std::make_unique<MemoryBackend>(), nullptr, false));
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(std::unique_ptr<KeyValueBackend> backend,
                                                   Log& log) {
    // Replaced here because the constructor calls LoadAll on the backend at once.
    if (!backend) backend = std::make_unique<MemoryBackend>();
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(backend), &log, false));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& path, Log& log) {
    SaveRefusal refusal = SaveRefusal::None;
    std::unique_ptr<KeyValueBackend> backend = OpenPlatformSave(path, log, refusal);
    // UnavailableBackend fails each write, so failing_ stays true for the life of this store and
    // Commit reaches neither of its log lines.
    if (!backend) {
        std::unique_ptr<KeyValueStore> store(
            new KeyValueStore(std::make_unique<UnavailableBackend>(), &log, true));
        store->refusal_ = refusal;
        return store;
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(backend), &log, false));
}

std::string KeyValueStore::DefaultSavePath() { return PlatformDefaultSavePath(); }

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.present ? it->second.value : defaultValue;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.present;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), Entry{value, true, false}).first;
    } else {
        Entry& e = it->second;
        // The comparison is with the value in memory, not the saved one: going 5, 7, 5 between two
        // commits still leaves the entry dirty and writes 5 again.
        if (e.present && e.value == value) return;  // unchanged: nothing to write
        e.value = value;
        e.present = true;
    }
    MarkDirty(*it);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.present) return;
    it->second.present = false;  // the entry stays as a tombstone: no allocation if set again
    MarkDirty(*it);
}

std::vector<KeyValueEntry> KeyValueStore::entries() const {
    std::vector<KeyValueEntry> out;
    for (const auto& [key, entry] : entries_) {
        if (entry.present) out.push_back({key, entry.value});
    }
    std::sort(out.begin(), out.end(), [](const KeyValueEntry& a, const KeyValueEntry& b) { return a.key < b.key; });
    return out;
}

// Goes through DeleteKey and SetInt so that only real differences become dirty. With a=1, b=2 in
// the store and b=2, c=3 wanted, a is deleted, c is created and b is left unmarked: two changes
// for the next commit.
void KeyValueStore::ReplaceAll(const std::vector<KeyValueEntry>& entries) {
    std::unordered_map<std::string_view, int> wanted;
    for (const KeyValueEntry& e : entries) wanted.emplace(e.key, e.value);
    std::vector<std::string> gone;
    for (const auto& [key, entry] : entries_) {
        if (entry.present && wanted.find(key) == wanted.end()) gone.push_back(key);
    }
    for (const std::string& key : gone) DeleteKey(key);
    for (const KeyValueEntry& e : entries) SetInt(e.key, e.value);
}

// The dirty flag keeps an entry from being listed twice, which is what lets a batch name each key
// at most once. However often a key changes between commits, only its latest state is written.
void KeyValueStore::MarkDirty(Map::value_type& entry) {
    if (entry.second.dirty) return;
    entry.second.dirty = true;
    dirty_.push_back(&entry);
}

// The batch to hand the backend: the changes since the last successful commit, or (`everything`)
// every key the store holds, for a backend that starts over empty.
void KeyValueStore::CollectChanges(bool everything) {
    changes_.clear();
    if (!everything) {
        // A key that was set and deleted between two commits still goes out as an erase, though
        // the backend may never have held it.
        for (const Map::value_type* e : dirty_) {
            changes_.push_back(KeyValueChange{e->first, e->second.value, !e->second.present});
        }
        return;
    }
    for (const Map::value_type& e : entries_) {
        if (e.second.present) changes_.push_back(KeyValueChange{e.first, e.second.value, false});
    }
}

CommitResult KeyValueStore::Commit() {
    if (dirty_.empty()) return CommitResult::NothingToCommit;

    CollectChanges(backend_->needsEverything());
    bool written = backend_->Write(changes_, error_);
    // Asked again because the answer can turn true during the Write just made, whose batch may
    // have held only the changes. If this second write fails too, the next commit starts with the
    // full batch.
    if (!written && backend_->needsEverything()) {
        // The backend has just replaced a damaged save with an empty one: write it everything.
        CollectChanges(true);
        written = backend_->Write(changes_, error_);
    }
    if (!written) {
        // Changes stay dirty, so the next commit writes them together with anything newer.
        if (!failing_) {
            failing_ = true;
            if (log_ != nullptr) {
                log_->Error("KeyValueStore: could not save (" + error_ +
                            "); the game keeps running on the values in memory and will keep "
                            "trying to save");
            }
        }
        return CommitResult::Failed;
    }
    // Flags and list must be reset together: an entry still flagged but no longer listed would be
    // skipped by MarkDirty, and its later changes would not be saved.
    for (Map::value_type* e : dirty_) e->second.dirty = false;
    dirty_.clear();
    if (failing_) {
        failing_ = false;
        if (log_ != nullptr)
            log_->Info("KeyValueStore: saving works again; all pending changes are saved");
    }
    return CommitResult::Committed;
}
