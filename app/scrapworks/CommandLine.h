#pragma once
// The game's command line.
//
//   scrapworks [--headless] [--seconds N] [--dt S] [--input FILE] [--save PATH] [--seed N]
//              [--action NAME[@SECONDS]]... [--screenshot FILE.png] [--size WxH] [--bot [guided]]
//              [--sound FILE.wav] [--sound-rate HZ] [--sound-marks] [--report FILE.csv]
//   scrapworks [--save PATH] --export-save FILE | --import-save FILE   (carry a save away and back)
#include <cstdint>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    double seconds = 10.0;           // game seconds to run headless
    bool secondsGiven = false;       // with a window: stop after `seconds` too
    double frameSeconds = 1.0 / 60;  // fixed frame time headless
    std::string inputPath;           // input script to replay; empty: none
    std::string savePath;            // save file; empty: the user's data folder
    std::uint64_t seed = 1;          // the shared random generator's seed
    struct Action {
        std::string name;      // a debug-panel action
        double atSeconds = 0;  // run once the game clock reaches this (and the scene has it)
    };
    std::vector<Action> actions;
    std::string screenshotPath;  // headless: write the last frame here as a PNG
    int widthPixels = 1080;      // headless screen / screenshot size
    int heightPixels = 1920;
    bool bot = false;             // headless: a scripted player plays, then reports its milestones
    bool guidedBot = false;       // --bot guided: the one that plays by what the screen shows (GuidedBot)
    std::string soundPath;        // headless: write the run's sound mix here as a WAV
    int soundSampleRate = 22050;  // ...at this rate (headless runs always mix, at this rate)
    bool soundMarks = false;      // ...with a cue marker, named, where each sound starts
    std::string reportPath;       // with --bot: the run's figures as CSV (BotReport); empty: none
    std::string exportSavePath;   // write the save here as a save text and exit (SaveTransfer.h)
    std::string importSavePath;   // make the save hold this save text and exit
};

struct CommandLineResult {
    CommandLine options;
    std::string error;  // one line naming the problem; empty when the line is good
    bool ok() const { return error.empty(); }
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);  // without argv[0]
