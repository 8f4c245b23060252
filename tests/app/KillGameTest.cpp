// The real game under kills: the scripted player plays on one save and the game is killed
// (SIGKILL) at random instants, a few dozen times, each launch continuing the save the last one
// left. After every kill the save must be whole and hold a game that makes sense, and no progress
// may be lost; then the game is launched on it again.
//
// While each launch plays, the test also reads the save over and over, the way another program
// would. Each read sees exactly what a kill at that instant would leave (the committed
// transactions, no more), so every read is held to the same rules: thousands of instants a launch
// rather than one, and a frame whose writes are no longer committed together shows up as a save
// that breaks a rule (a car count without its car, a car gone between two reads). Some launches
// are killed the moment a car is paid for in full at the robot and not yet added to the owned
// cars: the next launch must finish it.
#include <doctest/doctest.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <system_error>
#include <thread>

#include "game/content/EconomyTuning.h"
#include "game/content/ShowTuning.h"
#include "tests/app/RunGame.h"

namespace {

constexpr int kKills = 36;
constexpr int kLongestRunMs = 2200;  // wall time; the game plays about 200 times faster headless

using Save = std::map<std::string, long long>;

// Runs SQLite's full check on the save the way the next launch opens it, and reads every entry.
// Empty `problem` when the file is whole.
Save ReadSave(const std::string& path, std::string& problem) {
    Save save;
    if (!std::filesystem::exists(path)) return save;  // killed before the save was made
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = "cannot open: " + std::string(sqlite3_errmsg(db));
        sqlite3_close(db);
        return save;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        const std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (verdict != "ok") problem = "integrity check: " + verdict;
    } else {
        problem = "integrity check did not run: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(s);
    // A save killed while it was being made may not have its table yet.
    if (problem.empty() && sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            save[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return save;
}

std::optional<long long> Get(const Save& save, const std::string& key) {
    const auto it = save.find(key);
    if (it == save.end()) return std::nullopt;
    return it->second;
}

std::string Key(int id, const std::string& suffix) { return std::to_string(id) + suffix; }

struct Track {
    int id;
    int slots;
};
constexpr Track kTracks[] = {{show::DragStripId, 2}, {show::DonutArenaId, 3}, {show::CircuitId, 4}};
constexpr int kStacks[] = {show::DragStackId, show::DonutStackId, show::CircuitStackId, economy::SnackBarStackId,
                           economy::SouvenirsStackId};
constexpr int kBuildings[] = {economy::SnackBarId, economy::SouvenirsId, economy::DonutArenaId, economy::CircuitId};
const char* const kMilestones[] = {"FirstCarBuilt", "FirstCarPlaced", "FirstMoneyCollected"};

bool IsModel(long long index) { return index >= 0 && index < show::CarCount; }

// Every rule a saved game keeps; the first one broken, or empty.
std::string BrokenRule(const Save& save) {
    for (const char* key : {"gold", "enginePartCount", "CarCount"}) {
        if (Get(save, key).value_or(0) < 0) return std::string(key) + " is negative";
    }
    const long long owned = Get(save, "CarCount").value_or(0);
    const std::regex carKey("Car([0-9]+)");
    int carKeys = 0;
    for (const auto& [key, value] : save) {
        std::smatch m;
        if (!std::regex_match(key, m, carKey)) continue;
        ++carKeys;
        if (std::stoll(m[1]) >= owned) return key + " is past CarCount " + std::to_string(owned);
        if (!IsModel(value)) return key + " = " + std::to_string(value) + " is no model";
    }
    if (carKeys != owned) return "CarCount " + std::to_string(owned) + " but " + std::to_string(carKeys) + " Car keys";
    const long long building = Get(save, Key(show::RobotId, "carIndex")).value_or(-1);
    if (building != -1 && !IsModel(building)) return "the robot builds model " + std::to_string(building);
    if (Get(save, Key(show::RobotId, "enginePartAmount")).value_or(0) < 0) return "the robot needs negative parts";
    for (const Track& t : kTracks) {
        for (int slot = 0; slot < t.slots; ++slot) {
            const long long car = Get(save, Key(t.id, std::to_string(slot))).value_or(-1);
            if (car != -1 && !IsModel(car)) return "slot " + Key(t.id, std::to_string(slot)) + " holds " + std::to_string(car);
        }
    }
    for (int stack : kStacks) {
        if (Get(save, Key(stack, "moneyCount")).value_or(0) < 0) return "stack " + std::to_string(stack) + " has negative bills";
    }
    for (int b : kBuildings) {
        if (Get(save, Key(b, "remainingCost")).value_or(0) < 0) return "building " + std::to_string(b) + " costs less than 0";
        const long long open = Get(save, Key(b, "isOpened")).value_or(0);
        if (open != 0 && open != 1) return "building " + std::to_string(b) + " isOpened = " + std::to_string(open);
    }
    for (const auto& [key, value] : save) {
        const bool flag = key.rfind("Cam", 0) == 0 && key.size() > 9 && key.compare(key.size() - 9, 9, "Activated") == 0;
        if (flag && value != 0 && value != 1) return key + " = " + std::to_string(value);
    }
    for (const char* m : kMilestones) {
        const long long v = Get(save, m).value_or(0);
        if (v != 0 && v != 1) return std::string(m) + " = " + std::to_string(v);
    }
    return {};
}

// A car paid in full at the robot, not yet added to the owned cars (its completion plays).
bool PaidInFullAtRobot(const Save& save) {
    return IsModel(Get(save, Key(show::RobotId, "carIndex")).value_or(-1)) &&
           Get(save, Key(show::RobotId, "enginePartAmount")).value_or(1) <= 0;
}

// Cars are never destroyed: they are owned, parked, or paid in full at the robot.
long long Cars(const Save& save) {
    long long cars = Get(save, "CarCount").value_or(0) + (PaidInFullAtRobot(save) ? 1 : 0);
    for (const Track& t : kTracks) {
        for (int slot = 0; slot < t.slots; ++slot) cars += Get(save, Key(t.id, std::to_string(slot))).value_or(-1) >= 0;
    }
    return cars;
}

// What `now` lost of the progress in `before`, or empty.
std::string LostProgress(const Save& before, const Save& now) {
    if (Cars(now) < Cars(before)) return "cars went from " + std::to_string(Cars(before)) + " to " + std::to_string(Cars(now));
    for (const auto& [key, value] : before) {
        const bool once = key.find("Activated") != std::string::npos || key.find("isOpened") != std::string::npos ||
                          key.rfind("First", 0) == 0;
        if (once && value == 1 && Get(now, key).value_or(0) != 1) return key + " was cleared";
    }
    for (int b : kBuildings) {
        const auto was = Get(before, Key(b, "remainingCost"));
        const auto is = Get(now, Key(b, "remainingCost"));
        if (was && (!is || *is > *was)) return "building " + std::to_string(b) + " costs more again";
    }
    return {};
}

// The save as a kill at this instant would leave it, read while the game runs; none while it
// cannot be read (not made yet, no table yet). One SELECT: one read transaction, one instant.
std::optional<Save> Peek(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<Save> save;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
        save.emplace();
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            (*save)[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
        }
        if (rc != SQLITE_DONE) save.reset();  // busy at that instant: no reading
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return save;
}

// Leaves the save as a kill during a car's completion does: the robot's car (model 0 when it was
// idle) paid in full, not yet among the owned cars. Written while no game runs.
void PayRobotInFull(const std::string& path, Save& save) {
    sqlite3* db = nullptr;
    REQUIRE(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    const long long model = IsModel(Get(save, Key(show::RobotId, "carIndex")).value_or(-1))
                                ? *Get(save, Key(show::RobotId, "carIndex"))
                                : 0;
    const std::string sql = "INSERT OR REPLACE INTO prefs VALUES('" + Key(show::RobotId, "carIndex") + "', " +
                            std::to_string(model) + "), ('" + Key(show::RobotId, "enginePartAmount") + "', 0)";
    REQUIRE(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(db);
    save[Key(show::RobotId, "carIndex")] = model;
    save[Key(show::RobotId, "enginePartAmount")] = 0;
}

// Starts the game on `save`, its output to `logPath`.
pid_t Launch(const std::string& save, const std::string& logPath) {
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execl(SCRAPWORKS_BINARY, SCRAPWORKS_BINARY, "--headless", "--bot", "--seconds", "100000", "--save",
              save.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

}  // namespace

TEST_CASE("the real game killed at random instants keeps a whole save and never loses progress") {
    struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    char pattern[] = "/tmp/scrapworks-kill-XXXXXX";
    REQUIRE(mkdtemp(pattern) != nullptr);
    const Folder folder{pattern};
    const std::string& dir = folder.path;
    const std::string save = dir + "/save.db";
    const std::string log = dir + "/game.log";
    std::mt19937 rng(0x6b111u);  // seeded: the same schedule every run
    std::uniform_int_distribution<int> anyTime(0, kLongestRunMs);
    std::uniform_int_distribution<int> early(0, 60);  // while the save opens or is being made

    Save last;
    int reads = 0;
    int paidInFullKills = 0;
    for (int run = 0; run < kKills; ++run) {
        // Every third launch waits for a car paid in full at the robot, and is killed then. The
        // same state is also written into the save once, so that it is met on any machine.
        const bool atPaidInFull = run % 3 == 2;
        const int delayMs = atPaidInFull ? kLongestRunMs : run % 6 == 0 ? early(rng)
                                                                        : anyTime(rng);
        CAPTURE(run);
        CAPTURE(delayMs);
        if (run == kKills / 2 && !PaidInFullAtRobot(last)) PayRobotInFull(save, last);
        const pid_t child = Launch(save, log);
        REQUIRE(child > 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
        Save seen = last;  // the last read of this launch
        while (std::chrono::steady_clock::now() < deadline) {
            const std::optional<Save> now = Peek(save);
            if (!now) continue;
            ++reads;
            const std::string broken = BrokenRule(*now);
            REQUIRE_MESSAGE(broken.empty(), "read while the game ran: ", broken);
            const std::string lost = LostProgress(seen, *now);
            REQUIRE_MESSAGE(lost.empty(), "read while the game ran: ", lost);
            seen = *now;
            if (atPaidInFull && PaidInFullAtRobot(*now)) {
                ++paidInFullKills;
                break;
            }
        }
        kill(child, SIGKILL);
        int status = 0;
        REQUIRE(waitpid(child, &status, 0) == child);
        CHECK(WIFSIGNALED(status));  // it was still playing
        // The launch found the save the previous kill left as a good one: it said nothing wrong.
        std::ifstream said(log);
        for (std::string line; std::getline(said, line);) CHECK_MESSAGE(line.rfind("error:", 0) != 0, line);

        std::string problem;
        const Save now = ReadSave(save, problem);
        REQUIRE_MESSAGE(problem.empty(), problem);
        const std::string broken = BrokenRule(now);
        CHECK_MESSAGE(broken.empty(), broken);
        const std::string lost = LostProgress(last, now);
        CHECK_MESSAGE(lost.empty(), lost);
        last = now;
    }
    CHECK(reads > kKills);
    MESSAGE(reads << " reads of the save while the game ran; " << paidInFullKills << " kills with a car paid in full");
    // No launch took the save for an unreadable one, and one more plays on it to a normal end.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        CHECK(entry.path().filename().string().find(".corrupt-") == std::string::npos);
    }
    const GameRun end = RunGame("--headless --bot --seconds 5 --save " + save);
    CHECK(end.exitCode == 0);
    CHECK(end.output.find("error:") == std::string::npos);
    std::string problem;
    const Save final = ReadSave(save, problem);
    CHECK(problem.empty());
    CHECK(BrokenRule(final).empty());
    CHECK(LostProgress(last, final).empty());
    CHECK(Get(final, "enginePartCount").value_or(0) + Cars(final) > 0);  // the kills left room to play
}
