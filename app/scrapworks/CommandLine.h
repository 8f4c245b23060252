#pragma once
// The game's command line.
//
//   scrapworks [--headless] [--seconds N] [--dt S] [--input FILE] [--save PATH] [--seed N]
//              [--action NAME[@SECONDS]]...
#include <cstdint>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    double seconds = 10.0;          // game seconds to run headless
    double frameSeconds = 1.0 / 60; // fixed frame time headless
    std::string inputPath;          // input script to replay; empty: none
    std::string savePath;           // save file; empty: the user's data folder
    std::uint64_t seed = 1;         // the shared random generator's seed
    struct Action {
        std::string name;           // a debug-panel action
        double atSeconds = 0;       // run once the game clock reaches this (and the scene has it)
    };
    std::vector<Action> actions;
};

struct CommandLineResult {
    CommandLine options;
    std::string error;              // one line naming the problem; empty when the line is good
    bool ok() const { return error.empty(); }
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);  // without argv[0]
