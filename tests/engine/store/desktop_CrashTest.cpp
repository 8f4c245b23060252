// The crash promise, for real: a child process plays frames on the SQLite save and is killed with
// SIGKILL at random moments; every save it leaves behind must be whole and never go backwards.
#include <doctest/doctest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

constexpr int kOpened = -1;    // child -> parent: the save is open
constexpr int kWideKeys = 64;  // keys rewritten every frame, long enough to span several pages
constexpr int kRuns = 80;

std::string WideKey(int j) { return "wide." + std::to_string(j) + "." + std::string(400, 'w'); }
std::string CountKey(int i) { return "count." + std::to_string(i); }

void Report(int fd, int value) {
    // A 4-byte write to a pipe is atomic: the parent reads whole numbers or nothing.
    ssize_t ignored = write(fd, &value, sizeof value);
    (void)ignored;
}

// The child: one frame after another until killed (or, as a safety net, after a few seconds).
// A frame F writes, in one commit: frame = F, a = F, b = -F, count.F = F (so there are F count
// keys), every wide key = F, and "odd" = F on odd frames, deleted on even ones.
[[noreturn]] void PlayFrames(const std::string& path, int reportFd) {
    Log log;
    log.SetEcho(false);
    auto store = KeyValueStore::OpenFile(path, log);
    Report(reportFd, kOpened);
    std::vector<std::string> wide;
    for (int j = 0; j < kWideKeys; ++j) wide.push_back(WideKey(j));
    int frame = store->GetInt("frame");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        ++frame;
        store->SetInt("frame", frame);
        store->SetInt("a", frame);
        store->SetInt(CountKey(frame), frame);
        for (const std::string& k : wide) store->SetInt(k, frame);
        if (frame % 2 == 1) {
            store->SetInt("odd", frame);
        } else {
            store->DeleteKey("odd");
        }
        store->SetInt("b", -frame);
        if (store->Commit() != CommitResult::Committed) _exit(3);
        Report(reportFd, frame);
    }
    _exit(0);
}

// Reads what the child reported, waiting up to `timeoutMs` for the first number. Updates
// `lastCommitted` (the newest frame the child saw Commit succeed for) and `opened`.
bool ReadReports(int fd, int timeoutMs, int& lastCommitted, bool& opened) {
    pollfd p{fd, POLLIN, 0};
    bool any = false;
    while (poll(&p, 1, any ? 0 : timeoutMs) > 0) {
        int value = 0;
        const ssize_t n = read(fd, &value, sizeof value);
        if (n != static_cast<ssize_t>(sizeof value)) break;  // closed (child gone)
        any = true;
        if (value == kOpened) {
            opened = true;
        } else {
            lastCommitted = value;
        }
    }
    return any;
}

// Everything a reopened save must satisfy for some frame F >= 0; returns F, or -1 if torn.
int ConsistentFrame(KeyValueStore& s, std::string& why) {
    const int f = s.GetInt("frame");
    auto fail = [&](const std::string& what) {
        why = "frame " + std::to_string(f) + ": " + what;
        return -1;
    };
    if (f < 0) return fail("negative");
    if (f == 0) {
        if (s.HasKey("frame") || s.HasKey("a") || s.HasKey("b") || s.HasKey(CountKey(1)))
            return fail("keys without a frame");
        return 0;
    }
    if (s.GetInt("a", -1) != f) return fail("a = " + std::to_string(s.GetInt("a", -1)));
    if (s.GetInt("b", 1) != -f) return fail("b = " + std::to_string(s.GetInt("b", 1)));
    for (int i = 1; i <= f; ++i) {
        if (s.GetInt(CountKey(i), -1) != i) return fail("count." + std::to_string(i) + " missing");
    }
    if (s.HasKey(CountKey(f + 1))) return fail("a count key from the future");
    for (int j = 0; j < kWideKeys; ++j) {
        if (s.GetInt(WideKey(j), -1) != f) return fail("wide key " + std::to_string(j));
    }
    if ((f % 2 == 1) != s.HasKey("odd") || (f % 2 == 1 && s.GetInt("odd") != f)) return fail("odd");
    return f;
}

// SQLite's full check of the file, as another program would run it: "ok" when whole.
std::string IntegrityCheck(const std::string& path) {
    // Killed before it created the file (possible on the first run only): nothing to tear.
    if (!std::filesystem::exists(path)) return "ok";
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return verdict;
}

}  // namespace

TEST_CASE("SIGKILL at any instant never tears the save nor loses a reported commit") {
    TempDir dir;
    const std::string path = dir / "save.db";
    std::mt19937 rng(0x5c4a9u);  // seeded: the same kill schedule every run
    std::uniform_int_distribution<int> delayUs(0, 6000);

    int previous = 0;
    int runsMidFrames = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Every third run is killed counting from fork, so some kills land while the save opens
        // (and recovers the previous crash); the others once the child has committed a frame.
        const bool fromFork = run % 3 == 0;
        const int delay = delayUs(rng);
        int fds[2];
        REQUIRE(pipe(fds) == 0);
        const pid_t child = fork();
        REQUIRE(child >= 0);
        if (child == 0) {
            close(fds[0]);
            PlayFrames(path, fds[1]);
        }
        close(fds[1]);

        int lastCommitted = -1;
        bool opened = false;
        bool reaped = false;
        int status = 0;
        if (!fromFork) {
            // Wait (bounded) for the first committed frame, so every such run crashes mid-play.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (lastCommitted < 0 && std::chrono::steady_clock::now() < until) {
                if (!ReadReports(fds[0], 100, lastCommitted, opened) &&
                    waitpid(child, &status, WNOHANG) == child) {
                    reaped = true;  // it died by itself; checked below
                    break;
                }
            }
            if (lastCommitted >= 0) ++runsMidFrames;
        }
        usleep(static_cast<useconds_t>(delay));
        if (!reaped) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        CHECK_MESSAGE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL),
                      "the child ended by itself: status " << status);
        ReadReports(fds[0], 0, lastCommitted, opened);
        close(fds[0]);

        const std::string when = std::string(fromFork ? "fork" : "its first commit");
        INFO("run " << run << ", killed " << delay << " us after " << when
                    << ", last reported commit " << lastCommitted);
        REQUIRE(IntegrityCheck(path) == "ok");
        Log log;
        log.SetEcho(false);
        log.SetCapture(true);
        auto store = KeyValueStore::OpenFile(path, log);
        CHECK(log.lines().empty());  // no corruption found, nothing moved aside
        std::string why;
        const int frame = ConsistentFrame(*store, why);
        REQUIRE_MESSAGE(frame >= 0, why);
        CHECK(frame >= previous);  // never backwards across runs
        if (lastCommitted >= 0) {
            CHECK(frame >= lastCommitted);      // nothing that Commit reported saved is lost ...
            CHECK(frame <= lastCommitted + 1);  // ... and at most the frame in flight is extra
        } else {
            CHECK(frame <= previous + 1);
        }
        previous = frame;
    }
    CHECK_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    CHECK(runsMidFrames == kRuns - (kRuns + 2) / 3);
    CHECK(previous >= runsMidFrames);  // the child really played: at least a frame a run
    MESSAGE("frames saved over " << kRuns << " crashes: " << previous);
}
