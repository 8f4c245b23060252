#pragma once
// The peak resident memory of another program, run to its end.
//
//   double mb = PeakMegabytesOf({"/path/to/scrapworks", "--headless", "--seconds", "10"});
//
// NOTE: a file of its own: <sys/wait.h> declares a function wait(), which clashes with the
// engine's wait:: namespace of sequences.
#include <string>
#include <vector>

// Runs argv[0] with the arguments (its output thrown away) and returns its peak resident set in
// MB; 0 when it cannot be started or does not end cleanly.
double PeakMegabytesOf(const std::vector<std::string>& argv);
