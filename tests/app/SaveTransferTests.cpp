// --export-save / --import-save (SaveTransfer.h): a save carried to a file and back into another,
// and paths that are not regular files refused and left as they were.
#include <doctest/doctest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scrapworks/CommandLine.h"
#include "app/scrapworks/SaveTransfer.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

// Gives each test its own directory. It is declared first in every test, so stores opened later in
// the test are destroyed, and their files closed, before the directory is removed.
struct Folder {
    std::string path;
    Folder() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // string literal.
        char name[] = "/tmp/scrapworks-transfer-XXXXXX";
        REQUIRE(mkdtemp(name) != nullptr);
        path = name;
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_CASE("a save exported to a file and imported into another holds the same entries") {
    Folder dir;
    Log log;
    log.SetEcho(false);
    {
        // Both stores live only in this block, so the two save files are released before
        // ExportSave and ImportSave open them.
        auto from = KeyValueStore::OpenFile(dir.path + "/a.db", log);
        from->SetInt("gold", 1234);
        from->SetInt("7isOpened", 1);
        REQUIRE(from->Commit() == CommitResult::Committed);
        auto to = KeyValueStore::OpenFile(dir.path + "/b.db", log);
        // This key exists only in the target, so its absence after the import shows that entries
        // are replaced, not merged.
        to->SetInt("stale", 9);
        REQUIRE(to->Commit() == CommitResult::Committed);
    }
    REQUIRE(ExportSave(dir.path + "/a.db", dir.path + "/save.txt") == 0);
    REQUIRE(ImportSave(dir.path + "/b.db", dir.path + "/save.txt") == 0);
    {
        // Closed again before the next import: one store owns a save file at a time.
        auto to = KeyValueStore::OpenFile(dir.path + "/b.db", log);
        CHECK(to->GetInt("gold") == 1234);
        CHECK(to->GetInt("7isOpened") == 1);
        CHECK_FALSE(to->HasKey("stale"));
    }

    // A damaged text changes nothing.
    std::string text = Slurp(dir.path + "/save.txt");
    // Skipping the five characters of "gold=" lands on the first digit, turning 1234 into 9234.
    // The line still reads as a valid entry, so the import has to notice the altered value itself.
    text[text.find("gold=1234") + 5] = '9';
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the import reads it.
    std::ofstream(dir.path + "/bad.txt", std::ios::binary) << text;
    CHECK(ImportSave(dir.path + "/b.db", dir.path + "/bad.txt") == 1);
    CHECK(KeyValueStore::OpenFile(dir.path + "/b.db", log)->GetInt("gold") == 1234);
}

TEST_CASE("export and import touch only regular files") {
    Folder dir;
    const std::string save = dir.path + "/a.db";
    // Exporting to a plain path works for this save, so the refusals below come from the kind of
    // path given.
    REQUIRE(ExportSave(save, dir.path + "/real.txt") == 0);
    // Opening a pipe with nobody at the other end can block, so a missing check here may show as a
    // hanging test.
    REQUIRE(mkfifo((dir.path + "/pipe").c_str(), 0600) == 0);
    REQUIRE(mkdir((dir.path + "/folder").c_str(), 0700) == 0);
    std::ofstream(dir.path + "/other.txt") << "someone else's";
    // The link leads to a regular file, so following it would pass the check and overwrite
    // other.txt.
    REQUIRE(symlink((dir.path + "/other.txt").c_str(), (dir.path + "/link").c_str()) == 0);
    for (const char* name : {"/pipe", "/folder", "/link"}) {
        CAPTURE(name);
        CHECK(ExportSave(save, dir.path + name) == 1);
        CHECK(ImportSave(save, dir.path + name) == 1);
    }
    CHECK(ExportSave(save, "/dev/null") == 1);
    CHECK(Slurp(dir.path + "/other.txt") == "someone else's");
}

TEST_CASE("the command line takes one of --export-save and --import-save, with a path") {
    CHECK(ParseCommandLine({"--export-save", "x.txt"}).options.exportSavePath == "x.txt");
    CHECK(ParseCommandLine({"--save", "s.db", "--import-save", "x.txt"}).options.importSavePath == "x.txt");
    CHECK_FALSE(ParseCommandLine({"--export-save"}).ok());
    CHECK_FALSE(ParseCommandLine({"--import-save", ""}).ok());
    CHECK_FALSE(ParseCommandLine({"--export-save", "a", "--import-save", "b"}).ok());
}

TEST_CASE("a save another game holds is neither carried away nor overwritten") {
    Folder dir;
    const std::string save = dir.path + "/a.db";
    Log log;
    log.SetEcho(false);
    // Stays open to the end of the test, so both transfers meet a save that is in use.
    auto running = KeyValueStore::OpenFile(save, log);
    running->SetInt("gold", 77);
    REQUIRE(running->Commit() == CommitResult::Committed);
    std::ofstream(dir.path + "/other.txt") << "kept";
    CHECK(ExportSave(save, dir.path + "/out.txt") == 1);
    CHECK_FALSE(std::ifstream(dir.path + "/out.txt").good());  // no empty save text passed off as the save
    CHECK(ImportSave(save, dir.path + "/other.txt") == 1);
    CHECK(running->GetInt("gold") == 77);
}
