// Runs the real executable headless, the way a player's script or CI would.
#include <doctest/doctest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
        {"--headless --seconds 1000000000000", "--seconds 1e+12 is too long"},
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
