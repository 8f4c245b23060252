#pragma once
// Another program run to its end: how long it took, its peak memory and what it printed.
//
//   const ChildRun run = RunChild({"/path/to/scrapworks", "--headless", "--seconds", "10"});
//   if (run.ok) std::printf("%.1f MiB in %.1f ms\n", run.peakMebibytes, run.wallMilliseconds);
//
// The peak is the child's own: its VmHWM (the high-water mark of its resident set), read from
// /proc/PID/status while it is held at its exit, its memory not yet given back. (A child's
// ru_maxrss from wait4 is no good here: it carries the spawning process's own high-water mark
// across the exec, so a large parent reports itself.) Holding the child at its exit takes
// ptrace; where that is not allowed, peakMebibytes is 0 and peakKnown false.
//
// NOTE: a file of its own: <sys/wait.h> declares a function wait(), which clashes with the
// engine's wait:: namespace of sequences.
#include <string>
#include <vector>

struct ChildRun {
    bool ok = false;                // started, and ended with status 0
    bool peakKnown = false;         // peakMebibytes was read at its exit
    double peakMebibytes = 0.0;     // its own peak resident set (MiB, 1,048,576 bytes)
    double wallMilliseconds = 0.0;  // from starting it to its end
    std::string output;             // what it wrote to its standard output (error output is thrown away)
};

// Runs argv[0] with the arguments; measureMemory holds it at its exit to read its peak (which
// costs a little wall time: leave it off for timings).
ChildRun RunChild(const std::vector<std::string>& argv, bool measureMemory = false);
