// The steering vector from the one finger: drag, swerve and swipe modes, presses on the
// overlay, smoothing, and the class-wide swipe events.
#include <vector>

#include "WorkerFixture.h"

namespace {

constexpr glm::vec2 Middle{540.0f, 960.0f};  // the default 1080 x 1920 screen

// A button in the middle of the screen: 400 x 200 pixels around Middle.
UiButton& AddButton(Scene& scene) {
    GameObject& overlay = scene.CreateObject("Overlay");
    overlay.AddComponent<UiCanvas>();
    GameObject& element = scene.CreateObject("Button", &overlay);
    // With the default placement the button spans x 340 to 740 and y 860 to 1060. Presses at y =
    // 300 in the tests below therefore miss it.
    element.AddComponent<UiRect>().size = {400.0f, 200.0f};
    element.AddComponent<UiImage>();
    return element.AddComponent<UiButton>();
}

}  // namespace

// No press is ever made, so the smoothed pair must not drift away from zero either.
TEST_CASE_FIXTURE(SceneFixture, "an untouched pointer leaves every output at zero") {
    Frames(30);
    CHECK(input->delta == glm::vec2(0.0f));
    CHECK(input->normalizedDelta == glm::vec2(0.0f));
    CHECK(input->smoothDelta == glm::vec2(0.0f));
    CHECK(input->normalizedSmoothDelta == glm::vec2(0.0f));
    CHECK(input->lastDelta == glm::vec2(0.0f));
    CHECK(input->clampedLastDelta == glm::vec2(0.0f));
}

// Each axis of delta is the offset divided by the screen size, times that axis's sensitivity: -108
// / 1080 x 2 = -0.2. Only clampedLastDelta is held to length 1; delta and lastDelta may go past
// it.
TEST_CASE_FIXTURE(SceneFixture, "drag steers by the offset from the press, scaled and clamped") {
    struct Row {
        const char* name;
        float xSensivity;
        float ySensivity;
        glm::vec2 offsetPixels;
        glm::vec2 delta;
        glm::vec2 clamped;
    };
    // In the last row 810 / 1080 x 2 and 1440 / 1920 x 2 both give 1.5. Clamping shortens the
    // vector as a whole, to 0.7071 on each axis, and keeps its direction. Some offsets carry the
    // pointer past the screen's edge, and the offset still counts in full.
    const Row rows[] = {
        {"half the width right", 1.0f, 1.0f, {540.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}},
        {"a tenth of the width left, sensitivity 2", 2.0f, 1.0f, {-108.0f, 0.0f}, {-0.2f, 0.0f}, {-0.2f, 0.0f}},
        {"half the height up", 1.0f, 1.0f, {0.0f, 960.0f}, {0.0f, 0.5f}, {0.0f, 0.5f}},
        {"diagonal", 1.0f, 1.0f, {324.0f, 768.0f}, {0.3f, 0.4f}, {0.3f, 0.4f}},
        {"a whole width: full speed", 1.0f, 1.0f, {1080.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}},
        {"past full speed, sensitivity 3", 3.0f, 1.0f, {540.0f, 0.0f}, {1.5f, 0.0f}, {1.0f, 0.0f}},
        {"both axes past full speed", 2.0f, 2.0f, {810.0f, 1440.0f}, {1.5f, 1.5f}, {0.70710678f, 0.70710678f}},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        input->xSensivity = row.xSensivity;
        input->ySensivity = row.ySensivity;

        // The press gets a frame of its own so that the starting point is taken before the finger
        // moves.
        Press(Middle);
        Frames(1);
        CHECK(input->delta == glm::vec2(0.0f));  // held still: not moving
        CHECK(input->normalizedDelta == glm::vec2(0.0f));

        Move(Middle + row.offsetPixels);
        Frames(1);
        CHECK(Near(input->delta, row.delta));
        CHECK(Near(input->lastDelta, row.delta));
        CHECK(Near(input->clampedLastDelta, row.clamped));
        // Direction only: the sensitivities change its length in no row, though unequal ones would
        // turn it.
        CHECK(Near(input->normalizedDelta, glm::normalize(row.delta)));

        Release();
        Frames(1);
        CHECK(input->delta == glm::vec2(0.0f));
        CHECK(input->normalizedDelta == glm::vec2(0.0f));
        // In drag mode the clamped value drops to zero on release. Swerve differs: there it
        // survives the lift.
        CHECK(input->clampedLastDelta == glm::vec2(0.0f));
        CHECK(Near(input->lastDelta, row.delta));  // the last held value stays
    }
}

TEST_CASE_FIXTURE(SceneFixture, "a press that begins on the overlay does not steer until it lifts") {
    AddButton(*scene);
    Frames(1);

    // A drag off the overlay first, so the smoothed vectors have something to keep.
    Press({540.0f, 300.0f});
    Frames(1);
    // 540 pixels to the right give a delta of 0.5, which pulls the smoothed vectors off zero.
    Move({1080.0f, 300.0f});
    Frames(1);
    Release();
    Frames(1);
    const glm::vec2 smoothBefore = input->smoothDelta;
    const glm::vec2 normalizedSmoothBefore = input->normalizedSmoothDelta;
    // With a zero here the checks below could not tell frozen vectors from reset ones.
    REQUIRE(smoothBefore.x > 0.0f);

    SUBCASE("dragging far from the button") {
        Press(Middle);
        Frames(1);
        CHECK(input->delta == glm::vec2(0.0f));
        // The first drag left 0.5 in lastDelta, so this zero shows that the blocked press clears
        // it.
        CHECK(input->lastDelta == glm::vec2(0.0f));
        // The points lie well off the button. Where the press began decides, not where the finger
        // is now.
        for (const glm::vec2 to : {glm::vec2(1000.0f, 200.0f), glm::vec2(0.0f, 1900.0f), glm::vec2(60.0f, 60.0f)}) {
            Move(to);
            Frames(1);
            CHECK(input->delta == glm::vec2(0.0f));
            CHECK(input->normalizedDelta == glm::vec2(0.0f));
            CHECK(input->clampedLastDelta == glm::vec2(0.0f));
            CHECK(input->smoothDelta == smoothBefore);  // frozen, not reset
            CHECK(input->normalizedSmoothDelta == normalizedSmoothBefore);
        }
        Release();
        Frames(1);
        CHECK(input->delta == glm::vec2(0.0f));
    }
    SUBCASE("a tap on the button") {
        // Press and release both arrive before a single frame, so no frame sees the finger held.
        Press(Middle);
        Release();
        Frames(1);
        CHECK(input->delta == glm::vec2(0.0f));
        CHECK(input->clampedLastDelta == glm::vec2(0.0f));
    }

    // The next press off the overlay steers as usual.
    Press({540.0f, 300.0f});
    Frames(1);
    Move({810.0f, 300.0f});
    Frames(1);
    // (810 - 540) / 1080 = 0.25: the blocked press left nothing behind that shifts the new
    // starting point.
    CHECK(Near(input->delta, {0.25f, 0.0f}));
    CHECK(Near(input->clampedLastDelta, {0.25f, 0.0f}));
}

TEST_CASE_FIXTURE(SceneFixture, "only a button takes the press: a panel's background and labels steer") {
    UiButton& button = AddButton(*scene);
    // A panel under the button, over the lower half of the screen: a background, no button.
    GameObject& panels = scene->CreateObject("Panels");
    // The negative order puts this canvas behind the button's, so the button is the upper one
    // where both overlap.
    panels.AddComponent<UiCanvas>().sortOrder = -1;
    GameObject& tray = scene->CreateObject("Tray", &panels);
    UiRect& trayRect = tray.AddComponent<UiRect>();
    trayRect.anchor = {0.5f, 0.0f};
    trayRect.pivot = {0.5f, 0.0f};
    // Anchored at the bottom centre, the tray covers x 40 to 1040 and y 0 to 1100. Middle lies on
    // both tray and button, while (540, 300) lies on the tray alone.
    trayRect.size = {1000.0f, 1100.0f};
    tray.AddComponent<UiImage>();
    Frames(1);
    Press(Middle);
    Frames(1);
    CHECK(input->IsPointerOverUIObject());
    Release();
    Frames(1);

    // On the panel's background, beside the button: the drag steers.
    const glm::vec2 onTray{540.0f, 300.0f};
    Press(onTray);
    Frames(1);
    CHECK_FALSE(input->IsPointerOverUIObject());
    Move(onTray + glm::vec2(270.0f, 0.0f));
    Frames(1);
    CHECK(Near(input->delta, {0.25f, 0.0f}));
    Release();
    Frames(1);

    // A button that cannot be pressed now still takes the press: the player aimed at it.
    button.interactable = false;
    Press(Middle);
    Frames(1);
    CHECK(input->IsPointerOverUIObject());
    Move(Middle + glm::vec2(540.0f, 0.0f));
    Frames(1);
    // Without the block this drag would read 0.5, as it does for the label below.
    CHECK(input->delta == glm::vec2(0.0f));
    Release();
    Frames(1);

    // A text-only element lets presses through: it steers.
    button.gameObject().GetComponent<UiImage>()->SetEnabled(false);
    button.SetEnabled(false);
    button.gameObject().AddComponent<UiText>().text = "label";
    // The tray goes too, which leaves only the label under Middle.
    tray.SetActive(false);
    Press(Middle);
    Frames(1);
    CHECK_FALSE(input->IsPointerOverUIObject());
    Move(Middle + glm::vec2(540.0f, 0.0f));
    Frames(1);
    CHECK(Near(input->delta, {0.5f, 0.0f}));
}

// Swerve measures from the pointer's place in the previous frame, so 108 pixels in one frame give
// 108 / 1080 = 0.1.
TEST_CASE_FIXTURE(SceneFixture, "swerve follows the finger's movement from frame to frame") {
    input->controlMode = InputManager::ControlMode::Swerve;
    Press(Middle);
    Frames(1);
    CHECK(input->delta == glm::vec2(0.0f));

    Move(Middle + glm::vec2(108.0f, 0.0f));
    Frames(1);
    CHECK(Near(input->delta, {0.1f, 0.0f}));
    CHECK(Near(input->clampedLastDelta, {0.1f, 0.0f}));

    SUBCASE("held still after moving") {
        // A finger that is down but still counts as a movement of zero, and that overwrites
        // lastDelta and clampedLastDelta as well.
        Frames(1);
        CHECK(input->delta == glm::vec2(0.0f));
        CHECK(input->clampedLastDelta == glm::vec2(0.0f));
        CHECK(input->lastDelta == glm::vec2(0.0f));
    }
    SUBCASE("lifted straight after moving") {
        Move(Middle + glm::vec2(324.0f, 0.0f));
        Frames(1);
        // From 108 to 324 is 216 pixels, or 0.2. Measured from the press it would have been 0.3.
        CHECK(Near(input->delta, {0.2f, 0.0f}));
        Release();
        Frames(1);
        CHECK(input->delta == glm::vec2(0.0f));
        CHECK(input->normalizedDelta == glm::vec2(0.0f));
        CHECK(Near(input->clampedLastDelta, {0.2f, 0.0f}));  // the flick stays readable
        CHECK(Near(input->lastDelta, {0.2f, 0.0f}));
    }
}

TEST_CASE_FIXTURE(SceneFixture, "swipe raises one event per press, on the first sideways pixel") {
    input->controlMode = InputManager::ControlMode::Swipe;
    int lefts = 0;
    int rights = 0;
    // The events belong to the class, not to one InputManager, and these handlers hold references
    // to local counters. The tokens are kept so that both can be removed before the counters go
    // out of scope.
    const int leftToken = InputManager::leftSwiped.Add([&lefts] { ++lefts; });
    const int rightToken = InputManager::rightSwiped.Add([&rights] { ++rights; });

    SUBCASE("one pixel right, then further") {
        Press(Middle);
        Frames(1);
        CHECK(rights == 0);
        Move(Middle + glm::vec2(1.0f, 0.0f));
        Frames(1);
        CHECK(rights == 1);
        // The last step crosses to the left of the press, and even that must not raise a left
        // swipe.
        for (float x : {40.0f, 400.0f, -300.0f}) {
            Move(Middle + glm::vec2(x, 0.0f));
            Frames(1);
            CHECK(input->delta == glm::vec2(0.0f));  // swiped: zero until the release
        }
        Release();
        Frames(1);
        CHECK(rights == 1);
        CHECK(lefts == 0);
    }
    SUBCASE("purely vertical") {
        Press(Middle);
        Frames(1);
        Move(Middle + glm::vec2(0.0f, 500.0f));
        // The second frame has no movement at all, and neither frame has a sideways part.
        Frames(2);
        Release();
        Frames(1);
        CHECK(rights == 0);
        CHECK(lefts == 0);
    }
    SUBCASE("a left swipe on each of two presses") {
        for (int press = 0; press < 2; ++press) {
            Press(Middle);
            Frames(1);
            // The small upward part does not matter: the sideways sign picks the event.
            Move(Middle + glm::vec2(-30.0f, 10.0f));
            Frames(1);
            Release();
            Frames(1);
        }
        // The release arms the swipe again, so two presses give two events.
        CHECK(lefts == 2);
        CHECK(rights == 0);
    }
    SUBCASE("a tap never swipes") {
        Press(Middle);
        Release();
        Frames(1);
        CHECK(rights + lefts == 0);
    }

    InputManager::leftSwiped.Remove(leftToken);
    InputManager::rightSwiped.Remove(rightToken);
    // Zero also shows that no other handler was left on the shared events.
    CHECK(InputManager::leftSwiped.handlerCount() == 0);
    CHECK(InputManager::rightSwiped.handlerCount() == 0);
}

TEST_CASE("the swipe events survive handlers that add and remove handlers") {
    InputManager::Event event;
    std::vector<int> calls;
    // Declared ahead of the handler, which captures it by reference: the token is known only once
    // Add has returned, and the handler reads it later, during Raise.
    int selfToken = 0;
    selfToken = event.Add([&] {
        calls.push_back(1);
        event.Remove(selfToken);  // once only
    });
    event.Add([&] {
        calls.push_back(2);
        // The size guard lets only the first raise add a handler. Then calls holds two entries; in
        // the second raise it already holds three, {1, 2, 2}.
        if (calls.size() < 3) event.Add([&] { calls.push_back(3); });
    });
    event.Remove(12345);  // unknown: ignored

    event.Raise();
    CHECK(calls == std::vector<int>{1, 2});  // the one added during the raise waits
    // Two handlers, less the one that removed itself, plus the one just added.
    CHECK(event.handlerCount() == 2);
    event.Raise();
    CHECK(calls == std::vector<int>{1, 2, 2, 3});

    InputManager::Event empty;
    empty.Raise();  // no handlers: nothing
    CHECK(empty.handlerCount() == 0);
}

TEST_CASE_FIXTURE(SceneFixture, "smoothing closes a share of the gap each frame") {
    struct Row {
        double dt;
        float smoothingFactor;
        float t;  // the share per frame
    };
    // The share is 20 x dt x smoothingFactor, capped at 1: 0.02 s gives 0.4, 0.1 s would give 2
    // and is cut to 1, and 1/60 s at factor 0.5 gives 1/6.
    const Row rows[] = {{0.02, 1.0f, 0.4f}, {0.05, 1.0f, 1.0f}, {0.1, 1.0f, 1.0f}, {1.0 / 60.0, 0.5f, 1.0f / 6.0f}};
    for (const Row& row : rows) {
        CAPTURE(row.dt);
        CAPTURE(row.smoothingFactor);
        input->smoothingFactor = row.smoothingFactor;
        // Cleared by hand because the smoothed pair outlives a release and would carry over from
        // the previous row.
        input->smoothDelta = glm::vec2(0.0f);
        input->normalizedSmoothDelta = glm::vec2(0.0f);

        Press(Middle);
        Frames(1, row.dt);
        Move(Middle + glm::vec2(540.0f, 0.0f));  // delta (0.5, 0), normalised (1, 0)
        Frames(1, row.dt);
        float smooth = 0.5f * row.t;
        float normalized = row.t;
        CHECK(input->smoothDelta.x == doctest::Approx(smooth));
        CHECK(input->normalizedSmoothDelta.x == doctest::Approx(normalized));
        Frames(1, row.dt);
        // For the first row smooth goes from 0.2 to 0.2 + 0.3 x 0.4 = 0.32, and normalized from
        // 0.4 to 0.64.
        smooth += (0.5f - smooth) * row.t;
        normalized += (1.0f - normalized) * row.t;
        CHECK(input->smoothDelta.x == doctest::Approx(smooth));
        CHECK(input->normalizedSmoothDelta.x == doctest::Approx(normalized));
        Release();
        Frames(1, row.dt);
    }
}

TEST_CASE_FIXTURE(SceneFixture, "Clamp and ScreenToViewportPoint") {
    struct Row {
        glm::vec2 in;
        glm::vec2 out;
    };
    // (3, 4) has length 5 and is scaled down to length 1. Shorter vectors and the exact length 1
    // of (0.6, 0.8) pass unchanged, and zero stays zero instead of being divided by its own
    // length.
    for (const Row& row : {Row{{3.0f, 4.0f}, {0.6f, 0.8f}}, Row{{0.3f, 0.4f}, {0.3f, 0.4f}}, Row{{0.0f, 0.0f}, {0.0f, 0.0f}},
                           Row{{-2.0f, 0.0f}, {-1.0f, 0.0f}}, Row{{0.6f, 0.8f}, {0.6f, 0.8f}}}) {
        CAPTURE(row.in.x);
        CAPTURE(row.in.y);
        CHECK(Near(InputManager::Clamp(row.in), row.out));
    }
    CHECK(Near(input->ScreenToViewportPoint({540.0f, 480.0f}), {0.5f, 0.25f}));
    runtime.input.SetScreenSize(200, 100);
    // A frame runs before the new size is used: 50 / 200 = 0.25 and 100 / 100 = 1.
    Frames(1);
    CHECK(Near(input->ScreenToViewportPoint({50.0f, 100.0f}), {0.25f, 1.0f}));
}

TEST_CASE_FIXTURE(SceneFixture, "ResetInput keeps the smoothed pair") {
    Press(Middle);
    Frames(1);
    Move(Middle + glm::vec2(540.0f, 0.0f));
    Frames(1);
    const glm::vec2 smooth = input->smoothDelta;
    // Called with the finger still down and no frame afterwards, so the zeros below come from the
    // call itself and not from a release.
    input->ResetInput();
    CHECK(input->delta == glm::vec2(0.0f));
    CHECK(input->lastDelta == glm::vec2(0.0f));
    CHECK(input->clampedLastDelta == glm::vec2(0.0f));
    CHECK(input->normalizedDelta == glm::vec2(0.0f));
    CHECK(input->smoothDelta == smooth);
}
