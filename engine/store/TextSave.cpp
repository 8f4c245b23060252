/*
 * Turns a map of keys and ints into a checked text and back, and puts that text behind the store
 * as a backend over a TextStorage. A header line with version, entry count and body checksum comes
 * before one line per entry, in ascending key order. DecodeSaveText takes a text whole or not at
 * all, while RecoverSaveText picks out the single lines that still hold. The backend mirrors the
 * storage in saved_, applies each batch to it and rewrites the whole text, undoing the batch when
 * the storage refuses. A text it cannot read is copied to another name before anything replaces
 * it.
 */
#include "engine/store/TextSave.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

// Version 2 puts a check of its own at the end of every entry line; version 1 texts (no line
// checks) still read.
constexpr std::string_view Magic1 = "kvstore 1 ";
// Must stay as long as Magic1, since ReadHeader cuts Magic.size() characters off either version.
// RecoverSaveText also relies on the first 8 characters, "kvstore ", to know a save whose first
// line is damaged.
constexpr std::string_view Magic = "kvstore 2 ";
constexpr int MostAsideNames = 1000;

// FNV-1a, 32 bits, wrapping on overflow. The cast to an unsigned byte matters: a negative char
// would be sign-extended and flip the upper bits too, giving another result where char is signed.
// Empty text gives 811C9DC5, the body checksum of a save without entries.
std::uint32_t Checksum(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// The encoder and the decoder share this test, so each key has exactly one spelling. '%' starts an
// escape and '=' ends the key; spaces, control characters and bytes above '~' are escaped as well,
// so a key can never break a line.
bool KeepsItsByte(unsigned char c) { return c >= '!' && c <= '~' && c != '%' && c != '='; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case never written, so not accepted either: a save reads back exactly
}

// Exactly eight digits, so the value always fits 32 bits. On false, `out` may hold a partial
// value.
bool ReadHex8(std::string_view text, std::uint32_t& out) {
    if (text.size() != 8) return false;
    out = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        out = out * 16 + static_cast<unsigned>(digit);
    }
    return true;
}

void AppendHex8(std::string& text, std::uint32_t value) {
    // Eight digits and the terminating zero, which is not appended.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(value));
    text.append(hex, 8);
}

// One entry line without its line break: "<key>=<value>" (version 1) or "<key>=<value> <check>"
// (version 2, the check being FNV-1a 32 of what precedes the space). False: not a sound line.
bool DecodeLine(std::string_view line, bool checked, KeyValueEntry& entry) {
    if (checked) {
        // The check takes the last 8 characters and its space the one before. In "coins=5 "
        // followed by eight digits, 16 characters long, the space is at 16 - 9 = 7 and the checked
        // part is "coins=5". The minimum of 10 leaves at least one character to check.
        if (line.size() < 10 || line[line.size() - 9] != ' ') return false;
        std::uint32_t check = 0;
        if (!ReadHex8(line.substr(line.size() - 8), check)) return false;
        line = line.substr(0, line.size() - 9);
        if (Checksum(line) != check) return false;
    }
    // The first '=' ends the key, as one inside a key is written as %3D. An empty key is fine.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    entry.key.clear();
    for (std::size_t i = 0; i < equals; ++i) {
        if (line[i] != '%') {
            if (!KeepsItsByte(static_cast<unsigned char>(line[i]))) return false;
            entry.key.push_back(line[i]);
            continue;
        }
        // Both digits must lie before the '='. In "a%2=5" the escape starts at 1 and the '=' is at
        // 3, so 1 + 2 >= 3 refuses it. "%20" gives 2 * 16 + 0 = 32, a space.
        if (i + 2 >= equals) return false;
        const int high = HexDigit(line[i + 1]), low = HexDigit(line[i + 2]);
        if (high < 0 || low < 0) return false;
        const int byte = high * 16 + low;
        if (KeepsItsByte(static_cast<unsigned char>(byte))) return false;  // never written escaped
        entry.key.push_back(static_cast<char>(byte));
        i += 2;
    }
    const std::string_view number = line.substr(equals + 1);
    // from_chars takes no leading space or plus sign and reports values outside int; the end test
    // below refuses anything left after the number.
    auto [valueEnd, valueEc] = std::from_chars(number.data(), number.data() + number.size(), entry.value);
    return valueEc == std::errc() && valueEnd == number.data() + number.size();
}

class TextSaveBackend final : public KeyValueBackend {
public:
    TextSaveBackend(std::unique_ptr<TextStorage> storage, std::string name, Log& log)
        : storage_(std::move(storage)), name_(std::move(name)), log_(&log) {}

    // Three outcomes: a missing text is an empty save, a refused read only sets unread_ so that
    // the first Write looks again, and a found text is decoded whole or handed to Recover.
    std::vector<KeyValueEntry> LoadAll() override {
        std::vector<KeyValueEntry> entries;
        std::string text, error;
        switch (storage_->Read(name_, text, error)) {
            case TextStorage::ReadResult::Missing: break;
            case TextStorage::ReadResult::Refused: unread_ = true; break;
            case TextStorage::ReadResult::Found:
                if (DecodeSaveText(text, entries)) {
                    for (const KeyValueEntry& e : entries) saved_.emplace(e.key, e.value);
                    break;
                }
                Recover(text, entries);
                break;
        }
        return entries;
    }

    // Rewrites the whole save even for one change, because the storage holds a single text under
    // the name. The checks on stuck_ and unread_ come first, before saved_ is touched, so
    // returning there needs no undo.
    bool Write(std::span<const KeyValueChange> changes, std::string& error) override {
        if (stuck_) {
            error = "the save " + name_ + " could not be moved aside, so it is left alone";
            return false;
        }
        if (unread_ && !CatchUpWithUnread(error)) return false;
        undo_.clear();
        for (const KeyValueChange& c : changes) {
            auto it = saved_.find(c.key);
            const bool had = it != saved_.end();
            // The old state is noted before the change is applied. The key is only a view into the
            // caller's batch, so these records are good until Write returns; the next Write clears
            // them before adding its own.
            undo_.push_back({c.key, had, had ? it->second : 0});
            if (c.erased) {
                if (had) saved_.erase(it);
            } else if (had) {
                it->second = c.value;
            } else {
                saved_.emplace(std::string(c.key), c.value);
            }
        }
        EncodeSaveText(saved_, text_);
        if (storage_->Write(name_, text_, error)) return true;
        // All or nothing: what is saved is what was there before this batch.
        for (auto u = undo_.rbegin(); u != undo_.rend(); ++u) {
            if (u->had) {
                saved_.insert_or_assign(std::string(u->key), u->value);
            } else if (auto it = saved_.find(u->key); it != saved_.end()) {
                saved_.erase(it);
            }
        }
        return false;
    }

private:
    // A text that does not read as a whole: every entry line whose own check holds is kept, the
    // damaged text goes aside, and what was recovered is written back as the save at once.
    void Recover(const std::string& text, std::vector<KeyValueEntry>& entries) {
        const SaveTextRecovery found = RecoverSaveText(text, entries);
        std::string why;
        if (found.entries == 0) {
            why = "is not a save this game can read";
        } else {
            why = "was damaged (" + std::to_string(entries.size()) + " of " + std::to_string(found.entries) +
                  " entries still read)";
        }
        // Must come before the write below, since it removes the text under name_ once the copy is
        // made. If no copy could be made, the damaged text is still the only one, so nothing is
        // written over it.
        const bool kept = KeepAside(text, why.c_str(), entries.empty() ? "a fresh save was started" : "the game goes on from the entries that read");
        for (const KeyValueEntry& e : entries) saved_.emplace(e.key, e.value);
        if (kept && !entries.empty()) {
            std::string error;
            EncodeSaveText(saved_, text_);
            (void)storage_->Write(name_, text_, error);  // if refused, the next commit writes it all
        }
        storage_->Damaged(entries.size(), found.entries);
    }

    // `value` means something only when `had` is true; otherwise undoing removes the key.
    struct Undo {
        std::string_view key;
        bool had;
        int value;
    };

    // The storage was out of reach at open, so the game started fresh: whatever it holds now was
    // never loaded and must not be overwritten.
    bool CatchUpWithUnread(std::string& error) {
        std::string text;
        // A refused read leaves unread_ set, so each later commit tries again. Until this succeeds
        // no commit can, so the store still has all its changes pending and saved_ is empty: the
        // first text written holds just what this session set. A text found here is set aside, not
        // merged.
        switch (storage_->Read(name_, text, error)) {
            case TextStorage::ReadResult::Refused: return false;
            case TextStorage::ReadResult::Missing: break;
            case TextStorage::ReadResult::Found:
                if (!KeepAside(text, "could not be read when the game started", "a fresh save was started")) {
                    error = "the save " + name_ + " could not be moved aside, so it is left alone";
                    return false;
                }
                break;
        }
        unread_ = false;
        return true;
    }

    // Takes the first free name: with ".corrupt-1" present and ".corrupt-2" missing, the text goes
    // to ".corrupt-2". A refused read or a failed write ends the search at once, as does running
    // out of names.
    bool KeepAside(const std::string& text, const char* why, const char* then) {
        std::string probe, error;
        for (int n = 1; n <= MostAsideNames; ++n) {
            const std::string aside = name_ + ".corrupt-" + std::to_string(n);
            const TextStorage::ReadResult taken = storage_->Read(aside, probe, error);
            if (taken == TextStorage::ReadResult::Found) continue;
            if (taken == TextStorage::ReadResult::Missing && storage_->Write(aside, text, error)) {
                // Only after the copy has been written, so a failed write leaves the original
                // where it was.
                storage_->Remove(name_);
                log_->Error("KeyValueStore: the save " + name_ + " " + why + "; it was kept as " + aside + " and " +
                            then);
                return true;
            }
            break;
        }
        // Nothing resets this, so every later Write of this backend fails before it reaches the
        // storage.
        stuck_ = true;
        log_->Error("KeyValueStore: the save " + name_ + " " + why + " and could not be kept aside (" + error +
                    "); it is left as it is, and the game runs on values in memory");
        return false;
    }

    std::unique_ptr<TextStorage> storage_;
    std::string name_;
    Log* log_;
    // std::less<> lets Write look up a string_view without building a string, and the map's order
    // gives the ascending keys DecodeSaveText insists on.
    std::map<std::string, int, std::less<>> saved_;  // what the storage holds
    std::vector<Undo> undo_;                         // reused per Write
    std::string text_;                               // reused per Write
    bool unread_ = false;                            // the storage refused the read at open
    bool stuck_ = false;                             // a bad save could not be kept aside: never overwrite it
};

}  // namespace

void EncodeSaveText(const std::map<std::string, int, std::less<>>& entries, std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    text.clear();
    text.append(Magic);
    // Ample for the count and for INT_MIN with its sign, so the conversions below cannot fail.
    char number[32];
    auto [end, ec] = std::to_chars(number, number + sizeof number, entries.size());
    (void)ec;
    text.append(number, end);
    // The checksum is known only after the body, so eight zeros hold its place and are overwritten
    // at the end without moving anything. With one entry, "kvstore 2 1" is 11 characters, the
    // digits start at 12 and the body at 21.
    const std::size_t checksumAt = text.size() + 1;
    text.append(" 00000000\n");
    const std::size_t bodyAt = text.size();
    for (const auto& [key, value] : entries) {
        const std::size_t lineAt = text.size();
        for (const char ch : key) {
            const auto c = static_cast<unsigned char>(ch);
            if (KeepsItsByte(c)) {
                text.push_back(ch);
            } else {
                text.push_back('%');
                // High half first: byte C3 becomes "%C3".
                text.push_back(Hex[c >> 4]);
                text.push_back(Hex[c & 15]);
            }
        }
        text.push_back('=');
        auto [valueEnd, valueEc] = std::to_chars(number, number + sizeof number, value);
        (void)valueEc;
        text.append(number, valueEnd);
        // Taken before the space is added, so it covers exactly "<key>=<value>", the part
        // DecodeLine checks.
        const std::uint32_t check = Checksum(std::string_view(text).substr(lineAt));
        text.push_back(' ');
        AppendHex8(text, check);
        text.push_back('\n');
    }
    char checksum[9];
    // Covers the body from its first line on, line checks and line breaks included, but not the
    // header.
    std::snprintf(checksum, sizeof checksum, "%08X", static_cast<unsigned>(Checksum(std::string_view(text).substr(bodyAt))));
    text.replace(checksumAt, 8, checksum, 8);
}

namespace {

// Looks at the opening characters only. ReadHeader returns 0 both for a foreign text and for a
// save with a broken first line; ImportSaveText needs to tell the two apart for its message.
int ReadHeaderVersion(std::string_view text) {
    if (text.substr(0, Magic.size()) == Magic) return 2;
    if (text.substr(0, Magic1.size()) == Magic1) return 1;
    return 0;
}

// The first line: the version (1 or 2, 0 when it is not one), the count and the checksum.
int ReadHeader(std::string_view text, std::size_t& count, std::uint32_t& checksum, std::size_t& bodyAt) {
    int version = 0;
    if (text.substr(0, Magic.size()) == Magic) {
        version = 2;
    } else if (text.substr(0, Magic1.size()) == Magic1) {
        version = 1;
    } else {
        return 0;
    }
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) return 0;
    // What remains is the count, one space and eight digits. ReadHex8 wants exactly eight
    // characters, so anything after the checksum, even a carriage return, makes the header
    // unsound.
    const std::string_view header = text.substr(Magic.size(), headerEnd - Magic.size());
    const std::size_t space = header.find(' ');
    if (space == std::string_view::npos) return 0;
    auto [countEnd, countEc] = std::from_chars(header.data(), header.data() + space, count);
    if (countEc != std::errc() || countEnd != header.data() + space) return 0;
    if (!ReadHex8(header.substr(space + 1), checksum)) return 0;
    bodyAt = headerEnd + 1;
    return version;
}

}  // namespace

// On false, `entries` may hold the lines read so far, so callers must not use it.
bool DecodeSaveText(std::string_view text, std::vector<KeyValueEntry>& entries) {
    entries.clear();
    std::size_t count = 0, bodyAt = 0;
    std::uint32_t checksum = 0;
    const int version = ReadHeader(text, count, checksum, bodyAt);
    if (version == 0) return false;
    const std::string_view body = text.substr(bodyAt);
    if (Checksum(body) != checksum) return false;
    std::size_t at = 0;
    KeyValueEntry entry;
    while (at < body.size()) {
        const std::size_t lineEnd = body.find('\n', at);
        // Each line ends in a line break, the last one too, so a text cut inside a line is
        // refused.
        if (lineEnd == std::string_view::npos) return false;
        if (!DecodeLine(body.substr(at, lineEnd - at), version == 2, entry)) return false;
        at = lineEnd + 1;
        // Strictly ascending keys: each key once, as written.
        if (!entries.empty() && !(entries.back().key < entry.key)) return false;
        entries.push_back(entry);
    }
    // The body checksum does not cover the header, so the count is compared on its own.
    return entries.size() == count;
}

SaveTextRecovery RecoverSaveText(std::string_view text, std::vector<KeyValueEntry>& entries) {
    entries.clear();
    SaveTextRecovery found;
    std::size_t count = 0, bodyAt = 0;
    std::uint32_t checksum = 0;
    const int version = ReadHeader(text, count, checksum, bodyAt);
    std::string_view body = text;
    if (version != 0) {
        body = text.substr(bodyAt);
    } else if (text.substr(0, 8) == Magic.substr(0, 8)) {
        // Starts at the line break itself, which reads as an empty line and is skipped. Without
        // any line break the min makes the body empty instead of cutting past the end.
        body = text.substr(std::min(text.find('\n'), text.size()));  // a damaged first line
    } else {
        return found;  // not a save at all
    }
    if (version == 1) return found;  // its lines carry no check: no line can be trusted alone
    std::size_t lines = 0;
    std::map<std::string, int, std::less<>> sound;
    KeyValueEntry entry;
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t lineEnd = body.find('\n', at);
        // A last line without its break is still tried, as its own check tells whether it is
        // whole.
        if (lineEnd == std::string_view::npos) lineEnd = body.size();
        const std::string_view line = body.substr(at, lineEnd - at);
        at = lineEnd + 1;
        if (line.empty()) continue;
        ++lines;
        if (DecodeLine(line, true, entry)) sound.emplace(entry.key, entry.value);  // the first of a key wins
    }
    // The map hands the entries over in key order, each key once, whatever the order of the lines
    // was.
    for (auto& [key, value] : sound) entries.push_back({key, value});
    // The larger number is the better guess at what was lost. A save of 5 entries cut in the
    // middle of its fourth line has 4 lines, so 5 is reported and 3 entries are read. With a
    // damaged first line only the lines can be counted.
    found.entries = std::max(lines, version == 2 ? count : 0);
    return found;
}

// Exports the values in memory, so changes not committed yet are included. entries() returns a
// copy, which is why its keys can be moved out.
std::string ExportSaveText(const KeyValueStore& store) {
    std::map<std::string, int, std::less<>> entries;
    for (KeyValueEntry& e : store.entries()) entries.emplace(std::move(e.key), e.value);
    std::string text;
    EncodeSaveText(entries, text);
    return text;
}

bool ImportSaveText(std::string_view text, KeyValueStore& store, std::string& error) {
    // A file that went through an editor or a mail may have gained CR LF line ends.
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a carriage return only right before a line feed. One inside a key is written as
        // %0D, so no key is altered.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        plain.push_back(text[i]);
    }
    std::vector<KeyValueEntry> entries;
    // The whole text is decoded before the store is touched, so a refused import changes nothing
    // in it.
    if (!DecodeSaveText(plain, entries)) {
        error = ReadHeaderVersion(plain) == 0 ? "it is not a saved game" : "it is damaged or cut short";
        return false;
    }
    store.ReplaceAll(entries);
    return true;
}

// Nothing is read yet; the storage is first asked when the store calls LoadAll. The backend keeps
// a pointer to `log`, which must outlive it.
std::unique_ptr<KeyValueBackend> OpenTextSave(std::unique_ptr<TextStorage> storage, std::string name, Log& log) {
    return std::make_unique<TextSaveBackend>(std::move(storage), std::move(name), log);
}
