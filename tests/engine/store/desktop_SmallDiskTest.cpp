// The save on a really small disk: a 1 MB tmpfs mounted by the test (as root, as CI runs; skipped
// elsewhere), filled by another file until only a little room is left. A long play whose values
// keep growing must keep saving, and end with the last values in the file.
#include <doctest/doctest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/Skip.h"

namespace {

constexpr int kDiskKilobytes = 1024;
constexpr int kValueKeys = 24;  // rewritten every frame, like a busy game's wallet and counters

std::string ValueKey(int i) { return "value." + std::to_string(i); }
std::string GrownKey(int i) { return "grown." + std::to_string(i) + std::string(40, 'g'); }

// A tmpfs of kDiskKilobytes at `where`, unmounted when this goes.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& where) : where_(where) {
        std::filesystem::create_directories(where);
        const std::string options = "size=" + std::to_string(kDiskKilobytes) + "k";
        if (geteuid() != 0) {
            problem_ = "mounting a small disk needs root";
        } else if (mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            problem_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
        } else {
            mounted_ = true;
        }
    }
    ~SmallDisk() {
        if (mounted_ && umount2(where_.c_str(), MNT_DETACH) != 0) std::perror("umount2");
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    const std::string& problem() const { return problem_; }

    long long FreeBytes() const {
        struct statvfs s {};
        if (statvfs(where_.c_str(), &s) != 0) return 0;
        return static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_frsize);
    }

private:
    std::string where_;
    std::string problem_;
    bool mounted_ = false;
};

// Grows (or cuts) the file at `path` until the disk has about `roomBytes` free (0: until full).
void LeaveRoom(const SmallDisk& disk, const std::string& path, long long roomBytes) {
    const long long now = std::filesystem::exists(path)
                              ? static_cast<long long>(std::filesystem::file_size(path))
                              : 0;
    const long long wanted = now + disk.FreeBytes() - roomBytes;
    if (wanted < now) {
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(wanted < 0 ? 0 : wanted));
        return;
    }
    std::FILE* f = std::fopen(path.c_str(), "ab");
    REQUIRE(f != nullptr);
    const std::vector<char> block(4096, 'f');
    for (long long written = now; written < wanted; written += 4096) {
        if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) break;  // full
        if (std::fflush(f) != 0) break;
    }
    std::fclose(f);
}

// One frame of play: every value grows, and now and then the save gains a key.
void PlayFrame(KeyValueStore& store, int frame) {
    for (int i = 0; i < kValueKeys; ++i) store.SetInt(ValueKey(i), frame * (i + 1));
    if (frame % 100 == 0) store.SetInt(GrownKey(frame / 100), frame);
}

void CheckSavedFrame(const std::string& path, int frame) {
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    auto reopened = KeyValueStore::OpenFile(path, log);
    CHECK(log.lines().empty());
    for (int i = 0; i < kValueKeys; ++i) CHECK(reopened->GetInt(ValueKey(i)) == frame * (i + 1));
    for (int k = 1; k <= frame / 100; ++k) CHECK(reopened->GetInt(GrownKey(k)) == k * 100);
}

}  // namespace

TEST_CASE("on a nearly full small disk the save keeps working, and ends with the last values") {
    TempDir dir;
    SmallDisk disk(dir / "disk");
    if (!disk.problem().empty()) {
        testing::Skip("the small-disk save test did not run: " + disk.problem());
        return;
    }
    const std::string path = dir / "disk/save.db";
    const std::string filler = dir / "disk/filler";
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);

    // Far less room than the journal would take with SQLite's defaults (4 MB), but plenty for
    // the table itself.
    constexpr int kFrames = 4000;
    {
        auto store = KeyValueStore::OpenFile(path, log);
        REQUIRE(log.lines().empty());
        LeaveRoom(disk, filler, 96 * 1024);
        int failed = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            PlayFrame(*store, frame);
            if (store->Commit() != CommitResult::Committed) ++failed;
        }
        CHECK(failed == 0);
        CHECK(log.lines().empty());
    }
    CheckSavedFrame(path, kFrames);

    // The disk fills up completely while the game runs: saving stops, and says so once. When a
    // little room comes back, saving works again and catches up.
    {
        auto store = KeyValueStore::OpenFile(path, log);
        int frame = kFrames;
        LeaveRoom(disk, filler, 0);
        std::vector<CommitResult> whileFull;
        for (int i = 0; i < 300; ++i) {
            PlayFrame(*store, ++frame);
            whileFull.push_back(store->Commit());
        }
        CHECK(std::count(whileFull.begin(), whileFull.end(), CommitResult::Failed) > 0);
        REQUIRE(!log.lines().empty());
        CHECK(log.lines()[0].text.find("could not save") != std::string::npos);

        LeaveRoom(disk, filler, 48 * 1024);
        int untilSaved = 0;
        CommitResult last = CommitResult::Failed;
        for (int i = 0; i < 2000; ++i) {
            PlayFrame(*store, ++frame);
            last = store->Commit();
            if (last == CommitResult::Committed && untilSaved == 0) untilSaved = i + 1;
        }
        CHECK(untilSaved == 1);  // the first commit with room again
        CHECK(last == CommitResult::Committed);
        CHECK(log.lines().back().text ==
              "KeyValueStore: saving works again; all pending changes are saved");
        store.reset();
        log.Clear();
        CheckSavedFrame(path, frame);
    }
}
