// Runs the real executable headless, the way a player's script or CI would.
#include <doctest/doctest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <filesystem>

#include "engine/core/Core.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/Tuning.h"
#include "tests/app/RunGame.h"

namespace {

// A folder of its own for each test, removed with everything in it when the test's scope ends.
// That includes a failed REQUIRE, which leaves the test by an exception and so still runs the
// destructor.
struct TempDir {
    std::string path;
    TempDir() {
        // An array and not a pointer to a literal, because mkdtemp writes the unique letters over
        // the six X in place.
        char pattern[] = "/tmp/scrapworks-app-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Counts whole lines only: a match must end in a line break and start the output or follow another
// break. So "Spawn" is not counted inside "Respawn", nor in a last line that has no break.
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
        // The block closes the store before the next launch, because a save can be open in only
        // one game at a time. The log is declared first so that it outlives the store that was
        // given it.
        Log log;
        const std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(save, log);
        REQUIRE(store != nullptr);
        // 50000 from the GiveMoney action and 200 from the space key at 1.5 s. Gold is compared
        // exactly, which also shows that each of the two was applied once.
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
    // What a script holds is any bytes: terminal escapes, a huge word, line breaks.
    const std::string escapes = dir.path + "/escapes.txt";
    // The expected error quotes the text up to "red": the carriage return ends the first word just
    // as a space would, and the escape bytes are shown as \x1b.
    std::ofstream(escapes) << "\x1b[2J\x1b[31mred\r 1 down\n";
    const std::string huge = dir.path + "/huge.txt";
    // One word of 1048576 letters. The error may quote only its first 40 and then three dots,
    // which is what keeps the message short.
    std::ofstream(huge) << "0.5 " << std::string(1 << 20, 'a') << "\n2 up\n";
    struct Case {
        std::string arguments;
        std::string says;
    };
    // Each row pairs arguments with a part of the error they must give. /dev/zero has no end, so
    // that row returns only because reading stops at 16777216 bytes (16 * 1024 * 1024). The '' is
    // an empty argument once the command is split into words. The rows that repeat the parser's
    // own tests show that its message reaches the terminal and the exit code.
    const Case cases[] = {
        {"--headless --dt -1", "--dt needs"},
        {"--headless --wings", "unknown argument '--wings'"},
        {"--headless --input " + dir.path + "/missing.txt", "missing.txt"},
        {"--headless --input " + bad, "line 1"},
        {"--headless --input /dev/zero", "/dev/zero: longer than 16777216 bytes, the most a script may hold"},
        {"--headless --seconds 1000000000000", "--seconds 1e+12 is too long"},
        {"--headless --dt 0.00000001", "--dt needs a frame time from 0.0001 to 1 seconds"},
        {"--headless --input " + escapes, "line 1: bad time '\\x1b[2J\\x1b[31mred'"},
        {"--headless --input " + huge, "line 1: unknown event '" + std::string(40, 'a') + "...'"},
        {"--headless --action GiveMony", "--action 'GiveMony' is no action of the game"},
        {"--headless --seconds 2 --action GiveMoney@5", "--action GiveMoney@5 comes after the end of the run, at 2 s"},
        {"--headless --seconds 0x10", "--seconds needs a number"},
        {"--headless --input ''", "--input needs a file path"},
        {"--headless --seed 1 --seed 2", "--seed is given more than once"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.arguments);
        const GameStreams r = RunGameStreams(c.arguments + " --save " + dir.path + "/s.db");
        CHECK(r.exitCode == 2);
        // Nothing on standard output means the game had not begun to play when the mistake was
        // found.
        CHECK(r.out.empty());
        // rfind with position 0 tests only the start of the text. This check must stay beside the
        // one for a single line below: for an empty text, both sides of that comparison are npos
        // and it would hold.
        CHECK(r.err.rfind("scrapworks: error: ", 0) == 0);
        CHECK(r.err.find(c.says) != std::string::npos);
        CHECK(r.err.find('\n') == r.err.size() - 1);  // exactly one line
        CHECK(r.err.size() < 300);
        CHECK(r.err.find('\x1b') == std::string::npos);
    }
}

TEST_CASE("headless run: errors go to standard error with their level; a save lost at exit fails the run") {
    TempDir dir;
    // A plain file in the place of a folder makes the open fail for every user. Taking away write
    // permission would not stop a run as root.
    std::ofstream(dir.path + "/blocker") << "a file where the save's folder should be";
    // The save cannot be opened, and the action changes the wallet: nothing of it can be kept.
    const GameStreams lost = RunGameStreams("--headless --seconds 1 --action GiveMoney --save " + dir.path +
                                            "/blocker/save.db");
    CHECK(lost.exitCode == 1);
    CHECK(lost.out.find("Social initialised\n") != std::string::npos);  // information: standard output
    CHECK(lost.out.find("error") == std::string::npos);
    CHECK(lost.err.rfind("error: KeyValueStore: cannot open the save " + dir.path + "/blocker/save.db", 0) == 0);
    // The line break at the front of the searched text makes sure the message starts a line of its
    // own.
    CHECK(lost.err.find("\nerror: Runtime: could not save at exit; the changes since the last successful save are lost\n") !=
          std::string::npos);

    // The same run with a save that can be opened: it shows that the exit code and the errors
    // above come from the save and not from the action.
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
    // Opened at its end, so tellg gives the size: 44 bytes of header and 2 s * 2 bytes * 11025
    // samples, 44144 in all. Without --sound-marks nothing follows the samples.
    CHECK(static_cast<long long>(file.tellg()) == 44 + 2 * 2 * 11025);  // two seconds of 16-bit mono

    // A missing folder ends with exit code 1, unlike the wrong arguments elsewhere in these tests,
    // which end with 2.
    const GameRun bad = RunGame("--headless --seconds 0.5 --sound " + dir.path + "/no/such/folder/mix.wav --save " + dir.path + "/s.db");
    CHECK(bad.exitCode == 1);
    CHECK(bad.output.find("cannot write the sound") != std::string::npos);
}

TEST_CASE("headless run: --sound streams into the file, refuses what is not a file or too long for a WAV, and reports a failed write") {
    // doctest runs the case again from the top for each SUBCASE, so every one of them gets a new,
    // empty folder. The folder listing further down depends on that.
    TempDir dir;
    const std::string save = " --save " + dir.path + "/s.db";
    const auto readAll = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    // Reads four bytes as a little-endian number, the order WAV uses. Each goes through unsigned
    // char first: a plain char of 0x80 or more may be negative, and its sign bits would spoil the
    // bytes above it. The caller makes sure that at + 3 is inside the text.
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
        // A RIFF size leaves out the eight bytes of the tag and of the size itself.
        CHECK(word(bytes, 4) == bytes.size() - 8);  // RIFF: the whole file
        CHECK(word(bytes, 40) == 3 * 8000 * 2);     // data: three seconds of 16-bit mono
        // The markers follow the samples: 44 + 48000 = 48044. The data size is even, so there is
        // no padding byte between the two.
        const std::size_t cue = 44 + word(bytes, 40);
        REQUIRE(bytes.size() > cue + 12);
        CHECK(bytes.substr(cue, 4) == "cue ");
        // In the cue chunk the tag takes four bytes and the size four more, so the number of
        // markers is at offset 8.
        CHECK(word(bytes, cue + 8) >= 1);
        CHECK(bytes.find("labl") != std::string::npos);
        CHECK(bytes.find("ambience") != std::string::npos);  // the yard under everything, from the start
    }
    SUBCASE("a run too long for a WAV header is refused before it starts, and nothing is made") {
        const GameRun run = RunGame("--headless --seconds 1000000 --sound " + dir.path + "/long.wav" + save);
        CHECK(run.exitCode == 2);
        CHECK(run.output == "scrapworks: error: --seconds 1000000 is too long for --sound: a WAV file at 22050 Hz holds at most 97289 s\n");
        CHECK_FALSE(std::ifstream(dir.path + "/long.wav").good());
        // 90000 s would fit at 22050 Hz, where the limit is 97289 s. At 44100 Hz the same time
        // takes twice the bytes, so the limit has to follow the chosen rate.
        CHECK(RunGame("--headless --seconds 90000 --sound-rate 44100 --sound " + dir.path + "/long.wav" + save).exitCode == 2);
    }
    SUBCASE("a FIFO, a folder or a device is refused with one line, not waited on, and left as it is") {
        REQUIRE(RunCommand("mkfifo " + dir.path + "/fifo && mkdir " + dir.path + "/folder").exitCode == 0);
        for (const std::string& path : {dir.path + "/fifo", dir.path + "/folder", std::string("/dev/null")}) {
            CAPTURE(path);
            const GameRun run = RunGame("--headless --seconds 1 --sound " + path + save);
            CHECK(run.exitCode == 2);
            // Position 0: the refusal is the first thing printed, before any output of the game.
            CHECK(run.output.find("scrapworks: error: --sound: " + path + " is ") == 0);
            CHECK(std::count(run.output.begin(), run.output.end(), '\n') == 1);
        }
        CHECK(RunCommand("test -p " + dir.path + "/fifo && test -d " + dir.path + "/folder && test -c /dev/null").exitCode == 0);
        // The save is missing from the list too, so the refusal comes before the save is made.
        CHECK(RunCommand("ls " + dir.path).output == "fifo\nfolder\n");  // nothing renamed, nothing made
    }
    SUBCASE("a write that fails (the file size limit here) exits 1 with the reason") {
        // The limit's signal ignored, so the write fails the way a full disk makes it fail.
        const GameRun run = RunCommand("trap '' XFSZ; ulimit -f 64; " + std::string(SCRAPWORKS_BINARY) + " --headless --seconds 4 --sound " +
                                       dir.path + "/big.wav --save /tmp/scrapworks-xfsz-" + std::to_string(getpid()) + ".db 2>&1");
        std::remove(("/tmp/scrapworks-xfsz-" + std::to_string(getpid()) + ".db").c_str());
        CHECK(run.exitCode == 1);
        CHECK(run.output.find("scrapworks: cannot write the sound: " + dir.path + "/big.wav: File too large") != std::string::npos);
        // The message of success must be missing as well: a file cut short is not to be reported
        // as written.
        CHECK(run.output.find("Sound written") == std::string::npos);
    }
}
TEST_CASE("headless run: one game owns a save while it runs; a second one on it says so and exits 1") {
    TempDir dir;
    const std::string save = dir.path + "/save.db";
    // fork and not RunGame, because this game has to keep running while the test starts a second
    // one, and its process number is needed to end it.
    const pid_t first = fork();
    if (first == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // A million seconds at 0.1 s a frame are 10 million frames, within the frame counter's
        // range, and meant to outlast the test, which ends the run itself.
        execl(SCRAPWORKS_BINARY, SCRAPWORKS_BINARY, "--headless", "--seconds", "1000000", "--dt", "0.1", "--save",
              save.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves at once, so the child neither goes on with
        // the tests nor flushes output buffers copied from the parent.
        _exit(127);
    }
    REQUIRE(first > 0);
    // The first game has its save open once SQLite has made the journal beside it.
    for (int waited = 0; waited < 2000 && !std::filesystem::exists(save + "-wal"); ++waited) usleep(10000);
    REQUIRE(std::filesystem::exists(save + "-wal"));

    const GameStreams second = RunGameStreams("--headless --seconds 1 --action GiveMoney --save " + save);
    CHECK(second.exitCode == 1);
    CHECK(second.out.empty());  // it did not play
    CHECK(second.err == "error: KeyValueStore: the save " + save +
                            " is in use by another running game; only one game at a time can play on a save\n");

    kill(first, SIGKILL);  // the owner's end, however it comes, frees the save
    int status = 0;
    // Waits until the process is really gone; a third game started straight after the kill could
    // still find the save in use.
    REQUIRE(waitpid(first, &status, 0) == first);
    // Ended by the signal and not by itself, so the first game was still alive when the second was
    // turned away.
    CHECK(WIFSIGNALED(status));
    const GameStreams third = RunGameStreams("--headless --seconds 1 --action GiveMoney --save " + save);
    CHECK(third.exitCode == 0);
    CHECK(third.err.empty());
    Log log;
    // Only the third run's gift: the first had no action, and the refused second must leave
    // nothing behind. Had the second one's been kept too, this would be 100000.
    CHECK(KeyValueStore::OpenFile(save, log)->GetInt("gold") == 50000);
}

TEST_CASE("headless run: a device, FIFO, socket or folder where the game writes is refused with one line and exit 2") {
    TempDir dir;
    const std::string save = dir.path + "/save.db";
    struct Case {
        const char* what;
        std::string node;  // made before the run
        bool device;       // a character device (needs root) rather than a FIFO
        std::string arguments;
        std::string says;
    };
    // The analytics log has no option in its row: the game puts it beside the save, so a node of
    // that name in the save's folder is enough. The errors about the save come from the store and
    // have its prefix, the others the program's.
    const Case cases[] = {
        {"a FIFO as the save", save, false, "", "error: KeyValueStore: cannot use the save " + save + ": " + save + " is a FIFO"},
        {"a device as the save", save, true, "", "error: KeyValueStore: cannot use the save " + save + ": " + save + " is a device"},
        {"a FIFO as the analytics log", dir.path + "/analytics.jsonl", false, "",
         "scrapworks: error: the analytics log " + dir.path + "/analytics.jsonl: it is a FIFO, not a file"},
        {"a FIFO as the report", dir.path + "/run.csv", false, "--bot --report " + dir.path + "/run.csv",
         "scrapworks: error: --report " + dir.path + "/run.csv: it is a FIFO, not a file"},
        {"a device as the screenshot", dir.path + "/shot.png", true, "--screenshot " + dir.path + "/shot.png",
         "scrapworks: error: --screenshot " + dir.path + "/shot.png: it is a device, not a file"},
        {"a folder as the screenshot", dir.path + "/shot.png", false, "--screenshot " + dir.path + "/shot.png",
         "scrapworks: error: --screenshot " + dir.path + "/shot.png: it is a directory, not a file"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const bool folder = std::string(c.what).find("folder") != std::string::npos;
        // On Linux, character device 1, 3 is the null device, so a write into it would succeed and
        // show nothing. mkdir, mknod and mkfifo all return 0 on success, which lets one test below
        // serve the three.
        const int made = folder     ? mkdir(c.node.c_str(), 0755)
                         : c.device ? mknod(c.node.c_str(), S_IFCHR | 0666, makedev(1, 3))
                                    : mkfifo(c.node.c_str(), 0644);
        // Making a device needs a right that an ordinary user lacks. Such a row is skipped with a
        // message and the rest go on; nothing was made, so there is nothing to clear away.
        if (made != 0) {
            MESSAGE("not tried (a device needs root): " << c.what);
            continue;
        }
        // A FIFO opened for writing would block the game for good: this run must come back at all.
        const GameStreams r = RunGameStreams("--headless --seconds 1 " + c.arguments + " --save " + save);
        CHECK(r.exitCode == 2);
        CHECK(r.err.rfind(c.says, 0) == 0);
        CHECK(r.err.find('\n') == r.err.size() - 1);
        CHECK(r.out.find("Screenshot written") == std::string::npos);
        struct stat node {};
        // lstat looks at the name itself and does not follow a link, so a node swapped for a link
        // would be noticed.
        REQUIRE(lstat(c.node.c_str(), &node) == 0);  // still there, still what it was
        CHECK((folder ? S_ISDIR(node.st_mode) : c.device ? S_ISCHR(node.st_mode)
                                                         : S_ISFIFO(node.st_mode)));
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            CHECK(entry.path().filename().string().find(".corrupt-") == std::string::npos);  // nothing renamed
        }
        // Each row starts with an empty folder, or the node of one row would be in the way of the
        // next. The folder is made again under the same path, which the rows already contain and
        // TempDir removes at the end.
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directories(dir.path);
    }
}

TEST_CASE("headless run: a screenshot that does not fit on the disk fails the run, with the reason") {
    TempDir dir;
    const std::string disk = dir.path + "/disk";
    std::filesystem::create_directories(disk);
    // The mount is tried only as root, and a mount that fails even then, as it may in a container,
    // also skips the test. 16k is meant to be too small for the picture.
    if (geteuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0) {
        MESSAGE("not tried: mounting a small disk needs root");
        return;
    }
    // The save goes outside the small disk, so the screenshot is the only thing that can run out
    // of room.
    const GameStreams r = RunGameStreams("--headless --seconds 0.2 --screenshot " + disk + "/shot.png --save " + dir.path + "/s.db");
    // Before the checks, so the disk is gone whatever they find and TempDir can remove the folder.
    // MNT_DETACH takes it out of the tree at once, even if something still uses it.
    umount2(disk.c_str(), MNT_DETACH);
    CHECK(r.exitCode == 1);
    CHECK(r.out.find("Screenshot written") == std::string::npos);
    CHECK(r.err == "scrapworks: error: cannot write " + disk + "/shot.png: No space left on device\n");
}
