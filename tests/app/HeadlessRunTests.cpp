// Runs the real executable headless, the way a player's script or CI would.
#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Core.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/Tuning.h"
#include "tests/app/RunGame.h"

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        char pattern[] = "/tmp/scrapworks-app-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

int CountLines(const std::string& output, const std::string& line) {
    int count = 0;
    for (std::size_t at = output.find(line + "\n"); at != std::string::npos; at = output.find(line + "\n", at + 1)) {
        if (at == 0 || output[at - 1] == '\n') ++count;
    }
    return count;
}

}  // namespace

TEST_CASE("headless run: plays the game with a script and the debug action, and keeps the save") {
    TempDir dir;
    const std::string script = dir.path + "/input.txt";
    // A drag up into the yard, then the developer key that adds 200 gold and 200 parts.
    std::ofstream(script) << "# walk, then a key\n0.5 down 540 760\n0.6 move 540 990\n1.4 up\n1.5 key space\n";
    const std::string save = dir.path + "/save.db";

    const GameRun first = RunGame("--headless --seconds 3 --action GiveMoney --input " + script + " --save " + save);
    CHECK(first.exitCode == 0);
    CHECK(first.output.find("Social initialised") != std::string::npos);
    CHECK(first.output.find("Social app activated") != std::string::npos);
    CHECK(first.output.find("Analytics initialised") != std::string::npos);
    CHECK(first.output.find("never became available") == std::string::npos);
    CHECK(first.output.find("Pool not found!") == std::string::npos);
    // The action lands before the worker rebuilds its column (0.15 s after its start), so the
    // column is filled from the new wallet: one "Spawn" per item, up to the column's height.
    CHECK(CountLines(first.output, "Spawn") == tuning::StackHeight);

    {
        Log log;
        const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(save, log);
        REQUIRE(store != nullptr);
        CHECK(store->GetInt("gold") == 50200);
        CHECK(store->GetInt("enginePartCount") >= 50200);  // and whatever the walk picked up
    }

    // The next launch finds the wallet and builds the column from it again.
    const GameRun second = RunGame("--headless --seconds 0.5 --save " + save);
    CHECK(second.exitCode == 0);
    CHECK(CountLines(second.output, "Spawn") == tuning::StackHeight);
}

TEST_CASE("headless run: bad arguments and unreadable scripts exit 2 with one line") {
    TempDir dir;
    const std::string bad = dir.path + "/bad.txt";
    std::ofstream(bad) << "1.0 jump\n";
    struct Case {
        std::string arguments;
        std::string says;
    };
    const Case cases[] = {
        {"--headless --dt -1", "--dt needs"},
        {"--headless --wings", "unknown argument '--wings'"},
        {"--headless --input " + dir.path + "/missing.txt", "missing.txt"},
        {"--headless --input " + bad, "line 1"},
        {"--headless --input /dev/zero", "/dev/zero: longer than 16777216 bytes, the most a script may hold"},
        {"--headless --seconds 1e12", "--seconds 1e+12 is too long"},
        {"--headless --dt 0.00000001", "--dt needs a frame time from 0.0001 to 1 seconds"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.arguments);
        const GameStreams r = RunGameStreams(c.arguments + " --save " + dir.path + "/s.db");
        CHECK(r.exitCode == 2);
        CHECK(r.out.empty());
        CHECK(r.err.rfind("scrapworks: error: ", 0) == 0);
        CHECK(r.err.find(c.says) != std::string::npos);
        CHECK(r.err.find('\n') == r.err.size() - 1);  // exactly one line
    }
}

TEST_CASE("headless run: errors go to standard error with their level; a save lost at exit fails the run") {
    TempDir dir;
    std::ofstream(dir.path + "/blocker") << "a file where the save's folder should be";
    // The save cannot be opened, and the action changes the wallet: nothing of it can be kept.
    const GameStreams lost = RunGameStreams("--headless --seconds 1 --action GiveMoney --save " + dir.path +
                                            "/blocker/save.db");
    CHECK(lost.exitCode == 1);
    CHECK(lost.out.find("Social initialised\n") != std::string::npos);  // information: standard output
    CHECK(lost.out.find("error") == std::string::npos);
    CHECK(lost.err.rfind("error: KeyValueStore: cannot open the save " + dir.path + "/blocker/save.db", 0) == 0);
    CHECK(lost.err.find("\nerror: Runtime: could not save at exit; the changes since the last successful save are lost\n") !=
          std::string::npos);

    const GameStreams kept = RunGameStreams("--headless --seconds 1 --action GiveMoney --save " + dir.path + "/save.db");
    CHECK(kept.exitCode == 0);
    CHECK(kept.err.empty());
}

TEST_CASE("headless run: --sound writes the run's mix as a WAV, and says so when it cannot") {
    TempDir dir;
    const std::string wav = dir.path + "/mix.wav";
    const GameRun run = RunGame("--headless --seconds 2 --sound " + wav + " --sound-rate 11025 --save " + dir.path + "/s.db");
    CHECK(run.exitCode == 0);
    CHECK(run.output.find("Sound written to " + wav) != std::string::npos);
    std::ifstream file(wav, std::ios::binary | std::ios::ate);
    CHECK(static_cast<long long>(file.tellg()) == 44 + 2 * 2 * 11025);  // two seconds of 16-bit mono

    const GameRun bad = RunGame("--headless --seconds 0.5 --sound " + dir.path + "/no/such/folder/mix.wav --save " + dir.path + "/s.db");
    CHECK(bad.exitCode == 1);
    CHECK(bad.output.find("cannot write the sound") != std::string::npos);
}

TEST_CASE("headless run: --sound streams into the file, refuses what is not a file or too long for a WAV, and reports a failed write") {
    TempDir dir;
    const std::string save = " --save " + dir.path + "/s.db";
    const auto readAll = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const auto word = [](const std::string& bytes, std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 16 | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };

    SUBCASE("a tiny run with markers: the header's sizes match the file, and each start is a named cue") {
        const std::string wav = dir.path + "/mix.wav";
        const GameRun run = RunGame("--headless --bot --seconds 3 --sound " + wav + " --sound-marks --sound-rate 8000" + save);
        CHECK(run.exitCode == 0);
        const std::string bytes = readAll(wav);
        REQUIRE(bytes.size() > 44);
        CHECK(word(bytes, 4) == bytes.size() - 8);  // RIFF: the whole file
        CHECK(word(bytes, 40) == 3 * 8000 * 2);      // data: three seconds of 16-bit mono
        const std::size_t cue = 44 + word(bytes, 40);
        REQUIRE(bytes.size() > cue + 12);
        CHECK(bytes.substr(cue, 4) == "cue ");
        CHECK(word(bytes, cue + 8) >= 1);
        CHECK(bytes.find("labl") != std::string::npos);
        CHECK(bytes.find("ambience") != std::string::npos);  // the yard under everything, from the start
    }
    SUBCASE("a run too long for a WAV header is refused before it starts, and nothing is made") {
        const GameRun run = RunGame("--headless --seconds 1000000 --sound " + dir.path + "/long.wav" + save);
        CHECK(run.exitCode == 2);
        CHECK(run.output == "scrapworks: error: --seconds 1000000 is too long for --sound: a WAV file at 22050 Hz holds at most 97289 s\n");
        CHECK_FALSE(std::ifstream(dir.path + "/long.wav").good());
        CHECK(RunGame("--headless --seconds 90000 --sound-rate 44100 --sound " + dir.path + "/long.wav" + save).exitCode == 2);
    }
    SUBCASE("a FIFO, a folder or a device is refused with one line, not waited on, and left as it is") {
        REQUIRE(RunCommand("mkfifo " + dir.path + "/fifo && mkdir " + dir.path + "/folder").exitCode == 0);
        for (const std::string& path : {dir.path + "/fifo", dir.path + "/folder", std::string("/dev/null")}) {
            CAPTURE(path);
            const GameRun run = RunGame("--headless --seconds 1 --sound " + path + save);
            CHECK(run.exitCode == 2);
            CHECK(run.output.find("scrapworks: error: --sound: " + path + " is ") == 0);
            CHECK(std::count(run.output.begin(), run.output.end(), '\n') == 1);
        }
        CHECK(RunCommand("test -p " + dir.path + "/fifo && test -d " + dir.path + "/folder && test -c /dev/null").exitCode == 0);
        CHECK(RunCommand("ls " + dir.path).output == "fifo\nfolder\n");  // nothing renamed, nothing made
    }
    SUBCASE("a write that fails (the file size limit here) exits 1 with the reason") {
        // The limit's signal ignored, so the write fails the way a full disk makes it fail.
        const GameRun run = RunCommand("trap '' XFSZ; ulimit -f 64; " + std::string(SCRAPWORKS_BINARY) + " --headless --seconds 4 --sound " +
                                       dir.path + "/big.wav --save /tmp/scrapworks-xfsz-" + std::to_string(getpid()) + ".db 2>&1");
        std::remove(("/tmp/scrapworks-xfsz-" + std::to_string(getpid()) + ".db").c_str());
        CHECK(run.exitCode == 1);
        CHECK(run.output.find("scrapworks: cannot write the sound: " + dir.path + "/big.wav: File too large") != std::string::npos);
        CHECK(run.output.find("Sound written") == std::string::npos);
    }
}
