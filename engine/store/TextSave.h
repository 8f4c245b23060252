#pragma once
// TextSave — a KeyValueBackend that keeps the whole save as ONE text value in a storage of named
// texts (the browser's localStorage on the web). Writing one value is all or nothing, so every
// commit rewrites the whole save in one write: a commit is never torn, and the save left by a
// closed or crashed page is the last commit that succeeded.
//
//   auto backend = OpenTextSave(std::make_unique<MyTextStorage>(), "game.save", log);
//   auto store = KeyValueStore::Open(std::move(backend), log);
//
// The text: a first line "kvstore 1 <entries> <checksum>" (checksum: FNV-1a 32 of the rest, 8
// hex digits), then one line per entry, "<key>=<value>", in key order; bytes of the key outside
// '!'..'~', and '%' and '=', are written %XX. A text that does not read back exactly like that
// (another program's data under the name, a cut-short write) is moved aside under
// "<name>.corrupt-1" (or -2, ...: an earlier one is never overwritten), ONE error line says so
// and the save starts fresh. If it cannot even be moved aside, it is left alone and the game runs
// on memory for the session (one error line).
//
// Storage refused (private browsing, quota, storage switched off): the game keeps running on the
// values in memory; the store logs that once and every later commit tries again (see
// KeyValueStore). A save that could not be read at open is never overwritten by a later commit
// that gets through: it is moved aside first.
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
    enum class ReadResult { Found, Missing, Refused };
    virtual ~TextStorage() = default;
    // The text under `name`; Refused (and `error`) when the storage cannot be reached at all.
    virtual ReadResult Read(const std::string& name, std::string& text, std::string& error) = 0;
    // Replaces the text under `name`; false (and `error`) when the storage refuses it.
    virtual bool Write(const std::string& name, const std::string& text, std::string& error) = 0;
    virtual void Remove(const std::string& name) = 0;
};

// Loads the save under `name` now (see above). Never null.
std::unique_ptr<KeyValueBackend> OpenTextSave(std::unique_ptr<TextStorage> storage, std::string name, Log& log);

// The text format itself (for tests and tools).
void EncodeSaveText(const std::map<std::string, int, std::less<>>& entries, std::string& text);
bool DecodeSaveText(std::string_view text, std::vector<KeyValueEntry>& entries);  // false: not a save
