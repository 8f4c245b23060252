/*
 * Checks which virtual camera the brain picks and where that puts the main camera, by stepping a
 * scene at a fixed 1/60 s. A test changes priorities, activity, targets or blend settings, runs
 * frames so that the brain acts on them, then reads the main camera's transform; SnapNow is the
 * one step whose effect is read without running a frame. Expected values follow from counting
 * frames: the default 2 s blend takes 120. Each subcase reruns its test from the top with a fresh
 * fixture, so changes made in one never reach another.
 */
#include <cmath>

#include "tests/engine/view/ViewFixture.h"

namespace {

// A main camera and two posed shots: high (priority 20) above the origin looking along +z,
// low (priority 10) off to the right, turned a quarter towards +x.
struct ShotFixture : ViewFixture {
    // Members are built after the base has begun the scene, and in this order: high is switched on
    // before low, which the equal-priority test relies on. The main camera starts away from both
    // shots, so finding it at a shot's position proves that the brain moved it.
    Camera& camera = MakeCamera("Main", {0, 1, -5});
    VirtualCamera& high = MakeShot("High", 20, {0, 10, 0});
    VirtualCamera& low = MakeShot("Low", 10, {10, 0, 0}, {0, 90, 0});

    glm::vec3 cameraPosition() const { return camera.transform().position(); }
    glm::vec3 cameraForward() const { return camera.transform().forward(); }
    CameraBrain& brain() { return view().brain(); }
};

// These repeat the positions given to the shots in the fixture and must change with them.
const glm::vec3 kHighPosition{0, 10, 0};
const glm::vec3 kLowPosition{10, 0, 0};

}  // namespace

TEST_CASE_FIXTURE(ShotFixture, "the highest-priority active virtual camera is shown") {
    RunFrames(1);
    CHECK(brain().activeCamera() == &high);
    CHECK(cameraPosition() == Near{kHighPosition});
    CHECK(cameraForward() == Near{{0, 0, 1}});
    CHECK_FALSE(brain().isBlending());  // the first view of a scene is a cut

    SUBCASE("raising another camera's priority switches to it") {
        low.priority = 30;
        RunFrames(1);
        CHECK(brain().activeCamera() == &low);
        CHECK(brain().isBlending());
    }
    SUBCASE("an equal priority goes to the camera switched on last") {
        low.priority = 20;  // low was made, and so switched on, after high
        RunFrames(1);
        CHECK(brain().activeCamera() == &low);
        // Off and on again with no frame in between still makes high the latest one switched on,
        // so it wins the tie at 20.
        high.gameObject().SetActive(false);
        high.gameObject().SetActive(true);
        RunFrames(1);
        CHECK(brain().activeCamera() == &high);
        // Switching the component alone renews its place in the tie just as switching the whole
        // object does.
        low.SetEnabled(false);
        low.SetEnabled(true);
        RunFrames(1);
        CHECK(brain().activeCamera() == &low);
    }
    SUBCASE("a disabled camera is not a candidate") {
        high.SetEnabled(false);
        RunFrames(1);
        CHECK(brain().activeCamera() == &low);
    }
    SUBCASE("a destroyed live camera hands the view on") {
        scene.Destroy(high.gameObject());
        // Checked after two frames, so the test leaves open in which of them the view changes
        // hands.
        RunFrames(2);
        CHECK(brain().activeCamera() == &low);
    }
}

TEST_CASE_FIXTURE(ShotFixture, "deactivating the live camera blends back over blendSeconds") {
    brain().blendCurve = BlendCurve::Linear;
    // This frame makes high the live view. Without it there would be nothing to blend from, and
    // low would be shown by a cut.
    RunFrames(1);
    high.gameObject().SetActive(false);

    // The frame that first sees the change already counts towards the blend: 60 of 120 frames give
    // exactly 0.5, and the position (5, 5, 0).
    RunFrames(60);  // half of the default 2 s
    CHECK(brain().activeCamera() == &low);
    CHECK(brain().isBlending());
    CHECK(brain().blendProgress() == doctest::Approx(0.5f));
    CHECK(cameraPosition() == Near{(kHighPosition + kLowPosition) * 0.5f});
    // Rotation turns the short way: halfway from facing +z to facing +x is 45 degrees.
    CHECK(cameraForward() == Near{{std::sqrt(0.5f), 0, std::sqrt(0.5f)}});

    // Now at 119 of 120 frames, so still blending; the single frame after it completes the blend.
    // Together they pin the length to the exact frame.
    RunFrames(59);
    CHECK(brain().isBlending());
    RunFrames(1);
    CHECK_FALSE(brain().isBlending());
    CHECK(cameraPosition() == Near{kLowPosition});
    CHECK(cameraForward() == Near{{1, 0, 0}});
}

TEST_CASE_FIXTURE(ShotFixture, "the blend curve shapes the way between two views") {
    struct Case {
        BlendCurve curve;
        float blendSeconds;
        int frames;
        float expectedFraction;  // of the way from high to low
        bool stillBlending;
    };
    // Elapsed time is frames / 60 and t is that over blendSeconds. For 90 frames of 2 s, t = 0.75,
    // and smoothstep gives 3 * 0.5625 - 2 * 0.421875 = 0.84375. In the last three rows the blend
    // is over by the final frame: one runs its full length, while a cut and a zero length arrive
    // in one frame.
    const Case cases[] = {
        {BlendCurve::Linear, 2.0f, 30, 0.25f, true},
        {BlendCurve::EaseInOut, 2.0f, 30, 0.15625f, true},  // smoothstep(0.25)
        {BlendCurve::EaseInOut, 2.0f, 60, 0.5f, true},
        {BlendCurve::EaseInOut, 2.0f, 90, 0.84375f, true},
        {BlendCurve::Linear, 1.0f, 60, 1.0f, false},
        {BlendCurve::Cut, 2.0f, 1, 1.0f, false},
        {BlendCurve::Linear, 0.0f, 1, 1.0f, false},
    };
    for (const Case& c : cases) {
        CAPTURE(static_cast<int>(c.curve));
        CAPTURE(c.blendSeconds);
        CAPTURE(c.frames);
        high.gameObject().SetActive(true);
        // All rows share one scene, and the row before left the view on or near low. Snapping puts
        // the camera on high at once; otherwise the leftover pose would be the start of this row's
        // blend.
        brain().SnapNow();
        REQUIRE(cameraPosition() == Near{kHighPosition});
        brain().blendCurve = c.curve;
        brain().blendSeconds = c.blendSeconds;
        high.gameObject().SetActive(false);
        RunFrames(c.frames);
        // A fraction of 0.25, for example, expects (2.5, 7.5, 0).
        CHECK(cameraPosition() == Near{glm::mix(kHighPosition, kLowPosition, c.expectedFraction)});
        CHECK(brain().isBlending() == c.stillBlending);
    }
}

TEST_CASE_FIXTURE(ShotFixture, "a blend interrupted by another change carries on from where the camera is") {
    brain().blendCurve = BlendCurve::Linear;
    RunFrames(1);
    high.gameObject().SetActive(false);
    RunFrames(60);
    const glm::vec3 midway = cameraPosition();

    // Priority 30 beats low, so this takes the view while the blend from high to low is only half
    // done, at (5, 5, 0).
    VirtualCamera& third = MakeShot("Third", 30, {0, 0, 20});
    RunFrames(1);
    CHECK(brain().activeCamera() == &third);
    // One frame's worth of a 2 s blend towards the third camera, not a jump back to either.
    CHECK(glm::distance(cameraPosition(), midway) < glm::distance(midway, glm::vec3(0, 0, 20)) / 100.0f);

    SUBCASE("SnapNow ends the blend on the live camera") {
        brain().SnapNow();
        CHECK_FALSE(brain().isBlending());
        CHECK(cameraPosition() == Near{{0, 0, 20}});
    }
}

TEST_CASE_FIXTURE(ShotFixture, "with no active virtual camera the main camera keeps its own transform") {
    // Both go off before any frame has run, so the brain has shown no view yet. That is why low,
    // when it comes on in the subcase, is a cut.
    high.gameObject().SetActive(false);
    low.gameObject().SetActive(false);
    RunFrames(5);
    CHECK(brain().activeCamera() == nullptr);
    CHECK(cameraPosition() == Near{{0, 1, -5}});

    SUBCASE("and once the last one goes, the camera stays where the brain left it, free to move") {
        low.gameObject().SetActive(true);
        RunFrames(1);
        CHECK(cameraPosition() == Near{kLowPosition});  // first view: a cut
        low.gameObject().SetActive(false);
        RunFrames(1);
        CHECK(cameraPosition() == Near{kLowPosition});
        // The position must survive the next frame, which shows that the brain stops writing the
        // transform once it has no live camera.
        camera.transform().SetPosition({7, 7, 7});
        RunFrames(1);
        CHECK(cameraPosition() == Near{{7, 7, 7}});
    }
}

TEST_CASE_FIXTURE(ViewFixture, "a follow camera tracks its target, moved as late as LateUpdate, in the same frame") {
    Camera& camera = MakeCamera("Main", {0, 0, 0});
    GameObject& target = scene.CreateObject("Target");
    target.transform().SetPosition({1, 0, 2});
    target.AddComponent<LateMover>().velocity = {6, 0, 3};
    VirtualCamera& chase = scene.CreateObject("Chase").AddComponent<VirtualCamera>();
    chase.follow = &target;
    chase.followOffset = {0, 14, -10};

    // The target moves 6 / 60 = 0.1 in x per frame, far above the 0.001 tolerance, so a camera
    // placed before LateUpdate would be a frame behind and fail.
    for (int frame = 0; frame < 3; ++frame) {
        RunFrames(20);
        const glm::vec3 at = target.transform().position();
        CHECK(camera.transform().position() == Near{at + chase.followOffset});
        // With no lookAt set, the camera faces the followed target, so its forward is the offset
        // reversed.
        CHECK(camera.transform().forward() == Near{glm::normalize(-chase.followOffset)});
        // A target straight ahead lands in the middle of the screen, and z is its distance,
        // sqrt(14 * 14 + 10 * 10), about 17.2.
        CHECK(camera.WorldToScreenPoint(at) == Near{{540, 960, glm::length(chase.followOffset)}, 0.01f});
    }
    // Three rounds of 20 frames make one second, so the target has moved by exactly its velocity.
    CHECK(target.transform().position() == Near{{1 + 6, 0, 2 + 3}});

    SUBCASE("lookAt faces another object") {
        GameObject& sight = scene.CreateObject("Sight");
        sight.transform().SetPosition({20, 0, 0});
        chase.lookAt = &sight;
        RunFrames(1);
        // Worked out after the frame, because the target moved during it. The position still comes
        // from follow; lookAt changes only the direction.
        const glm::vec3 eye = target.transform().position() + chase.followOffset;
        CHECK(camera.transform().position() == Near{eye});
        CHECK(camera.transform().forward() == Near{glm::normalize(glm::vec3(20, 0, 0) - eye)});
    }
    SUBCASE("without a follow target, lookAt turns the camera's own pose") {
        chase.follow = nullptr;
        chase.lookAt = &target;
        chase.transform().SetPosition({-5, 3, 0});
        RunFrames(1);
        CHECK(camera.transform().position() == Near{{-5, 3, 0}});
        CHECK(camera.transform().forward() ==
              Near{glm::normalize(target.transform().position() - glm::vec3(-5, 3, 0))});
    }
    SUBCASE("a blend towards a moving follow camera ends on it") {
        VirtualCamera& overview = MakeShot("Overview", 50, {0, 40, 0}, {90, 0, 0});
        // One frame lets overview take the view, so that switching it off starts a blend back to
        // chase.
        RunFrames(1);
        overview.gameObject().SetActive(false);
        // The full default 2 s. The target moves all the while, so the end is compared with where
        // it is now, not where it was when the blend began.
        RunFrames(120);
        CHECK_FALSE(view().brain().isBlending());
        CHECK(camera.transform().position() == Near{target.transform().position() + chase.followOffset});
    }
}
