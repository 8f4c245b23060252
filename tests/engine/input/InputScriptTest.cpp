/*
 * Checks that text scripts of timed input events parse, report their errors and play back into an
 * Input. Parse, or Load for a file, yields a result holding a script and an error text; each test
 * frame then calls Feed with the current time, which queues the events that are due, and
 * BeginFrame, which makes them readable. A script keeps its place as it plays, so tests that need
 * a fresh playback parse the text again. The tests also pin down the exact error wording and the
 * limits on lines and bytes.
 */
#include "engine/input/Input.h"

#include <doctest/doctest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr double frameSeconds = 1.0 / 60.0;

// Uses REQUIRE, so a script that does not parse ends the test here instead of playing back as an
// empty one. The script is moved out because it is a member of the local result, which a plain
// return would copy.
InputScript ParseOrFail(std::string_view text) {
    InputScriptResult result = InputScript::Parse(text);
    REQUIRE_MESSAGE(result.ok(), result.error);
    return std::move(result.script);
}

// The frame (counting from 0 at time 0) in which `key` first goes down, or -1; also fails the
// test if the key goes down more than once, since each script event must apply exactly once.
int FrameOfKey(InputScript& script, Key key, bool summedClock) {
    // Runs 200 frames, up to 3.3 s, so an event must lie below that to be found; the latest one
    // used is at 2.25 s. It goes on after the first hit to catch a second.
    Input input;
    int firstFrame = -1;
    double summedSeconds = 0.0;
    for (int frame = 0; frame < 200; ++frame) {
        // The two clocks differ only by rounding: the product is rounded once for each frame,
        // while the sum gathers the error of every step before it.
        const double timeSeconds = summedClock ? summedSeconds : frame * frameSeconds;
        script.Feed(input, timeSeconds);
        input.BeginFrame();
        if (input.KeyDown(key)) {
            CHECK(firstFrame == -1);
            if (firstFrame == -1) firstFrame = frame;
        }
        summedSeconds += frameSeconds;
    }
    return firstFrame;
}

// Builds a path only; each test creates and removes its own file.
std::filesystem::path TempPath(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace

TEST_CASE("a good script plays back as the input it describes") {
    // Comments, blank lines, tabs and a Windows line ending must all be harmless.
    const char* text =
        "# a drag across the screen\n"
        "\n"
        "0.5 screen 720 1280\n"
        "0.5 safearea 0 0 44.5 20\n"
        "1.0\tdown 540 600   # finger goes down\n"
        "1.2 move 700.5 600\r\n"
        "   \n"
        "3.0 up\n"
        "4 key space\n"
        "4.0 key kp2 # same frame as space\n";
    InputScript script = ParseOrFail(text);
    // Two events at 0.5, down, move, up and two keys make 7; comment and blank lines do not count
    // as events.
    CHECK(script.eventCount() == 7);
    CHECK_FALSE(script.isFinished());

    Input input;
    // Feed must come before BeginFrame, or the events would show one frame late. Call it with
    // rising times, since the script does not go back.
    const auto frameAt = [&](double timeSeconds) {
        script.Feed(input, timeSeconds);
        input.BeginFrame();
    };

    // Just before the first event, so the screen still has its default width.
    frameAt(0.4);
    CHECK(input.screenWidthPixels() == 1080);
    frameAt(0.5);
    CHECK(input.screenWidthPixels() == 720);
    CHECK(input.screenHeightPixels() == 1280);
    CHECK(input.safeAreaInsets() == SafeAreaInsets{0.0f, 0.0f, 44.5f, 20.0f});

    frameAt(1.0);
    CHECK(input.pointerPressed());
    CHECK(input.pointerPixels() == glm::vec2(540.0f, 600.0f));
    // No event falls between 1.0 and 1.2, so the pointer stays held where it went down.
    frameAt(1.1);
    CHECK(input.pointerHeld());
    CHECK(input.pointerPixels() == glm::vec2(540.0f, 600.0f));
    frameAt(1.2);
    CHECK(input.pointerPixels() == glm::vec2(700.5f, 600.0f));

    frameAt(2.9);
    CHECK(input.pointerHeld());
    frameAt(3.0);
    CHECK(input.pointerReleased());
    CHECK_FALSE(input.pointerHeld());
    CHECK_FALSE(script.isFinished());

    frameAt(4.0);
    CHECK(input.KeyDown(Key::Space));
    CHECK(input.KeyDown(Key::Keypad2));
    CHECK_FALSE(input.KeyDown(Key::Alpha2));
    CHECK(script.isFinished());
}

TEST_CASE("an empty or comment-only script parses and is finished from the start") {
    for (const char* text : {"", "\n\n", "# nothing yet\n   # still nothing"}) {
        CAPTURE(text);
        InputScript script = ParseOrFail(text);
        CHECK(script.eventCount() == 0);
        // Finished without a single Feed, so a caller waiting for the end does not need to run a
        // frame first.
        CHECK(script.isFinished());
    }
}

TEST_CASE("bad script lines are reported with their line number and the problem") {
    // The error is compared as a whole string, so a change to any wording in the parser has to be
    // made here too.
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1.0 jump", "line 1: unknown event 'jump'"},
        {"1.0 Down 1 2", "line 1: unknown event 'Down'"},
        {"down 540 600", "line 1: bad time 'down'"},
        {"1.0x up", "line 1: bad time '1.0x'"},
        {"nan up", "line 1: bad time 'nan'"},
        {"-0.5 up", "line 1: negative time -0.5"},
        {"1.0", "line 1: missing event after time 1.0"},
        {"1.0 # up", "line 1: missing event after time 1.0"},
        {"1.0 down 540", "line 1: missing argument, expected: down X Y"},
        {"1.0 move", "line 1: missing argument, expected: move X Y"},
        {"1.0 key", "line 1: missing argument, expected: key NAME"},
        {"1.0 screen 1080", "line 1: missing argument, expected: screen W H"},
        {"1.0 up now", "line 1: extra argument 'now', expected: up"},
        {"1.0 down 1 2 3", "line 1: extra argument '3', expected: down X Y"},
        {"1.0 key g 1", "line 1: extra argument '1', expected: key NAME"},
        {"1.0 down x 600", "line 1: bad number 'x'"},
        {"1.0 move 540 6oo", "line 1: bad number '6oo'"},
        {"1.0 down 1e99 0", "line 1: bad number '1e99'"},
        {"1.0 key enter", "line 1: unknown key 'enter'"},
        {"1.0 key G", "line 1: unknown key 'G'"},
        {"1.0 screen 1080.5 1920", "line 1: bad whole number '1080.5'"},
        {"1.0 screen 1080 big", "line 1: bad whole number 'big'"},
        {"1.0 screen -1080 1920", "line 1: screen size must be above zero: -1080 1920"},
        {"1.0 screen 1080 0", "line 1: screen size must be above zero: 1080 0"},
        {"1.0 safearea 0 0 90", "line 1: missing argument, expected: safearea LEFT RIGHT TOP BOTTOM"},
        {"1.0 safearea 0 0 -90 0", "line 1: negative inset -90"},
        {"1.0 safearea 0 0 top 0", "line 1: bad number 'top'"},
        {"3.0 up\n2.5 up", "line 2: time 2.5 is before the previous time 3.0"},
        // Line numbers count blank and comment lines, so the number finds the line in an editor.
        {"# header\n\n1.0 down 1 2\n1.0 up\n1.5 jump", "line 5: unknown event 'jump'"},
        {"1.0 up\r\n2.0 key none\r\n", "line 2: unknown key 'none'"},
    };
    for (const Case& badCase : cases) {
        CAPTURE(badCase.text);
        const InputScriptResult result = InputScript::Parse(badCase.text);
        CHECK_FALSE(result.ok());
        CHECK(result.error == badCase.error);
        // A failed parse gives no partial script: in the case "3.0 up, 2.5 up" the first line is
        // good, yet the count is still 0.
        CHECK(result.script.eventCount() == 0);
    }
}

TEST_CASE("at 60 frames a second an event applies in the first frame whose time reaches it") {
    struct Case {
        const char* timeText;
        int frame;  // frame n runs at n / 60 s
    };
    // The expected frame is the time * 60 rounded up: 0.51 * 60 = 30.6 gives 31, and 2.25 * 60 =
    // 135 stays 135.
    const Case cases[] = {
        {"0", 0},
        {"0.01", 1},
        {"0.0166", 1},  // just under 1/60
        {"0.017", 2},   // just over 1/60
        {"0.5", 30},    // exactly on a frame
        {"0.51", 31},
        {"1.0", 60},
        {"2.25", 135},
    };
    for (const Case& timing : cases) {
        CAPTURE(timing.timeText);
        const std::string text = std::string(timing.timeText) + " key g\n";
        for (const bool summedClock : {false, true}) {
            // A clock summed one step at a time drifts under the exact frame times (30 steps
            // of 1/60 make 0.49999999999999994); the event must still land on frame 30.
            CAPTURE(summedClock);
            // Parsed anew for each clock, because the pass before has used up the script's only
            // event.
            InputScript script = ParseOrFail(text);
            CHECK(FrameOfKey(script, Key::G, summedClock) == timing.frame);
            CHECK(script.isFinished());
        }
    }
}

TEST_CASE("events whose time is reached together fall in the same frame, in file order") {
    Input input;

    SUBCASE("events sharing a time") {
        InputScript script = ParseOrFail(
            "1.0 down 10 20\n"
            "1.0 move 30 40\n"
            "1.0 up\n"
            "1.0 key 1\n"
            "1.0 key kp1\n"
            "1.01 key f1\n");
        // Frame 59 runs at 0.983 s, so nothing is due yet; frame 60 reaches 1.0 but not the key at
        // 1.01, which waits for frame 61 at 1.017 s.
        script.Feed(input, 59 * frameSeconds);
        input.BeginFrame();
        CHECK_FALSE(input.pointerPressed());

        script.Feed(input, 60 * frameSeconds);
        input.BeginFrame();
        // In file order the up comes last, so the frame is a whole tap ending at the move.
        CHECK(input.pointerPressed());
        CHECK(input.pointerReleased());
        CHECK_FALSE(input.pointerHeld());
        CHECK(input.pointerPixels() == glm::vec2(30.0f, 40.0f));
        CHECK(input.KeyDown(Key::Alpha1));
        CHECK(input.KeyDown(Key::Keypad1));
        CHECK_FALSE(input.KeyDown(Key::F1));
        CHECK_FALSE(script.isFinished());

        script.Feed(input, 61 * frameSeconds);
        input.BeginFrame();
        CHECK(input.KeyDown(Key::F1));
        CHECK_FALSE(input.pointerReleased());
        CHECK(script.isFinished());
    }

    // The up meets a pointer that is not down and is dropped; the down after it then starts a
    // hold. Sorting or merging events of equal time would turn this into a tap.
    SUBCASE("an up listed before a down at the same time is a stray release") {
        InputScript script = ParseOrFail("1.0 up\n1.0 down 10 20\n");
        script.Feed(input, 1.0);
        input.BeginFrame();
        CHECK(input.pointerPressed());
        CHECK(input.pointerHeld());
        CHECK_FALSE(input.pointerReleased());
    }

    SUBCASE("a late frame takes every event it has passed") {
        InputScript script = ParseOrFail("1.0 down 10 20\n1.5 move 50 60\n2.0 key g\n9.0 up\n");
        // 2.5 s passes the events at 1.0, 1.5 and 2.0 in one go, so the press and the later move
        // show in the same frame. The up at 9.0 stays pending and keeps the script unfinished.
        script.Feed(input, 2.5);
        input.BeginFrame();
        CHECK(input.pointerPressed());
        CHECK(input.pointerHeld());
        CHECK(input.pointerPixels() == glm::vec2(50.0f, 60.0f));
        CHECK(input.KeyDown(Key::G));

        // Feeding the same time again, or an earlier one, applies nothing twice.
        script.Feed(input, 2.5);
        script.Feed(input, 1.0);
        input.BeginFrame();
        CHECK_FALSE(input.pointerPressed());
        CHECK_FALSE(input.KeyDown(Key::G));
        CHECK_FALSE(script.isFinished());
    }
}

TEST_CASE("loading a script from a file") {
    SUBCASE("a readable file parses") {
        const std::filesystem::path path = TempPath("scrapworks_input_good.txt");
        // The stream is a temporary, destroyed at the end of the statement, so the text is flushed
        // and the file closed before Load opens it.
        std::ofstream(path) << "0.0 key g\n1.0 down 1 2\n";
        const InputScriptResult result = InputScript::Load(path.string());
        // Removed before the checks, so a failed one leaves no file behind. The result is still
        // usable, since it holds the parsed script and not the open file.
        std::filesystem::remove(path);
        CHECK_MESSAGE(result.ok(), result.error);
        CHECK(result.script.eventCount() == 2);
    }

    SUBCASE("a parse error names the file and the line") {
        const std::filesystem::path path = TempPath("scrapworks_input_bad.txt");
        std::ofstream(path) << "0.0 key g\n1.0 key h\n";
        const InputScriptResult result = InputScript::Load(path.string());
        std::filesystem::remove(path);
        // Load puts the path in front of the same message that Parse gives for the text alone.
        CHECK(result.error == path.string() + ": line 2: unknown key 'h'");
    }

    SUBCASE("a missing file or a folder cannot be read") {
        for (const std::filesystem::path& path :
             {TempPath("scrapworks_input_missing.txt"), std::filesystem::temp_directory_path()}) {
            // Clears a leftover of that name, so the file really is missing. Removing a file that
            // does not exist is no error, which makes the second pass harmless.
            std::filesystem::remove(TempPath("scrapworks_input_missing.txt"));
            CAPTURE(path.string());
            const InputScriptResult result = InputScript::Load(path.string());
            CHECK_FALSE(result.ok());
            CHECK(result.error == path.string() + ": cannot read");
            CHECK(result.script.isFinished());
        }
    }
}

TEST_CASE("a script past the size or line limit is refused, and an endless file is not read to the end") {
    SUBCASE("as many lines as allowed, then one more") {
        // Exactly MostLines newlines still pass, so the empty rest after the last newline is not
        // counted as a line. Text put there is one line more and is refused.
        std::string text(static_cast<std::size_t>(InputScript::MostLines), '\n');
        CHECK(InputScript::Parse(text).ok());
        text += "0.5 up";
        CHECK(InputScript::Parse(text).error ==
              "more than " + std::to_string(InputScript::MostLines) + " lines, the most a script may have");
    }
    SUBCASE("a byte past the size") {
        // Spaces alone would be a harmless blank line, and a single one, so only the size can be
        // the reason for the refusal.
        const std::string text(InputScript::MostBytes + 1, ' ');
        CHECK(InputScript::Parse(text).error ==
              "longer than " + std::to_string(InputScript::MostBytes) + " bytes, the most a script may hold");
    }
    SUBCASE("/dev/zero") {
        // The device gives zero bytes without end. Load can return only by giving up once past the
        // limit; reading the whole file before checking its size would never finish.
        const InputScriptResult result = InputScript::Load("/dev/zero");
        CHECK(result.error == "/dev/zero: longer than " + std::to_string(InputScript::MostBytes) +
                                  " bytes, the most a script may hold");
    }
}
