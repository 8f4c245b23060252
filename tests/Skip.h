#pragma once
// Skipping a test that cannot run here (no GL driver, no right to mount a disk), so that ctest
// reports it as skipped rather than passed.
//
//   if (!CanMount()) { testing::Skip("cannot mount a tmpfs here: " + why); return; }
//
// The binary then ends with exit code 77 when nothing failed. Only for binaries registered with
// scrapworks_test(... SKIPPABLE), which tells ctest that 77 means skipped; in any other binary
// 77 would count as a failure.
#include <cstdio>
#include <string>

namespace testing {

inline constexpr int SkipExitCode = 77;

inline bool& SkipRequested() {
    static bool requested = false;
    return requested;
}

inline void Skip(const std::string& reason) {
    std::fprintf(stderr, "SKIPPED: %s\n", reason.c_str());
    SkipRequested() = true;
}

}  // namespace testing
