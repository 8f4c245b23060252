#pragma once
// Another program run to its end: how long it took and its peak memory.
//
//   const ChildRun run = RunChild({"/path/to/scrapworks", "--headless", "--seconds", "10"});
//   if (run.ok) std::printf("%.1f MB in %.1f ms\n", run.peakMegabytes, run.wallMilliseconds);
//
// NOTE: a file of its own: <sys/wait.h> declares a function wait(), which clashes with the
// engine's wait:: namespace of sequences.
#include <string>
#include <vector>

struct ChildRun {
    bool ok = false;               // started, and ended with status 0
    double peakMegabytes = 0.0;    // its peak resident set
    double wallMilliseconds = 0.0; // from starting it to its end
};

// Runs argv[0] with the arguments, its output (and error output) thrown away.
ChildRun RunChild(const std::vector<std::string>& argv);
