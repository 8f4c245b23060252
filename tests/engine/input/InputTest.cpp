/*
 * Checks the frame model of Input: calls such as PressPointer, PressKey and SetScreenSize only
 * queue a change, and BeginFrame makes it visible to the readers. Press and release are edges that
 * last one frame, while the held state, the pointer position, the screen size and the insets
 * persist. The tests therefore alternate between queuing events and beginning a frame, then
 * compare the pointer flags as a set of three. The last test covers the mapping between keys and
 * their names.
 */
#include "engine/input/Input.h"

#include <doctest/doctest.h>

namespace {

// Written in the tests as a list in the order pressed, held, released. The first and last are
// edges within the frame; held is the state at its end, so a tap is {true, false, true}.
struct PointerFlags {
    bool pressed;
    bool held;
    bool released;
};

void CheckPointer(const Input& input, PointerFlags expected) {
    CHECK(input.pointerPressed() == expected.pressed);
    CHECK(input.pointerHeld() == expected.held);
    CHECK(input.pointerReleased() == expected.released);
}

}  // namespace

TEST_CASE("a fresh Input has nothing down and a portrait phone screen") {
    Input input;
    input.BeginFrame();
    CheckPointer(input, {false, false, false});
    // The cast walks every key, which relies on the Key values running from 0 to KeyCount - 1
    // without gaps.
    for (int i = 0; i < KeyCount; ++i) CHECK_FALSE(input.KeyDown(static_cast<Key>(i)));
    CHECK(input.screenWidthPixels() == 1080);
    CHECK(input.screenHeightPixels() == 1920);
}

TEST_CASE("pointer press, hold, move and release across frames") {
    Input input;
    input.PressPointer({10.0f, 20.0f});
    // Queued, not applied: readers see the frame as it began.
    CheckPointer(input, {false, false, false});

    input.BeginFrame();
    CheckPointer(input, {true, true, false});
    CHECK(input.pointerPixels() == glm::vec2(10.0f, 20.0f));

    // A frame with no events drops the press edge but not the hold.
    input.BeginFrame();
    CheckPointer(input, {false, true, false});

    // Of several moves in one frame only the last position can be seen.
    input.MovePointer({30.0f, 40.0f});
    input.MovePointer({50.0f, 60.0f});
    input.BeginFrame();
    CheckPointer(input, {false, true, false});
    CHECK(input.pointerPixels() == glm::vec2(50.0f, 60.0f));

    // A release carries no position, so the pointer stays where the last move left it, also in the
    // frames after.
    input.ReleasePointer();
    input.BeginFrame();
    CheckPointer(input, {false, false, true});
    CHECK(input.pointerPixels() == glm::vec2(50.0f, 60.0f));

    input.BeginFrame();
    CheckPointer(input, {false, false, false});
    CHECK(input.pointerPixels() == glm::vec2(50.0f, 60.0f));
}

TEST_CASE("several pointer changes inside one frame") {
    Input input;

    SUBCASE("a tap keeps both edges for one frame and is up afterwards") {
        input.PressPointer({100.0f, 200.0f});
        input.ReleasePointer();
        input.BeginFrame();
        CheckPointer(input, {true, false, true});
        CHECK(input.pointerPixels() == glm::vec2(100.0f, 200.0f));

        input.BeginFrame();
        CheckPointer(input, {false, false, false});
    }

    SUBCASE("lifting and touching again while held gives both edges and stays held") {
        input.PressPointer({1.0f, 1.0f});
        input.BeginFrame();
        // The order matters: the release ends the old hold and the press starts a new one, so both
        // edges fire. The other way round, the press would only move the pointer and the release
        // would end the hold.
        input.ReleasePointer();
        input.PressPointer({300.0f, 400.0f});
        input.BeginFrame();
        CheckPointer(input, {true, true, true});
        CHECK(input.pointerPixels() == glm::vec2(300.0f, 400.0f));

        input.BeginFrame();
        CheckPointer(input, {false, true, false});
    }

    SUBCASE("a press, drag and release in one frame ends where the drag went") {
        input.PressPointer({1.0f, 2.0f});
        input.MovePointer({3.0f, 4.0f});
        input.ReleasePointer();
        input.MovePointer({9.0f, 9.0f});  // after the release: ignored
        input.BeginFrame();
        CheckPointer(input, {true, false, true});
        CHECK(input.pointerPixels() == glm::vec2(3.0f, 4.0f));
    }
}

TEST_CASE("pointer events that do not fit the pointer's state are ignored") {
    Input input;

    SUBCASE("a release without a press fires no edge") {
        input.ReleasePointer();
        input.BeginFrame();
        CheckPointer(input, {false, false, false});
    }

    SUBCASE("a move without a press leaves the position") {
        // A tap first puts the pointer at (5, 6) and lifts it, so there is a known position for
        // the stray move to leave alone.
        input.PressPointer({5.0f, 6.0f});
        input.ReleasePointer();
        input.BeginFrame();
        input.MovePointer({70.0f, 80.0f});
        input.BeginFrame();
        CheckPointer(input, {false, false, false});
        CHECK(input.pointerPixels() == glm::vec2(5.0f, 6.0f));
    }

    SUBCASE("a second press while held moves the pointer without a new press edge") {
        input.PressPointer({5.0f, 6.0f});
        input.BeginFrame();
        // Presses are not counted, so the single release further down is enough to end the hold.
        input.PressPointer({7.0f, 8.0f});
        input.BeginFrame();
        CheckPointer(input, {false, true, false});
        CHECK(input.pointerPixels() == glm::vec2(7.0f, 8.0f));

        input.ReleasePointer();  // one release ends the hold
        input.BeginFrame();
        CheckPointer(input, {false, false, true});
    }
}

TEST_CASE("keys are down only in the frame they are pressed") {
    Input input;
    input.PressKey(Key::Space);
    input.PressKey(Key::Alpha3);
    // Pressed twice in one frame, the key is simply down, and it is gone in the next frame like
    // any other.
    input.PressKey(Key::Alpha3);
    input.BeginFrame();
    for (int i = 0; i < KeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        CAPTURE(KeyName(key));
        CHECK(input.KeyDown(key) == (key == Key::Space || key == Key::Alpha3));
    }

    // Keys have no release call here; beginning the next frame is what clears them.
    input.BeginFrame();
    CHECK_FALSE(input.KeyDown(Key::Space));
    CHECK_FALSE(input.KeyDown(Key::Alpha3));

    // Keys and the pointer do not disturb each other.
    input.PressPointer({1.0f, 1.0f});
    input.PressKey(Key::F1);
    input.BeginFrame();
    CHECK(input.KeyDown(Key::F1));
    CHECK(input.pointerPressed());
}

TEST_CASE("the screen size changes at the start of the next frame and stays") {
    Input input;
    input.SetScreenSize(720, 1280);
    CHECK(input.screenWidthPixels() == 1080);
    input.BeginFrame();
    CHECK(input.screenWidthPixels() == 720);
    CHECK(input.screenHeightPixels() == 1280);
    input.BeginFrame();
    CHECK(input.screenWidthPixels() == 720);
    CHECK(input.screenHeightPixels() == 1280);
}

TEST_CASE("the safe-area insets change at the start of the next frame and outlive a screen change") {
    Input input;
    CHECK(input.safeAreaInsets() == SafeAreaInsets{});
    // The order is left, right, top, bottom. The negative right inset is raised to 0 and the
    // others are kept; a script with a negative inset is refused at parsing instead.
    input.SetSafeAreaInsets({0.0f, -3.0f, 88.0f, 34.0f});
    CHECK(input.safeAreaInsets() == SafeAreaInsets{});
    input.BeginFrame();
    CHECK(input.safeAreaInsets() == SafeAreaInsets{0.0f, 0.0f, 88.0f, 34.0f});
    input.SetScreenSize(720, 1280);
    input.BeginFrame();
    CHECK(input.safeAreaInsets() == SafeAreaInsets{0.0f, 0.0f, 88.0f, 34.0f});
}

TEST_CASE("key names read back to their keys") {
    for (int i = 0; i < KeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        CAPTURE(KeyName(key));
        // REQUIRE stops the test on a name that is not found, since the next line dereferences the
        // optional.
        REQUIRE(KeyFromName(KeyName(key)).has_value());
        CHECK(*KeyFromName(KeyName(key)) == key);
    }

    // The top row and the keypad are different keys with different names.
    CHECK(KeyName(Key::Space) == "space");
    CHECK(KeyName(Key::G) == "g");
    CHECK(KeyName(Key::Alpha1) == "1");
    CHECK(KeyName(Key::Alpha5) == "5");
    CHECK(KeyName(Key::Keypad1) == "kp1");
    CHECK(KeyName(Key::Keypad5) == "kp5");
    CHECK(KeyName(Key::F1) == "f1");

    // Names must match in full and in case, so "G" and "space " with its trailing space fail. The
    // digits cover 1 to 5 only, on the top row and on the keypad, hence 0 and 6 at both ends.
    for (const char* name : {"", "G", "Space", "0", "6", "kp0", "kp6", "f2", "space "}) {
        CAPTURE(name);
        CHECK_FALSE(KeyFromName(name).has_value());
    }
}
