/*
 * Checks ParseCommandLine by itself, without starting the game: argument lists go in, and either
 * the filled options or one error text comes out. The first two cases cover what is accepted, from
 * the defaults to the plain decimal forms. The last is a table of refused lists, each with the
 * complete message it must give. A new option needs its place in the first case and its refusals
 * in the table.
 */
#include <doctest/doctest.h>

#include "app/scrapworks/CommandLine.h"

TEST_CASE("command line: defaults and every option") {
    SUBCASE("nothing given") {
        const auto r = ParseCommandLine({});
        // REQUIRE ends the case here when parsing failed, so the checks below do not judge options
        // that were never filled in.
        REQUIRE(r.ok());
        CHECK_FALSE(r.options.headless);
        // Approx, because 1/60 has no exact binary form and the default may be worked out another
        // way.
        CHECK(r.options.frameSeconds == doctest::Approx(1.0 / 60));
        CHECK(r.options.seed == 1);
        CHECK_FALSE(r.options.bot);
    }
    SUBCASE("all of them") {
        const auto r = ParseCommandLine({"--headless", "--seconds", "2.5", "--dt", "0.02", "--input", "a.txt",
                                         "--save", "/tmp/s.db", "--seed", "42", "--action", "GiveMoney",
                                         "--action", "GiveMoney@2.5", "--screenshot", "a.png", "--size", "540x960", "--bot",
                                         "--sound", "a.wav", "--sound-rate", "11025", "--report", "run.csv"});
        REQUIRE(r.ok());
        CHECK(r.options.headless);
        CHECK(r.options.seconds == 2.5);
        // Exact equality holds although 0.02 has no exact binary form: the parsed text and the
        // literal both round to the same nearest double.
        CHECK(r.options.frameSeconds == 0.02);
        CHECK(r.options.inputPath == "a.txt");
        CHECK(r.options.savePath == "/tmp/s.db");
        CHECK(r.options.seed == 42);
        REQUIRE(r.options.actions.size() == 2);
        CHECK(r.options.actions[0].name == "GiveMoney");
        // An action without @SECONDS is due at 0 s, the start of the run.
        CHECK(r.options.actions[0].atSeconds == 0);
        CHECK(r.options.actions[1].name == "GiveMoney");
        CHECK(r.options.actions[1].atSeconds == 2.5);
        CHECK(r.options.screenshotPath == "a.png");
        CHECK(r.options.widthPixels == 540);
        CHECK(r.options.heightPixels == 960);
        CHECK(r.options.bot);
        CHECK(r.options.soundPath == "a.wav");
        CHECK(r.options.soundSampleRate == 11025);
        CHECK(r.options.reportPath == "run.csv");
        // Here --bot is followed by --sound, which is read as the next option and not as the kind
        // of player.
        CHECK_FALSE(r.options.guidedBot);
    }
    SUBCASE("the guided player: --bot guided, the word after it taken, not a path") {
        const auto r = ParseCommandLine({"--headless", "--bot", "guided", "--seconds", "5"});
        REQUIRE(r.ok());
        CHECK(r.options.bot);
        CHECK(r.options.guidedBot);
        // Shows that the word guided was used up and that reading went on at the right place, with
        // --seconds.
        CHECK(r.options.seconds == 5);
        const auto plain = ParseCommandLine({"--headless", "--bot", "--seconds", "5"});
        REQUIRE(plain.ok());
        CHECK_FALSE(plain.options.guidedBot);
    }
}

TEST_CASE("command line: decimal numbers in every plain form") {
    struct Case {
        const char* text;
        double seconds;
    };
    // A digit may be missing on one side of the point, and leading zeros do not make a number
    // octal: 007 is 7.
    const Case cases[] = {{"10", 10}, {"2.5", 2.5}, {".5", 0.5}, {"5.", 5}, {"0", 0}, {"007", 7}};
    for (const Case& c : cases) {
        CAPTURE(c.text);
        const auto r = ParseCommandLine({"--headless", "--seconds", c.text});
        REQUIRE(r.ok());
        CHECK(r.options.seconds == c.seconds);
    }
    // The end of the run counts as inside it: 3 is accepted in a run of 3 s, while the table below
    // refuses 3.5.
    const auto action = ParseCommandLine({"--headless", "--seconds", "3", "--action", "GiveMoney@3", "--action", "GiveMoney"});
    CHECK(action.ok());  // at the last frame, and twice: --action may be repeated
    // Without --headless there is no last frame to compare with, so 500 s passes although a
    // headless run lasts 10 s when no length is given.
    const auto windowed = ParseCommandLine({"--action", "GiveMoney@500"});
    CHECK(windowed.ok());  // a window plays on until it is closed
}

TEST_CASE("command line: bad arguments name the problem") {
    struct Case {
        // The arguments alone, without the program's name in front.
        std::vector<std::string> arguments;
        const char* error;
    };
    // Several rows sit just outside a limit. At 60 frames a second 2147483647 frames last
    // 2147483647 / 60 = 35791394.1 s, and at 0.0001 s a frame 214748.365 s. The seed
    // 18446744073709551616 is 2^64, one more than 64 unsigned bits hold. The action at 11 s is
    // late because a headless run lasts 10 s by default. Rows with two problems also fix which one
    // is named: --sound-rate 96000 lacks --headless too, yet the range is what the error speaks
    // of.
    const Case cases[] = {
        {{"--fly"}, "unknown argument '--fly'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "ten"}, "--seconds needs a number of seconds >= 0, not 'ten'"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds >= 0, not '-1'"},
        {{"--dt", "0"}, "--dt needs a frame time from 0.0001 to 1 seconds, not '0'"},
        {{"--dt", "nan"}, "--dt needs a frame time from 0.0001 to 1 seconds, not 'nan'"},
        {{"--dt", "1e-9"}, "--dt needs a frame time from 0.0001 to 1 seconds, not '1e-9'"},
        {{"--dt", "1.5"}, "--dt needs a frame time from 0.0001 to 1 seconds, not '1.5'"},
        {{"--seconds", "100000000"},
         "--seconds 100000000 is too long: at a frame time of 0.0166666667 s the most is 35791394.1 s "
         "(2147483647 frames, what the frame counter holds)"},
        {{"--seconds", "300000", "--dt", "0.0001"},
         "--seconds 300000 is too long: at a frame time of 0.0001 s the most is 214748.365 s "
         "(2147483647 frames, what the frame counter holds)"},
        {{"--seed", "-3"}, "--seed needs a whole number >= 0, not '-3'"},
        {{"--seed", "1.5"}, "--seed needs a whole number >= 0, not '1.5'"},
        {{"--save", ""}, "--save needs a file path"},
        {{"--input"}, "--input needs a value"},
        {{"--size", "100"}, "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not '100'"},
        {{"--size", "10x20"}, "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not '10x20'"},
        {{"--size", "100.5x200"}, "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not '100.5x200'"},
        {{"--action", "@3"}, "--action needs NAME or NAME@SECONDS, not '@3'"},
        {{"--action", "Go@soon"}, "--action needs NAME or NAME@SECONDS, not 'Go@soon'"},
        {{"--bot", "--seconds", "5"}, "--bot needs --headless"},
        {{"--sound", "a.wav"}, "--sound needs --headless"},
        {{"--headless", "--sound", ""}, "--sound needs a file path"},
        {{"--sound-rate", "96000"}, "--sound-rate needs whole samples a second from 8000 to 48000, not '96000'"},
        {{"--headless", "--report", "run.csv"}, "--report needs --bot"},
        {{"--headless", "--bot", "--report", ""}, "--report needs a file path"},
        // Plain decimal numbers only: what strtod would also take is a mistake on a command line.
        {{"--seconds", "0x10"}, "--seconds needs a number of seconds >= 0, not '0x10'"},
        {{"--seconds", " 10"}, "--seconds needs a number of seconds >= 0, not ' 10'"},
        {{"--seconds", "10 "}, "--seconds needs a number of seconds >= 0, not '10 '"},
        {{"--seconds", "+10"}, "--seconds needs a number of seconds >= 0, not '+10'"},
        {{"--seconds", "1e3"}, "--seconds needs a number of seconds >= 0, not '1e3'"},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds >= 0, not 'inf'"},
        {{"--seconds", "."}, "--seconds needs a number of seconds >= 0, not '.'"},
        {{"--seconds", "1.2.3"}, "--seconds needs a number of seconds >= 0, not '1.2.3'"},
        {{"--dt", "0x1p-4"}, "--dt needs a frame time from 0.0001 to 1 seconds, not '0x1p-4'"},
        {{"--size", "1e3x1e3"}, "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not '1e3x1e3'"},
        {{"--size", " 100x100"}, "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not ' 100x100'"},
        {{"--size", "100x+100"}, "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not '100x+100'"},
        {{"--seed", " 5"}, "--seed needs a whole number >= 0, not ' 5'"},
        {{"--seed", "0x10"}, "--seed needs a whole number >= 0, not '0x10'"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number >= 0, not '18446744073709551616'"},
        {{"--sound-rate", "2.2e4"}, "--sound-rate needs whole samples a second from 8000 to 48000, not '2.2e4'"},
        {{"--action", "GiveMoney@1e1"}, "--action needs NAME or NAME@SECONDS, not 'GiveMoney@1e1'"},
        // Every empty value.
        {{"--input", ""}, "--input needs a file path"},
        {{"--screenshot", ""}, "--screenshot needs a file path"},
        {{"--seconds", ""}, "--seconds needs a number of seconds >= 0, not ''"},
        {{"--seed", ""}, "--seed needs a whole number >= 0, not ''"},
        {{"--size", ""}, "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not ''"},
        {{"--action", ""}, "--action needs NAME or NAME@SECONDS, not ''"},
        // A flag given twice is a mistake either way: which one was meant?
        {{"--seconds", "1", "--seconds", "2"}, "--seconds is given more than once"},
        {{"--save", "a.db", "--save", "b.db"}, "--save is given more than once"},
        {{"--headless", "--headless"}, "--headless is given more than once"},
        // The game's actions are known before it runs, and so is the end of a run.
        {{"--action", "GiveMony"}, "--action 'GiveMony' is no action of the game; it has GiveMoney"},
        {{"--headless", "--seconds", "3", "--action", "GiveMoney@3.5"},
         "--action GiveMoney@3.5 comes after the end of the run, at 3 s"},
        {{"--headless", "--action", "GiveMoney@11"}, "--action GiveMoney@11 comes after the end of the run, at 10 s"},
        // What an error quotes is one readable line.
        {{"--seconds", "1\n2\x1b[31m"}, "--seconds needs a number of seconds >= 0, not '1\\x0a2\\x1b[31m'"},
        {{"--fly\nnext line"}, "unknown argument '--fly\\x0anext line'"},
    };
    for (const Case& c : cases) {
        // Printed when a check fails, which tells the row, as all rows share the same two checks.
        CAPTURE(c.error);
        const auto r = ParseCommandLine(c.arguments);
        CHECK_FALSE(r.ok());
        // The whole text is compared, so any change of wording in the parser, down to a digit in a
        // printed limit, has to be made here as well.
        CHECK(r.error == c.error);
    }
}
