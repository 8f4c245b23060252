// Steady frames must not allocate; this file counts every allocation in the test binary.
#include "engine/input/Input.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <new>

namespace {
// Grows with each call and is never reset, so a test compares two readings instead of expecting an
// absolute count.
std::size_t allocationCount = 0;
}

// Replaces the global operator for the whole binary; the default array form calls it too.
// malloc(0) may return null, which would look like a failure, so a zero size asks for one byte.
void* operator new(std::size_t sizeBytes) {
    ++allocationCount;
    if (void* memory = std::malloc(sizeBytes == 0 ? 1 : sizeBytes)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

TEST_CASE("steady frames fed by code and by a script do not allocate") {
    InputScriptResult parsed = InputScript::Parse(
        "0.0 down 10 10\n0.1 move 20 20\n0.2 move 30 30\n0.3 up\n0.3 key space\n"
        "0.4 screen 720 1280\n0.5 down 1 1\n0.5 up\n");
    REQUIRE(parsed.Ok());
    InputScript& script = parsed.script;
    Input input;

    // Read after parsing, whose allocations are allowed. 120 frames reach 119 / 60 = 1.98 s, past
    // the last event at 0.5 s.
    const std::size_t before = allocationCount;
    for (int frame = 0; frame < 120; ++frame) {
        script.Feed(input, frame / 60.0);
        input.PressPointer({1.0f, 2.0f});
        input.MovePointer({3.0f, 4.0f});
        input.ReleasePointer();
        input.PressKey(Key::F1);
        input.BeginFrame();
    }
    // Read before CHECK, which may allocate itself.
    const std::size_t after = allocationCount;
    CHECK(after == before);
    CHECK(script.Finished());
}
