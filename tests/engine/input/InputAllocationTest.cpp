// Steady frames must not allocate; the binary counts every operator new
// (tests/support/AllocationCounter.h).
#include "engine/input/Input.h"

#include <doctest/doctest.h>

#include "tests/support/AllocationCounter.h"

TEST_CASE("steady frames fed by code and by a script do not allocate") {
    InputScriptResult parsed = InputScript::Parse(
        "0.0 down 10 10\n0.1 move 20 20\n0.2 move 30 30\n0.3 up\n0.3 key space\n"
        "0.4 screen 720 1280\n0.5 down 1 1\n0.5 up\n");
    REQUIRE(parsed.ok());
    InputScript& script = parsed.script;
    Input input;

    // Parsing and construction come before the first reading, so only the frames are counted. No
    // check runs between the two readings, as it could add allocations of its own.
    const std::int64_t before = AllocationsSoFar();
    for (int frame = 0; frame < 120; ++frame) {
        script.Feed(input, frame / 60.0);
        input.PressPointer({1.0f, 2.0f});
        input.MovePointer({3.0f, 4.0f});
        input.ReleasePointer();
        input.PressKey(Key::F1);
        input.BeginFrame();
    }
    const std::int64_t after = AllocationsSoFar();
    CHECK(after == before);
    // The frames run to 119 / 60 s, past the last event at 0.5 s, so the count covers both the
    // feeding of events and a finished script.
    CHECK(script.isFinished());
}
