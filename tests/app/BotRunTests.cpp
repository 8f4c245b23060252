// The scripted player through the real executable: from a fresh save it breaks scrap, builds the
// first car at the robot and parks it on the drag strip within a short headless run.
#include <doctest/doctest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/ShowTuning.h"
#include "game/shell/SaveKeys.h"
#include "tests/app/RunGame.h"

namespace {

bool HasLineStarting(const std::string& output, const std::string& start) {
    for (std::size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
        if (at == 0 || output[at - 1] == '\n') return true;
    }
    return false;
}

}  // namespace

TEST_CASE("bot run: the scripted player builds the first car and parks it, and says when") {
    char pattern[] = "/tmp/scrapworks-bot-XXXXXX";
    const char* made = mkdtemp(pattern);
    REQUIRE(made != nullptr);
    const std::string dir = made;
    const std::string save = dir + "/save.db";

    // The first car comes at about 51 s of game time and the parking at about 56 s (the run is
    // deterministic: the same frames every time, so the 4 s to the end of the run hold).
    const std::string report = dir + "/run.csv";
    const GameRun run = RunGame("--headless --bot --seconds 60 --save " + save + " --report " + report);
    CHECK(run.exitCode == 0);
    CAPTURE(run.output);
    CHECK(HasLineStarting(run.output, "first car at "));
    CHECK(HasLineStarting(run.output, "first parking at "));
    CHECK(HasLineStarting(run.output, "first money"));  // reached or not, it is reported

    {
        Log log;
        const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(save, log);
        REQUIRE(store != nullptr);
        CHECK(store->GetInt(SaveKeys::FirstCarBuilt) == 1);
        CHECK(store->GetInt(SaveKeys::FirstCarPlaced) == 1);
    }
    // The run in figures: a row every 10 s of game time and one at each milestone, in time order.
    std::ifstream csv(report);
    std::string line;
    REQUIRE(std::getline(csv, line));
    CHECK(line == "seconds,gold,parts,cars,parked,earned,claims,giveups,milestone");
    int samples = 0;
    double last = -1.0;
    std::vector<std::string> milestones;
    while (std::getline(csv, line)) {
        CAPTURE(line);
        const double seconds = std::stod(line);
        CHECK(seconds >= last);
        last = seconds;
        const std::string milestone = line.substr(line.rfind(',') + 1);
        if (milestone.empty()) {
            ++samples;
        } else {
            milestones.push_back(milestone);
        }
    }
    CHECK(samples == 7);  // from the game scene's first frame to 60 s
    CHECK(milestones.size() >= 2);
    CHECK(milestones[0] == "first car");
    CHECK(milestones[1] == "first parking");
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST_CASE("bot run: the guided player, by the screen alone, builds, parks and collects the first money") {
    char pattern[] = "/tmp/scrapworks-bot-XXXXXX";
    const char* made = mkdtemp(pattern);
    REQUIRE(made != nullptr);
    const std::string dir = made;
    const std::string save = dir + "/save.db";
    const std::string report = dir + "/run.csv";
    // On seeds 1 to 8 it collects the first money by 70 to 90 s of game time.
    const GameRun run = RunGame("--headless --bot guided --seconds 130 --seed 2 --save " + save + " --report " + report);
    CHECK(run.exitCode == 0);
    CAPTURE(run.output);
    CHECK(HasLineStarting(run.output, "first car at "));
    CHECK(HasLineStarting(run.output, "first parking at "));
    CHECK(HasLineStarting(run.output, "first money at "));
    {
        Log log;
        const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(save, log);
        REQUIRE(store != nullptr);
        CHECK(store->GetInt(SaveKeys::FirstMoneyCollected) == 1);
    }
    std::ifstream csv(report);
    std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    CHECK(text.find(",first money\n") != std::string::npos);
    std::remove(report.c_str());
    std::remove(save.c_str());
    rmdir(dir.c_str());
}

TEST_CASE("bot run: a report that cannot be written stops the run before it starts") {
    const GameRun run = RunGame("--headless --bot --seconds 1 --save /tmp/scrapworks-bot-unused.db --report /nonexistent-dir/run.csv");
    CHECK(run.exitCode == 2);
    CHECK(run.output.find("cannot write /nonexistent-dir/run.csv") != std::string::npos);
    std::remove("/tmp/scrapworks-bot-unused.db");
}

TEST_CASE("bot run: a saved slot holding the largest int is no car to improve on") {
    char pattern[] = "/tmp/scrapworks-bot-XXXXXX";
    const char* made = mkdtemp(pattern);
    REQUIRE(made != nullptr);
    const std::string dir = made;
    const std::string save = dir + "/save.db";
    {
        Log log;
        const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(save, log);
        store->SetInt(SaveKeys::ForSlot(show::DragStripId, 0), INT_MAX);
        REQUIRE(store->Commit() == CommitResult::Committed);
    }
    const GameRun run = RunGame("--headless --bot --seconds 60 --save " + save);
    CAPTURE(run.output);
    CHECK(run.exitCode == 0);
    CHECK(HasLineStarting(run.output, "first parking at "));  // in the other lane
    std::system(("rm -rf '" + dir + "'").c_str());
}
