#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include "tests/Skip.h"

int main(int argc, char** argv) {
    doctest::Context context(argc, argv);
    const int result = context.run();
    if (context.shouldExit()) return result;
    // A test that could not run here asked to be reported as skipped (see Skip.h).
    if (result == 0 && testing::SkipRequested()) return testing::SkipExitCode;
    return result;
}
