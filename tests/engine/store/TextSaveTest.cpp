// The web save's text format and backend (TextSave.h), on a storage of named texts in memory
// that can be told to refuse, the way a browser's localStorage does.
#include <doctest/doctest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/TextSave.h"

namespace {

// The state lives in the test, not in the storage, because the storage is moved into a backend
// that the store owns. Through this struct a test can still flip the flags and look at the texts
// while the store is open.
struct Shelf {
    std::map<std::string, std::string> texts;
    // Setting this blocks writes as well, since ShelfStorage::Write checks both flags.
    bool refuseReads = false;   // storage switched off
    bool refuseWrites = false;  // a full quota, private browsing
};

class ShelfStorage : public TextStorage {
public:
    explicit ShelfStorage(Shelf& shelf) : shelf_(shelf) {}
    // Missing and Refused are kept apart: with Missing there is no save yet, while with Refused
    // there may be one that nobody could look at. Only Found fills text, and only Refused fills
    // error.
    ReadResult Read(const std::string& name, std::string& text, std::string& error) override {
        if (shelf_.refuseReads) {
            error = "SecurityError";
            return ReadResult::Refused;
        }
        auto it = shelf_.texts.find(name);
        if (it == shelf_.texts.end()) return ReadResult::Missing;
        text = it->second;
        return ReadResult::Found;
    }
    bool Write(const std::string& name, const std::string& text, std::string& error) override {
        // A refusal returns before the map is touched, so the text stored earlier under that name
        // stays as it was.
        if (shelf_.refuseWrites || shelf_.refuseReads) {
            error = "QuotaExceededError";
            return false;
        }
        shelf_.texts[name] = text;
        return true;
    }
    void Remove(const std::string& name) override { shelf_.texts.erase(name); }

private:
    Shelf& shelf_;
};

Log QuietLog() {
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    return log;
}

// The store owns the backend and the backend owns the storage, but the storage only refers to the
// shelf, so the shelf must outlive the store.
std::unique_ptr<KeyValueStore> OpenShelf(Shelf& shelf, Log& log) {
    return KeyValueStore::Open(OpenTextSave(std::make_unique<ShelfStorage>(shelf), "game.save", log), log);
}

// Decodes the stored text itself instead of asking a store, so a check sees what really reached
// the storage and not values held in memory. A missing or unreadable save ends the test case here.
// The map makes comparisons independent of entry order.
std::map<std::string, int> Saved(const Shelf& shelf) {
    std::vector<KeyValueEntry> entries;
    auto it = shelf.texts.find("game.save");
    REQUIRE(it != shelf.texts.end());
    REQUIRE(DecodeSaveText(it->second, entries));
    std::map<std::string, int> out;
    for (const KeyValueEntry& e : entries) out[e.key] = e.value;
    return out;
}

std::string Encoded(const std::map<std::string, int, std::less<>>& entries) {
    std::string text;
    EncodeSaveText(entries, text);
    return text;
}

}  // namespace

TEST_CASE("the save text reads back exactly what was written, whatever the keys and values") {
    // The key with a NUL needs its explicit length, 3 + 1 + 4 = 8, because a plain literal would
    // end at the NUL. The last key is not valid UTF-8, so keys have to survive as raw bytes.
    const std::map<std::string, int, std::less<>> entries = {
        {"", 1}, {"gold", INT_MAX}, {"low", INT_MIN}, {"a=b%c", 7}, {"line\nbreak\ttab", -3}, {std::string("nul\0byte", 8), 0}, {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", 42}, {"\xFF\xFE", 5}};
    std::vector<KeyValueEntry> back;
    const std::string text = Encoded(entries);
    REQUIRE(DecodeSaveText(text, back));
    // The loop below only visits entries that came back, so a lost one would go unnoticed without
    // this size check. A key that was never written makes at() throw.
    REQUIRE(back.size() == entries.size());
    for (const KeyValueEntry& e : back) CHECK(entries.at(e.key) == e.value);
    // Plain printable ASCII: the browser's storage keeps it as it is.
    for (const char c : text) CHECK(((c >= ' ' && c <= '~') || c == '\n'));
}

TEST_CASE("text that is not a whole save is refused") {
    const std::string good = Encoded({{"gold", 120}, {"parts", 8}});
    std::vector<KeyValueEntry> entries;
    REQUIRE(DecodeSaveText(good, entries));
    std::string flipped = good;
    flipped[flipped.size() - 2] = '9';  // 8 -> 9: the checksum no longer matches
    // Up to and including the first newline, so the case built from it lacks both entries.
    const std::string header = good.substr(0, good.find('\n') + 1);
    // In the lower-case row the checksum has the right value for an empty body: 811C9DC5 is
    // 2166136261, the FNV-1a start value. Only the case of its letters is left to make it fail.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another program's data", "{\"theme\":\"dark\"}"},
        {"a changed value", flipped},
        {"cut short", good.substr(0, good.size() - 3)},
        {"the header alone", header},
        {"lower-case checksum", "kvstore 1 0 811c9dc5\n"},
        {"a key twice", "kvstore 1 2 00000000\na=1\na=2\n"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        CHECK_FALSE(DecodeSaveText(c.text, entries));
    }
    // A save with no entries is valid, unlike the empty text above. The vector has been through
    // the earlier decodes, so finding it empty also shows that nothing is left over from them.
    CHECK(DecodeSaveText(Encoded({}), entries));
    CHECK(entries.empty());
}

TEST_CASE("a store on the text save: commits land whole, and come back at the next open") {
    Shelf shelf;
    Log log = QuietLog();
    {
        // The inner scope destroys this store before the next open, so the values read later can
        // only come from the shelf.
        auto store = OpenShelf(shelf, log);
        store->SetInt("gold", 50);
        store->SetInt("parts", 4);
        REQUIRE(store->Commit() == CommitResult::Committed);
        store->DeleteKey("parts");
        store->SetInt("gold", 75);
        REQUIRE(store->Commit() == CommitResult::Committed);
    }
    CHECK(Saved(shelf) == std::map<std::string, int>{{"gold", 75}});
    auto again = OpenShelf(shelf, log);
    CHECK(again->GetInt("gold") == 75);
    CHECK_FALSE(again->HasKey("parts"));
    CHECK(log.lines().empty());
}

TEST_CASE("bad data under the save's name is kept aside, one line is logged, the game starts fresh") {
    Shelf shelf;
    // Takes the first number, so the bad text has to move on to corrupt-2.
    shelf.texts["game.save.corrupt-1"] = "an older one";
    shelf.texts["game.save"] = "{\"not\":\"ours\"}";
    Log log = QuietLog();
    // Opening alone moves the bad text aside and logs it; the checks that follow run before any
    // commit.
    auto store = OpenShelf(shelf, log);
    CHECK_FALSE(store->HasKey("not"));
    CHECK(shelf.texts.at("game.save.corrupt-1") == "an older one");  // never overwritten
    CHECK(shelf.texts.at("game.save.corrupt-2") == "{\"not\":\"ours\"}");
    REQUIRE(log.lines().size() == 1);
    CHECK(log.lines()[0].level == Log::Level::Error);
    CHECK(log.lines()[0].text.find("game.save.corrupt-2") != std::string::npos);
    store->SetInt("gold", 1);
    REQUIRE(store->Commit() == CommitResult::Committed);
    CHECK(Saved(shelf) == std::map<std::string, int>{{"gold", 1}});
}

TEST_CASE("storage refused: the game runs on memory, says so once, and saves everything once it may") {
    Shelf shelf;
    Log log = QuietLog();
    auto store = OpenShelf(shelf, log);
    // Set only after the open, which found no save and logged nothing. The single line counted
    // below therefore comes from the first failed commit, and the second failure adds none.
    shelf.refuseWrites = true;
    store->SetInt("gold", 10);
    CHECK(store->Commit() == CommitResult::Failed);
    store->SetInt("parts", 2);
    CHECK(store->Commit() == CommitResult::Failed);
    CHECK(store->GetInt("gold") == 10);
    CHECK(log.lines().size() == 1);
    CHECK(shelf.texts.count("game.save") == 0);
    shelf.refuseWrites = false;
    // Nothing is set between the failures and this call: the changes still pending from both
    // failed commits are what gets written.
    REQUIRE(store->Commit() == CommitResult::Committed);
    CHECK(Saved(shelf) == std::map<std::string, int>{{"gold", 10}, {"parts", 2}});
    CHECK(log.lines().size() == 2);  // and one line that saving works again
}

TEST_CASE("a refused write leaves the saved text as it was before that batch") {
    Shelf shelf;
    Log log = QuietLog();
    // The backend is driven directly, because a store would keep the refused changes pending and
    // send them again, hiding whether the backend itself had dropped them.
    auto backend = OpenTextSave(std::make_unique<ShelfStorage>(shelf), "game.save", log);
    (void)backend->LoadAll();
    std::string error;
    const KeyValueChange first[] = {{"gold", 5, false}};
    REQUIRE(backend->Write(first, error));
    shelf.refuseWrites = true;
    // If Write kept this batch in its own copy of the entries despite the refusal, the next
    // successful write would lose gold and bring in parts = 9. The final check expects gold = 5
    // and no parts.
    const KeyValueChange lost[] = {{"gold", 0, true}, {"parts", 9, false}};
    CHECK_FALSE(backend->Write(lost, error));
    CHECK(error.find("QuotaExceededError") != std::string::npos);
    shelf.refuseWrites = false;
    const KeyValueChange next[] = {{"cars", 1, false}};
    REQUIRE(backend->Write(next, error));
    CHECK(Saved(shelf) == std::map<std::string, int>{{"cars", 1}, {"gold", 5}});
}

TEST_CASE("a save that could not be read at open is kept aside, not overwritten, when storage comes back") {
    Shelf shelf;
    shelf.texts["game.save"] = Encoded({{"gold", 900}});
    shelf.refuseReads = true;
    Log log = QuietLog();
    auto store = OpenShelf(shelf, log);
    CHECK(store->GetInt("gold") == 0);
    store->SetInt("parts", 3);
    // Fails although refuseWrites is off, since the shelf refuses writes while reads are refused.
    CHECK(store->Commit() == CommitResult::Failed);
    shelf.refuseReads = false;
    REQUIRE(store->Commit() == CommitResult::Committed);
    // The old entries are not merged in: gold = 900 is found only in the text kept aside, which
    // still decodes as a whole save despite its corrupt name.
    CHECK(Saved(shelf) == std::map<std::string, int>{{"parts", 3}});
    std::vector<KeyValueEntry> aside;
    REQUIRE(DecodeSaveText(shelf.texts.at("game.save.corrupt-1"), aside));
    CHECK(aside.size() == 1);
}

TEST_CASE("a damaged save goes on from every entry line that still reads, and the damaged text is kept aside") {
    const std::string good = Encoded({{"cars", 3}, {"gold", 120}, {"parts", 8}});
    std::string digit = good;
    // Offset 6 in "gold=120" is the 2, so the line now says 190 and no longer fits its check. Only
    // gold is dropped.
    digit[digit.find("gold=120") + 6] = '9';  // one changed digit in one line
    std::string header = good;
    // Swapping between 0 and 1 guarantees a real change whatever the last checksum digit was. The
    // entry lines stay intact, so all three are expected back.
    header[good.find('\n') - 1] = header[good.find('\n') - 1] == '0' ? '1' : '0';  // the first line's checksum
    const struct {
        const char* what;
        std::string text;
        std::map<std::string, int> kept;
    } cases[] = {
        {"one changed digit", digit, {{"cars", 3}, {"parts", 8}}},
        {"a damaged first line", header, {{"cars", 3}, {"gold", 120}, {"parts", 8}}},
        {"cut short in its last line", good.substr(0, good.size() - 4), {{"cars", 3}, {"gold", 120}}},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        Shelf shelf;
        shelf.texts["game.save"] = c.text;
        Log log = QuietLog();
        // No case here can yield 99, so a Damaged call that never came would show up in the
        // checks.
        std::size_t recovered = 99, total = 99;
        // Passes the counts out through references, because the object itself disappears into the
        // backend.
        struct NoticingStorage final : ShelfStorage {
            NoticingStorage(Shelf& shelf, std::size_t& r, std::size_t& t) : ShelfStorage(shelf), r_(r), t_(t) {}
            void Damaged(std::size_t r, std::size_t t) override { r_ = r, t_ = t; }
            std::size_t& r_;
            std::size_t& t_;
        };
        auto store = KeyValueStore::Open(
            OpenTextSave(std::make_unique<NoticingStorage>(shelf, recovered, total), "game.save", log), log);
        std::map<std::string, int> loaded;
        for (const KeyValueEntry& e : store->entries()) loaded[e.key] = e.value;
        CHECK(loaded == c.kept);
        CHECK(recovered == c.kept.size());
        // Counts the entries the save had, not those that survived: 3 even where only 2 were kept.
        CHECK(total == 3);
        CHECK(shelf.texts.at("game.save.corrupt-1") == c.text);
        // Saved uses the strict decoder, so the rewritten text must be whole again and not merely
        // recoverable.
        CHECK(Saved(shelf) == c.kept);  // written back at once, before any change
        REQUIRE(log.lines().size() == 1);
        CHECK(log.lines()[0].text.find("entries still read") != std::string::npos);
        // The next commit keeps them too.
        store->SetInt("new", 1);
        REQUIRE(store->Commit() == CommitResult::Committed);
        CHECK(Saved(shelf).size() == c.kept.size() + 1);
    }
}

TEST_CASE("a version 1 save still reads") {
    // "kvstore 1": lines without checks; checksum FNV-1a 32 of the body "gold=5\n".
    std::string body = "gold=5\n";
    std::uint32_t hash = 2166136261u;
    // The cast keeps a char above 127 from being sign-extended into the upper bits of the hash,
    // and the unsigned product wraps modulo 2^32 as FNV needs.
    for (const char c : body) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    char header[40];
    // %08X pads to eight upper-case digits, as the decoder refuses lower-case ones. The line takes
    // 12 + 8 + 1 characters plus the NUL, well within 40 bytes.
    std::snprintf(header, sizeof header, "kvstore 1 1 %08X\n", static_cast<unsigned>(hash));
    std::vector<KeyValueEntry> entries;
    REQUIRE(DecodeSaveText(std::string(header) + body, entries));
    REQUIRE(entries.size() == 1);
    CHECK(entries[0].value == 5);
}

TEST_CASE("export and import carry the whole store, pending changes too; a damaged text is refused") {
    Shelf shelf;
    Log log = QuietLog();
    auto from = OpenShelf(shelf, log);
    from->SetInt("gold", 77);
    from->SetInt("a=b%c", -4);
    // No commit has happened yet, so these values can only come from the store's memory.
    const std::string text = ExportSaveText(*from);

    auto to = KeyValueStore::OpenMemory();
    // Must be gone afterwards: an import replaces the contents instead of merging into them.
    to->SetInt("stale", 1);
    std::string error;
    std::string crlf;
    // Turns each line end into CR LF, which the import has to accept although the export writes a
    // bare LF.
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    REQUIRE(ImportSaveText(crlf, *to, error));
    CHECK_FALSE(to->HasKey("stale"));
    CHECK(to->GetInt("gold") == 77);
    CHECK(to->GetInt("a=b%c") == -4);
    // The import only changes memory; a Commit is still needed to hand the entries to the backend.
    CHECK(to->hasPendingChanges());

    std::string damaged = text;
    // Offset 5 is the first 7, turning 77 into 87. Unlike opening a damaged save, which goes on
    // with the lines that still read, an import refuses the whole text.
    damaged[damaged.find("gold=77") + 5] = '8';
    const struct {
        std::string text;
        const char* error;
    } refused[] = {{damaged, "damaged"}, {"hello", "not a saved game"}, {"", "not a saved game"}};
    for (const auto& r : refused) {
        // A new store for each text, holding a value found in none of them, so even a partial
        // import would show.
        auto kept = KeyValueStore::OpenMemory();
        kept->SetInt("gold", 5);
        CHECK_FALSE(ImportSaveText(r.text, *kept, error));
        CHECK(error.find(r.error) != std::string::npos);
        CHECK(kept->GetInt("gold") == 5);
    }
}
