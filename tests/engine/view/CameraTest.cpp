/*
 * Checks the camera's conversions between world, screen and clip space, and the choice of the main
 * camera. Most tests place a camera through the fixture, project points whose pixels follow from
 * simple trigonometry, and compare; others go back from pixels to points, rays or the ground, or
 * rebuild the pixels from the matrices. Screen points are in pixels from the bottom left, with the
 * depth along the camera's forward as z. Fields such as the field of view and the clip distances
 * are set directly and take effect in the next query, without a frame being run.
 */
#include <cmath>
#include <vector>

#include "tests/engine/view/ViewFixture.h"

namespace {
// Half of the 60 degree vertical field of view: how far the view reaches up or down for each unit
// of depth, about 0.577.
const float kTan30 = std::tan(glm::radians(30.0f));
}

TEST_CASE_FIXTURE(ViewFixture, "a camera projects the left-handed world onto the screen the right way round") {
    Camera& camera = MakeCamera("Main", {0, 0, 0});  // fov 60, 1080 x 1920, looking along +z
    const glm::vec3 centre = camera.WorldToScreenPoint({0, 0, 10});

    SUBCASE("the centre of view lands on the screen centre, z is the depth") {
        CHECK(centre == Near{{540, 960, 10}});
    }
    SUBCASE("right is +x on screen, up is +y on screen") {
        const glm::vec3 right = camera.WorldToScreenPoint({3, 0, 10});
        const glm::vec3 above = camera.WorldToScreenPoint({0, 3, 10});
        // Only the sign is tested along the moved axis; the other coordinate must stay on the
        // centre line, which catches swapped or tilted axes.
        CHECK(right.x > 540.0f);
        CHECK(right.y == doctest::Approx(960.0f));
        CHECK(above.y > 960.0f);
        CHECK(above.x == doctest::Approx(540.0f));
    }
    SUBCASE("the edges of the field of view are the edges of the screen") {
        // Vertical fov 60: at depth 10 the top edge is 10 tan 30 up; the sides follow the aspect.
        const float halfHeight = 10.0f * kTan30;
        // About 5.77 up and 3.25 sideways at depth 10, so the bottom left corner of that plane
        // must land on pixel (0, 0).
        const float halfWidth = halfHeight * 1080.0f / 1920.0f;
        CHECK(camera.WorldToScreenPoint({0, halfHeight, 10}) == Near{{540, 1920, 10}, 0.05f});
        CHECK(camera.WorldToScreenPoint({-halfWidth, -halfHeight, 10}) == Near{{0, 0, 10}, 0.05f});
        CHECK(camera.aspect() == doctest::Approx(1080.0f / 1920.0f));
    }
    SUBCASE("a point behind the camera has negative z and comes out mirrored") {
        const glm::vec3 behind = camera.WorldToScreenPoint({3, 2, -10});
        CHECK(behind.z == doctest::Approx(-10.0f));
        // Dividing by the negative depth flips both axes, so a point to the right and above lands
        // left and below. Callers have to look at z before they use the pixels.
        CHECK(behind.x < 540.0f);
        CHECK(behind.y < 960.0f);
    }
    SUBCASE("the screen size comes from the view system") {
        // Set after the camera was made: the camera reads the size when asked, and its centre
        // moves to (960, 540).
        view().SetScreenSize(1920, 1080);
        CHECK(camera.viewportPixels() == glm::vec2(1920, 1080));
        CHECK(camera.WorldToScreenPoint({0, 0, 10}) == Near{{960, 540, 10}});
    }
}

TEST_CASE_FIXTURE(ViewFixture, "a turned camera sees along its own forward") {
    // Yaw 90 turns +z towards +x: the camera looks along +x and its right is -z.
    const glm::vec3 eye{5, 2, -3};
    Camera& camera = MakeCamera("Main", eye, {0, 90, 0});
    CHECK(camera.WorldToScreenPoint(eye + glm::vec3(10, 0, 0)) == Near{{540, 960, 10}});
    // The pair at z -2 and +2 fixes which side is right; a mirrored view would still pass the
    // centre check above.
    CHECK(camera.WorldToScreenPoint(eye + glm::vec3(10, 0, -2)).x > 540.0f);
    CHECK(camera.WorldToScreenPoint(eye + glm::vec3(10, 0, 2)).x < 540.0f);
    CHECK(camera.WorldToScreenPoint(eye + glm::vec3(-10, 0, 0)).z == doctest::Approx(-10.0f));
}

TEST_CASE_FIXTURE(ViewFixture, "screen to world undoes world to screen") {
    const glm::vec3 eye{2, 8, -6};
    Camera& camera = MakeCamera("Main", eye, {35, -20, 5});
    // Differs from the fixture's default, so a field of view fixed at 60 in only one of the two
    // directions would break the round trip.
    camera.fieldOfViewDegrees = 50.0f;
    const glm::vec3 forward = camera.transform().forward();
    // Starts with a point straight ahead and ends with one behind the camera, where depth is
    // negative and the round trip must still hold.
    const std::vector<glm::vec3> points = {
        eye + forward * 12.0f,
        {0, 0, 0},
        {4, 1, 3},
        {-7, 0, 10},
        {3, 12, -1},
        eye - forward * 5.0f + glm::vec3(1, 1, 0),
    };
    for (const glm::vec3 point : points) {
        CAPTURE(point);
        const glm::vec3 screen = camera.WorldToScreenPoint(point);
        CHECK(camera.ScreenToWorldPoint(screen) == Near{point});
        if (screen.z <= 0.0f) continue;  // a ray only looks ahead

        const CameraRay ray = camera.ScreenToWorldRay(glm::vec2(screen));
        CHECK(glm::length(ray.direction) == doctest::Approx(1.0f));
        // The ray starts on the near plane and not at the eye: its origin is nearClip away
        // measured along forward, even for rays towards the screen's edge.
        CHECK(glm::dot(ray.origin - eye, forward) == doctest::Approx(camera.nearClip));
        // The direction has length 1, so this dot product is the distance along the ray at which
        // the point should lie.
        const float along = glm::dot(point - ray.origin, ray.direction);
        CHECK(along > 0.0f);
        CHECK(ray.PointAt(along) == Near{point});
    }
    // The ray through the middle of the screen has no sideways part, so it must equal forward
    // whatever the field of view.
    CHECK(camera.ScreenToWorldRay({540, 960}).direction == Near{forward});
}

TEST_CASE_FIXTURE(ViewFixture, "the matrices agree with WorldToScreenPoint in GLES clip space") {
    Camera& camera = MakeCamera("Main", {1, 6, -8}, {30, 10, 0});
    // Both clip distances are set before the matrices are read, because viewProjection is a copy
    // and would not follow a later change.
    camera.nearClip = 0.5f;
    camera.farClip = 200.0f;
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    const glm::vec3 forward = camera.transform().forward();
    const glm::vec3 eye = camera.transform().position();

    SUBCASE("the perspective divide of the matrices gives the same pixels and depth") {
        for (const glm::vec3 point : {glm::vec3(0, 0, 0), glm::vec3(3, 1, 4), glm::vec3(-2, 4, 9)}) {
            CAPTURE(point);
            const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
            const glm::vec3 screen = camera.WorldToScreenPoint(point);
            CHECK(clip.w == doctest::Approx(screen.z));  // in front: w > 0, as clipping wants
            // The divide by w gives -1..1 across the screen; halving and adding 0.5 makes that
            // 0..1, which the viewport turns into pixels. An x of 0 becomes 0.5 and lands on pixel
            // 540.
            const glm::vec2 pixels = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * camera.viewportPixels();
            CHECK(glm::vec3(pixels, screen.z) == Near{screen, 0.01f});
        }
    }
    SUBCASE("depth runs from -1 on the near plane to +1 on the far plane") {
        // 0.5 and 200 repeat the clip distances set above, so the two points lie exactly on the
        // near and far planes.
        const glm::vec4 nearClip = viewProjection * glm::vec4(eye + forward * 0.5f, 1.0f);
        const glm::vec4 farClip = viewProjection * glm::vec4(eye + forward * 200.0f, 1.0f);
        CHECK(nearClip.z / nearClip.w == doctest::Approx(-1.0f));
        CHECK(farClip.z / farClip.w == doctest::Approx(1.0f));
    }
}

TEST_CASE_FIXTURE(ViewFixture, "screen points meet the ground in front of the camera") {
    SUBCASE("a camera looking down at the origin") {
        // Ten up and ten back gives a view 45 degrees down, so the middle ray drops one unit for
        // each unit forward.
        Camera& camera = MakeCamera("Main", {0, 10, -10});
        camera.transform().LookAt({0, 0, 0});
        const std::optional<glm::vec3> centre = camera.ScreenPointToGround({540, 960}, 0.0f);
        REQUIRE(centre);
        CHECK(*centre == Near{{0, 0, 0}});
        const std::optional<glm::vec3> right = camera.ScreenPointToGround({900, 960}, 0.0f);
        REQUIRE(right);
        CHECK(right->x > 0.0f);
        const std::optional<glm::vec3> raised = camera.ScreenPointToGround({540, 960}, 2.0f);
        REQUIRE(raised);
        CHECK(raised->y == doctest::Approx(2.0f));
        // From height 10 the ray drops 8 to reach height 2, so it has come 8 forward and stands at
        // z = -2.
        CHECK(raised->z < 0.0f);  // a higher ground plane is met sooner
    }
    SUBCASE("a level camera: below the horizon hits, the horizon and above do not") {
        Camera& camera = MakeCamera("Main", {0, 2, 0});
        const std::optional<glm::vec3> bottom = camera.ScreenPointToGround({540, 0}, 0.0f);
        REQUIRE(bottom);
        // The bottom edge looks 30 degrees down, so from height 2 the ray meets the ground at 2 /
        // tan 30, about 3.46 ahead.
        CHECK(*bottom == Near{{0, 0, 2.0f / kTan30}});
        // The middle ray is parallel to the ground and the one above it climbs, so neither has a
        // meeting point ahead and the result is empty.
        CHECK_FALSE(camera.ScreenPointToGround({540, 960}, 0.0f));
        CHECK_FALSE(camera.ScreenPointToGround({540, 1900}, 0.0f));
    }
}

TEST_CASE_FIXTURE(ViewFixture, "the main camera is the first enabled one marked main, else the first enabled") {
    // With no camera in the scene the answer is null, so callers need to test for it.
    CHECK(view().mainCamera() == nullptr);
    Camera& first = MakeCamera("First", {0, 0, 0});
    Camera& second = MakeCamera("Second", {0, 0, 0});

    SUBCASE("none marked: the first") { CHECK(view().mainCamera() == &first); }
    SUBCASE("a later one marked main wins") {
        second.isMain = true;
        CHECK(view().mainCamera() == &second);
    }
    SUBCASE("a disabled or inactive camera is skipped") {
        second.isMain = true;
        // Being marked main does not help a disabled camera; the choice falls back to the first
        // enabled one.
        second.SetEnabled(false);
        CHECK(view().mainCamera() == &first);
        first.gameObject().SetActive(false);
        // Now one camera is disabled and the other's object is inactive, which counts as having
        // none.
        CHECK(view().mainCamera() == nullptr);
        second.SetEnabled(true);
        CHECK(view().mainCamera() == &second);
    }
    SUBCASE("a destroyed camera is forgotten") {
        scene.Destroy(first.gameObject());
        // A frame is run so that the destruction is carried out before the view system is asked
        // again.
        RunFrames(1);
        CHECK(view().mainCamera() == &second);
    }
}
