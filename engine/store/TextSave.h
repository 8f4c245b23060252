#pragma once
// TextSave — a KeyValueBackend that keeps the whole save as ONE text value in a storage of named
// texts (the browser's localStorage on the web). Writing one value is all or nothing, so every
// commit rewrites the whole save in one write: a commit is never torn, and the save left by a
// closed or crashed page is the last commit that succeeded.
//
//   auto backend = OpenTextSave(std::make_unique<MyTextStorage>(), "game.save", log);
//   auto store = KeyValueStore::Open(std::move(backend), log);
//
// The text: a first line "kvstore 2 <entries> <checksum>" (checksum: FNV-1a 32 of the rest, 8
// hex digits), then one line per entry, "<key>=<value> <check>", in key order, the check being
// FNV-1a 32 of "<key>=<value>"; bytes of the key outside '!'..'~', and '%' and '=', are written
// %XX. Version 1 texts (lines without checks) still read. A text that does not read back exactly
// like that (a changed byte, a cut-short write, another program's data under the name) is moved
// aside under "<name>.corrupt-1" (or -2, ...: an earlier one is never overwritten), ONE error line
// says so, and the save goes on from every entry line whose own check still holds (none: a fresh
// save); TextStorage::Damaged tells the platform, to say it on screen. If it cannot even be moved
// aside, it is left alone and the game runs on memory for the session (one error line).
//
// The same text is the save's export format (ExportSaveText / ImportSaveText): a saved game
// carried to a file or another device and back.
//
// Storage refused (private browsing, quota, storage switched off): the game keeps running on the
// values in memory; the store logs that once and every later commit tries again (see
// KeyValueStore). A save that could not be read at open is never overwritten by a later commit
// that gets through: it is moved aside first.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/KeyValueBackend.h"

class Log;

// Named texts, each written all or nothing.
class TextStorage {
public:
    enum class ReadResult {
        Found,
        Missing,
        Refused
    };
    virtual ~TextStorage() = default;
    // The text under `name`; Refused (and `error`) when the storage cannot be reached at all.
    virtual ReadResult Read(const std::string& name, std::string& text, std::string& error) = 0;
    // Replaces the text under `name`; false (and `error`) when the storage refuses it.
    virtual bool Write(const std::string& name, const std::string& text, std::string& error) = 0;
    virtual void Remove(const std::string& name) = 0;
    // The save read at open was damaged: `recovered` of `total` entries still read (0 of 0: it was
    // not a save at all). For the platform to tell the player; nothing to do by default.
    virtual void Damaged(std::size_t recovered, std::size_t total) {
        (void)recovered;
        (void)total;
    }
};

// Loads the save under `name` now (see above). Never null.
std::unique_ptr<KeyValueBackend> OpenTextSave(std::unique_ptr<TextStorage> storage, std::string name, Log& log);

// The text format itself (for tests and tools).
void EncodeSaveText(const std::map<std::string, int, std::less<>>& entries, std::string& text);
bool DecodeSaveText(std::string_view text, std::vector<KeyValueEntry>& entries);  // false: not a save
// A text DecodeSaveText refused: `entries` gets every entry line whose own check holds (the first
// of a key twice); `entries` in the result is how many there were to read (0: not a save at all).
struct SaveTextRecovery {
    std::size_t entries = 0;
};
SaveTextRecovery RecoverSaveText(std::string_view text, std::vector<KeyValueEntry>& entries);

class KeyValueStore;
// Every entry the store holds now (saved or not yet), as a save text.
std::string ExportSaveText(const KeyValueStore& store);
// Makes `store` hold exactly the entries of a save text (saved by its next Commit); false and
// `error` (a short clause) when the text is not a whole save: the store is left as it was.
bool ImportSaveText(std::string_view text, KeyValueStore& store, std::string& error);
