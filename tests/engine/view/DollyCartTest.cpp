/*
 * Checks that a dolly cart moves its object along a Path, turns it to face along the curve and
 * carries its children, a virtual camera among them. A test points the cart at a path, picks
 * units, start position and speed, and lets RunFrames advance it; the cart's position moves on and
 * the object's transform follows. The expected values count 60 frames as one second. Open paths
 * stop the cart at either end, looped ones wrap its position.
 */
#include <vector>

#include "tests/engine/view/ViewFixture.h"

namespace {

// A straight open track 30 long along +x (waypoints 10 apart) and a looped 10 x 10 square.
struct CartFixture : ViewFixture {
    Path& straight = MakePath("Straight", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, false);
    Path& square = MakePath("Square", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    GameObject& rider = scene.CreateObject("Rider");
    // Built from rider, so it must stay declared after it: members are initialised in the order
    // they are declared.
    DollyCart& cart = rider.AddComponent<DollyCart>();

    Path& MakePath(const char* name, std::initializer_list<glm::vec3> waypoints, bool looped) {
        Path& path = scene.CreateObject(name).AddComponent<Path>();
        path.SetWaypoints(waypoints);
        path.SetLooped(looped);
        return path;
    }
    glm::vec3 riderPosition() const { return rider.transform().position(); }
};

}  // namespace

TEST_CASE_FIXTURE(CartFixture, "a dolly cart rides at speed in either unit, stopping on open paths and wrapping on looped ones") {
    struct Case {
        const char* name;
        bool onSquare;
        PathUnits units;
        float speed;
        int frames;
        float expectedPosition;  // in the cart's units
        glm::vec3 expectedPoint;
    };
    // Distance speed is in world units a second, native speed in waypoints a second. So 0.5 native
    // for 60 frames is half the first leg, x = 5. On the loop of 4 waypoints, 300 frames at 1 give
    // 5, which wraps to 1, and 60 frames at -1 give -1, which wraps to 3.
    const Case cases[] = {
        {"open, distance, under way", false, PathUnits::Distance, 6.0f, 60, 6.0f, {6, 0, 0}},
        {"open, distance, stops at the end", false, PathUnits::Distance, 6.0f, 600, 30.0f, {30, 0, 0}},
        {"open, distance, backwards stops at the start", false, PathUnits::Distance, -6.0f, 120, 0.0f, {0, 0, 0}},
        {"open, native, under way", false, PathUnits::Native, 0.5f, 60, 0.5f, {5, 0, 0}},
        {"open, native, stops at the last waypoint", false, PathUnits::Native, 0.5f, 600, 3.0f, {30, 0, 0}},
        {"looped, native, wraps", true, PathUnits::Native, 1.0f, 300, 1.0f, {10, 0, 0}},
        {"looped, native, backwards wraps", true, PathUnits::Native, -1.0f, 60, 3.0f, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Path& path = c.onSquare ? square : straight;
        cart.path = &path;
        cart.positionUnits = c.units;
        // All the cases share one cart, which would otherwise start where the last case left it.
        cart.position = 0.0f;
        cart.speed = c.speed;
        RunFrames(c.frames);
        CHECK(cart.position == doctest::Approx(c.expectedPosition).epsilon(1e-3));
        CHECK(riderPosition() == Near{c.expectedPoint, 0.01f});
    }

    SUBCASE("in distance units a looped path wraps after a lap") {
        // A lap and a quarter in 5 s, whatever the rounded square's length: waypoint 1 by symmetry.
        cart.path = &square;
        cart.positionUnits = PathUnits::Distance;
        cart.position = 0.0f;
        cart.speed = square.length() * 1.25f / 5.0f;
        // 300 frames are the 5 s in the speed above, so the cart covers 1.25 laps and its position
        // wraps to a quarter.
        RunFrames(300);
        CHECK(cart.position == doctest::Approx(square.length() * 0.25f).epsilon(1e-3));
        CHECK(riderPosition() == Near{{10, 0, 0}, 0.01f});
    }
}

TEST_CASE_FIXTURE(CartFixture, "the cart faces along the path and its children ride with it") {
    GameObject& seat = scene.CreateObject("Seat", &rider);
    seat.transform().SetLocalPosition({0, 1, 0.5f});
    cart.path = &square;
    cart.positionUnits = PathUnits::Native;
    cart.speed = 0.4f;
    square.transform().SetPosition({-20, 0, 5});  // the path's own transform moves the ride

    // Each 37 frames add about 0.25 waypoints, so the four samples fall at different points of the
    // first leg, ending just short of waypoint 1.
    for (int step = 0; step < 4; ++step) {
        RunFrames(37);
        CAPTURE(cart.position);
        const glm::vec3 expectedPoint = square.PositionAt(cart.position, PathUnits::Native);
        const glm::quat expectedFacing = square.OrientationAt(cart.position, PathUnits::Native);
        CHECK(riderPosition() == Near{expectedPoint});
        CHECK(rider.transform().forward() == Near{expectedFacing * glm::vec3(0, 0, 1)});
        // The seat's offset is turned by the facing before it is added, so a child that took over
        // the position alone would fail.
        CHECK(seat.transform().position() == Near{expectedPoint + expectedFacing * glm::vec3(0, 1, 0.5f)});
    }
}

TEST_CASE_FIXTURE(CartFixture, "a virtual camera riding a cart takes the main camera along the track") {
    // Starts at height 50, far off the track, so the final position can only come from the virtual
    // camera.
    Camera& camera = MakeCamera("Main", {0, 50, 0});
    VirtualCamera& dolly = scene.CreateObject("Dolly", &rider).AddComponent<VirtualCamera>();
    dolly.transform().SetLocalPosition({0, 2, 0});
    cart.path = &straight;
    // The units are left at their default, which has to be distance: 3 a second for 120 frames is
    // x = 6, while native units would have run to the end at x = 30.
    cart.speed = 3.0f;
    RunFrames(120);
    CHECK(camera.transform().position() == Near{{6, 2, 0}});
    CHECK(camera.transform().forward() == Near{{1, 0, 0}});
    CHECK(view().brain().activeCamera() == &dolly);
}

TEST_CASE_FIXTURE(CartFixture, "a cart without a path leaves its object alone") {
    rider.transform().SetPosition({1, 2, 3});
    cart.speed = 5.0f;
    RunFrames(10);
    CHECK(riderPosition() == Near{{1, 2, 3}});
    cart.path = &straight;
    // The path goes while the cart still refers to it. The frames after that must run without it,
    // and cart.path then tests false.
    scene.Destroy(straight.gameObject());
    RunFrames(2);
    CHECK_FALSE(cart.path);
}
