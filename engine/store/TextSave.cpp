/*
 * Stores a whole save as one checksummed text under a single name in a TextStorage. LoadAll
 * decodes that text and keeps a sorted copy in saved_; each Write applies its batch to the copy,
 * encodes all of it and stores the result, undoing the batch if the storage refuses. Text that
 * cannot be decoded, or that could not be read at open, is moved to another name before anything
 * is written over it. If that move fails, the backend refuses every later write.
 */
#include "engine/store/TextSave.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"

namespace {

// Shared by encoder and decoder. Changing it makes every existing save undecodable, so LoadAll
// would move it aside and start empty.
constexpr std::string_view kMagic = "kvstore 1 ";
constexpr int kMostAsideNames = 1000;

// 32-bit FNV-1a. The cast keeps bytes above 127 from being sign-extended where char is signed,
// which would give a different sum on different platforms.
std::uint32_t Checksum(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Escaping '=' and everything outside printable ASCII, newline and space included, lets the
// decoder split lines at '\n' and entries at the first '='.
bool KeepsItsByte(unsigned char c) { return c >= '!' && c <= '~' && c != '%' && c != '='; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case never written, so not accepted either: a save reads back exactly
}

class TextSaveBackend final : public KeyValueBackend {
public:
    TextSaveBackend(std::unique_ptr<TextStorage> storage, std::string name, Log& log)
        : storage_(std::move(storage)), name_(std::move(name)), log_(&log) {}

    std::vector<KeyValueEntry> LoadAll() override {
        std::vector<KeyValueEntry> entries;
        std::string text, error;
        switch (storage_->Read(name_, text, error)) {
            case TextStorage::ReadResult::Missing: break;
            // Nothing is logged here; the first Write with changes has to settle what the storage
            // holds.
            case TextStorage::ReadResult::Refused: unread_ = true; break;
            case TextStorage::ReadResult::Found:
                if (DecodeSaveText(text, entries)) {
                    for (const KeyValueEntry& e : entries) saved_.emplace(e.key, e.value);
                } else {
                    // Decoding may fail after some lines were already added, and a partial save
                    // must not reach the game. The result of KeepAside is not needed, as a failure
                    // sets stuck_.
                    entries.clear();
                    KeepAside(text, "is not a save this game can read");
                }
                break;
        }
        return entries;
    }

    bool Write(std::span<const KeyValueChange> changes, std::string& error) override {
        if (stuck_) {
            error = "the save " + name_ + " could not be moved aside, so it is left alone";
            return false;
        }
        // Runs before saved_ is touched, so returning here leaves nothing to undo.
        if (unread_ && !CatchUpWithUnread(error)) return false;
        undo_.clear();
        for (const KeyValueChange& c : changes) {
            auto it = saved_.find(c.key);
            const bool had = it != saved_.end();
            // The key is a view into the caller's memory, so these records are good only until
            // this Write returns.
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
                // Covers both cases of a key that existed: an overwritten value is reset and an
                // erased one is inserted again.
                saved_.insert_or_assign(std::string(u->key), u->value);
            } else if (auto it = saved_.find(u->key); it != saved_.end()) {
                saved_.erase(it);
            }
        }
        return false;
    }

private:
    struct Undo {
        std::string_view key;
        bool had;
        int value;
    };

    // The storage was out of reach at open, so the game started fresh: whatever it holds now was
    // never loaded and must not be overwritten.
    bool CatchUpWithUnread(std::string& error) {
        std::string text;
        switch (storage_->Read(name_, text, error)) {
            case TextStorage::ReadResult::Refused: return false;
            case TextStorage::ReadResult::Missing: break;
            case TextStorage::ReadResult::Found:
                if (!KeepAside(text, "could not be read when the game started")) {
                    error = "the save " + name_ + " could not be moved aside, so it is left alone";
                    return false;
                }
                break;
        }
        unread_ = false;
        return true;
    }

    // Copies the text to the first free name and only then removes the original, so a failed copy
    // loses nothing. With -1 and -2 taken, it uses -3.
    bool KeepAside(const std::string& text, const char* why) {
        std::string probe, error;
        for (int n = 1; n <= kMostAsideNames; ++n) {
            const std::string aside = name_ + ".corrupt-" + std::to_string(n);
            const TextStorage::ReadResult taken = storage_->Read(aside, probe, error);
            if (taken == TextStorage::ReadResult::Found) continue;
            if (taken == TextStorage::ReadResult::Missing && storage_->Write(aside, text, error)) {
                storage_->Remove(name_);
                log_->Error("KeyValueStore: the save " + name_ + " " + why + "; it was kept as " + aside +
                            " and a fresh save was started");
                return true;
            }
            // The storage refused a read or the copy, so further numbers are not tried.
            break;
        }
        stuck_ = true;
        log_->Error("KeyValueStore: the save " + name_ + " " + why + " and could not be kept aside (" + error +
                    "); it is left as it is, and the game runs on values in memory");
        return false;
    }

    std::unique_ptr<TextStorage> storage_;
    std::string name_;
    Log* log_;
    // The sorted order is what gives the encoder the ascending keys that DecodeSaveText insists
    // on; less<> allows lookup by string_view without building a string.
    std::map<std::string, int, std::less<>> saved_;  // what the storage holds
    std::vector<Undo> undo_;                         // reused per Write
    std::string text_;                               // reused per Write
    bool unread_ = false;  // the storage refused the read at open
    bool stuck_ = false;   // a bad save could not be kept aside: never overwrite it
};

}  // namespace

// Writes a header with entry count and checksum, then one line per entry. The key "a b" with value
// 7 becomes the line a%20b=7 under a header that starts "kvstore 1 1 ".
void EncodeSaveText(const std::map<std::string, int, std::less<>>& entries, std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text.clear();
    text.append(kMagic);
    // Ample for a 64-bit count (20 digits) or INT_MIN (11 characters), so the conversion results
    // need no check.
    char number[32];
    auto [end, ec] = std::to_chars(number, number + sizeof number, entries.size());
    (void)ec;
    text.append(number, end);
    // Skips the space before the zeros, which hold the place until the body is known. With a
    // one-digit count the checksum sits at 12 and the body starts at 21.
    const std::size_t checksumAt = text.size() + 1;
    text.append(" 00000000\n");
    const std::size_t bodyAt = text.size();
    for (const auto& [key, value] : entries) {
        for (const char ch : key) {
            const auto c = static_cast<unsigned char>(ch);
            if (KeepsItsByte(c)) {
                text.push_back(ch);
            } else {
                text.push_back('%');
                text.push_back(kHex[c >> 4]);
                text.push_back(kHex[c & 15]);
            }
        }
        text.push_back('=');
        auto [valueEnd, valueEc] = std::to_chars(number, number + sizeof number, value);
        (void)valueEc;
        text.append(number, valueEnd);
        text.push_back('\n');
    }
    // Eight digits and the terminating null. Replacing exactly eight characters leaves the body
    // where it was.
    char checksum[9];
    std::snprintf(checksum, sizeof checksum, "%08X", static_cast<unsigned>(Checksum(std::string_view(text).substr(bodyAt))));
    text.replace(checksumAt, 8, checksum, 8);
}

// On false, entries may hold the lines read so far; the caller must discard them.
bool DecodeSaveText(std::string_view text, std::vector<KeyValueEntry>& entries) {
    entries.clear();
    // Also turns away text shorter than the prefix. As the prefix has no newline, headerEnd cannot
    // fall inside it and the subtraction below cannot wrap.
    if (text.substr(0, kMagic.size()) != kMagic) return false;
    const std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) return false;
    const std::string_view header = text.substr(kMagic.size(), headerEnd - kMagic.size());
    const std::size_t space = header.find(' ');
    // After the count come one space and exactly eight digits: "2 0A1B2C3D" has its space at 1 and
    // a size of 10.
    if (space == std::string_view::npos || header.size() != space + 9) return false;
    std::size_t count = 0;
    auto [countEnd, countEc] = std::from_chars(header.data(), header.data() + space, count);
    if (countEc != std::errc() || countEnd != header.data() + space) return false;
    unsigned checksum = 0;
    for (const char c : header.substr(space + 1)) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        checksum = checksum * 16 + static_cast<unsigned>(digit);
    }
    const std::string_view body = text.substr(headerEnd + 1);
    if (Checksum(body) != checksum) return false;
    std::size_t at = 0;
    // The first key is not compared with this, because an empty key is legal and is not greater
    // than an empty string.
    std::string previous;
    while (at < body.size()) {
        const std::size_t lineEnd = body.find('\n', at);
        if (lineEnd == std::string_view::npos) return false;
        const std::string_view line = body.substr(at, lineEnd - at);
        at = lineEnd + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return false;
        KeyValueEntry entry;
        for (std::size_t i = 0; i < equals; ++i) {
            if (line[i] != '%') {
                if (!KeepsItsByte(static_cast<unsigned char>(line[i]))) return false;
                entry.key.push_back(line[i]);
                continue;
            }
            // Both digits must lie before the '='. In "a%4=" the '%' is at 1 and '=' at 3, so 3 >=
            // 3 refuses it.
            if (i + 2 >= equals) return false;
            const int high = HexDigit(line[i + 1]), low = HexDigit(line[i + 2]);
            if (high < 0 || low < 0) return false;
            const int byte = high * 16 + low;
            if (KeepsItsByte(static_cast<unsigned char>(byte))) return false;  // never written escaped
            entry.key.push_back(static_cast<char>(byte));
            i += 2;
        }
        const std::string_view number = line.substr(equals + 1);
        auto [valueEnd, valueEc] = std::from_chars(number.data(), number.data() + number.size(), entry.value);
        // The number must fill the rest of the line; an empty, out-of-range or trailing-junk value
        // is refused.
        if (valueEc != std::errc() || valueEnd != number.data() + number.size()) return false;
        // Strictly ascending keys: each key once, as written.
        if (!entries.empty() && !(previous < entry.key)) return false;
        // Copied before the move below empties the entry.
        previous = entry.key;
        entries.push_back(std::move(entry));
    }
    // The checksum covers only the body, so this is what catches a wrong count in the header.
    return entries.size() == count;
}

// Does not touch the storage; reading waits until the store calls LoadAll. The log must outlive
// the backend, which keeps its address.
std::unique_ptr<KeyValueBackend> OpenTextSave(std::unique_ptr<TextStorage> storage, std::string name, Log& log) {
    return std::make_unique<TextSaveBackend>(std::move(storage), std::move(name), log);
}
