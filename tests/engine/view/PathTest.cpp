/*
 * Checks a curve through waypoints: its length, the points and directions along it, and the two
 * ways of giving a position on it. A native position counts waypoints, so 1.5 is halfway through
 * the second leg in that measure, while a distance is in world units from the start. The tests set
 * waypoints through the setters, choose open or looped, and query at once, with no frame in
 * between. Open paths clamp positions to their ends and looped ones wrap them. Expected values
 * come from straight lines, symmetry or the object's transform.
 */
#include <cmath>
#include <vector>

#include "tests/engine/view/ViewFixture.h"

namespace {

// The base fixture has already begun the scene when these members are made, so the path joins a
// running scene. The track is declared first because the path is added to it; the scene owns both.
struct PathFixture : ViewFixture {
    GameObject& track = scene.CreateObject("Track");
    Path& path = track.AddComponent<Path>();
};

// Four corners of a 10 x 10 square on the ground, counter-clockwise seen from above.
const std::vector<glm::vec3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};

}  // namespace

TEST_CASE_FIXTURE(PathFixture, "a straight open path is as long as its segment and runs along it") {
    struct Case {
        std::vector<glm::vec3> waypoints;
        // Straight paths have a length known by hand: (1, 2, 3) to (4, 6, 3) is 3 across and 4 up,
        // so 5.
        float expectedLength;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {10, 0, 0}}, 10.0f},
        {{{1, 2, 3}, {4, 6, 3}}, 5.0f},
        {{{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}, 5.0f},  // uneven spacing does not overshoot
        {{{0, 0, 0}, {0, 0, 2}, {0, 0, 3}, {0, 0, 9}}, 9.0f},
    };
    for (const Case& c : cases) {
        CAPTURE(c.expectedLength);
        path.SetWaypoints(c.waypoints);
        CHECK(path.length() == doctest::Approx(c.expectedLength).epsilon(1e-4));
        const glm::vec3 start = c.waypoints.front();
        const glm::vec3 direction = glm::normalize(c.waypoints.back() - start);
        // Both ends, the middle and a point close to the start. With uneven waypoints these
        // distances are not even steps in native units, so the conversion between the two is
        // tested as well.
        for (float along : {0.0f, 0.3f, 0.5f * c.expectedLength, c.expectedLength}) {
            CAPTURE(along);
            CHECK(path.PositionAt(along, PathUnits::Distance) == Near{start + direction * along, 2e-3f});
            CHECK(path.TangentAt(along, PathUnits::Distance) == Near{direction});
        }
    }
}

TEST_CASE_FIXTURE(PathFixture, "lengths and points are in world units through the path's transform") {
    path.SetWaypoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 5}});
    // Taken while the track still has its default transform, as the yardstick for the moved,
    // turned and scaled path.
    const float localLength = path.length();
    track.transform().SetPosition({3, 1, -2});
    track.transform().SetEulerAngles({0, 90, 0});

    CHECK(path.length() == doctest::Approx(localLength));  // moving and turning keep lengths
    for (std::size_t i = 0; i < path.waypointCount(); ++i) {
        CAPTURE(i);
        // A whole native position is the waypoint with that index, so the result must be that
        // waypoint carried into the world by the track.
        CHECK(path.PositionAt(static_cast<float>(i), PathUnits::Native) ==
              Near{track.transform().TransformPoint(path.waypoints()[i])});
    }
    // Yaw 90 turns the first leg (local +x) to world -z.
    CHECK(path.TangentAt(0.0f, PathUnits::Native) == Near{{0, 0, -1}});

    SUBCASE("scaling the object scales the lengths, without being told") {
        track.transform().SetLocalScale({2, 2, 2});
        // No setter of the path is called after the scale changes: the length has to take the
        // current transform into account when asked.
        CHECK(path.length() == doctest::Approx(2.0f * localLength));
        CHECK(path.PositionAt(path.length(), PathUnits::Distance) == Near{track.transform().TransformPoint({10, 0, 5})});
    }
    SUBCASE("under a parent") {
        GameObject& holder = scene.CreateObject("Holder");
        holder.transform().SetPosition({100, 0, 0});
        // With false the track keeps its local position (3, 1, -2), so under the holder at x = 100
        // it moves to 103. Keeping the world position would leave it where it was.
        track.transform().SetParent(&holder.transform(), false);
        CHECK(path.PositionAt(0.0f, PathUnits::Native) == Near{{103, 1, -2}});
    }
}

TEST_CASE_FIXTURE(PathFixture, "native and distance positions convert both ways, clamped open and wrapped looped") {
    SUBCASE("an open, evenly spaced straight path") {
        path.SetWaypoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
        // Four waypoints make three legs, so an open path ends at native 3.
        CHECK(path.MaxPosition(PathUnits::Native) == 3.0f);
        CHECK(path.MaxPosition(PathUnits::Distance) == doctest::Approx(30.0f));
        struct Case {
            float native;
            float distance;
        };
        // The legs are equal and straight, so each native unit is 10 long: 2.25 is two whole legs
        // and a quarter of the third, 22.5.
        const Case cases[] = {{0, 0}, {0.5f, 5}, {1, 10}, {2.25f, 22.5f}, {3, 30}};
        for (const Case& c : cases) {
            CAPTURE(c.native);
            CHECK(path.ToDistance(c.native) == doctest::Approx(c.distance).epsilon(1e-4));
            CHECK(path.ToNative(c.distance) == doctest::Approx(c.native).epsilon(1e-4));
        }
        // Beyond either end the conversions stop at the end itself, 0 or the full length, and do
        // not run on along the last leg.
        CHECK(path.ToDistance(-1.0f) == 0.0f);
        CHECK(path.ToDistance(7.0f) == doctest::Approx(30.0f));
        CHECK(path.ToNative(-5.0f) == 0.0f);
        CHECK(path.ToNative(99.0f) == doctest::Approx(3.0f));
    }
    SUBCASE("a looped square") {
        path.SetWaypoints(kSquare);
        path.SetLooped(true);
        const float length = path.length();
        // The curve rounds the corners outwards: longer than the square, shorter than the
        // circle through its corners.
        CHECK(length > 40.0f);
        // The square's side is 10, so its corners lie on a circle of radius sqrt(50), about 44.4
        // round. The length has to fall between 40 and that.
        CHECK(length < 2.0f * glm::pi<float>() * std::sqrt(50.0f));
        // Looping adds the leg from the last waypoint back to the first, so the range is the
        // number of waypoints, 4, and not 3.
        CHECK(path.MaxPosition(PathUnits::Native) == 4.0f);
        // Symmetry: every waypoint is a quarter of the way further round.
        for (int k = 0; k < 4; ++k) {
            CAPTURE(k);
            CHECK(path.ToDistance(static_cast<float>(k)) == doctest::Approx(static_cast<float>(k) * length / 4.0f).epsilon(1e-4));
        }
        struct Case {
            float native;
            float sameAs;  // the native position it wraps to
        };
        // Wrapping takes off or adds whole rounds of 4: 9.25 - 8 = 1.25, and -0.5 + 4 = 3.5.
        const Case wraps[] = {{4.0f, 0.0f}, {4.5f, 0.5f}, {-0.5f, 3.5f}, {9.25f, 1.25f}};
        for (const Case& c : wraps) {
            CAPTURE(c.native);
            CHECK(path.ToDistance(c.native) == doctest::Approx(path.ToDistance(c.sameAs)).epsilon(1e-4));
        }
        CHECK(path.ToNative(length + 1.0f) == doctest::Approx(path.ToNative(1.0f)));
        CHECK(path.ToNative(-1.0f) == doctest::Approx(path.ToNative(length - 1.0f)));
        // A waypoint, places inside different legs, and 2.999 just short of one, where a search
        // for the right leg could pick its neighbour.
        for (float native : {0.0f, 0.1f, 0.77f, 1.5f, 2.999f, 3.6f}) {
            CAPTURE(native);
            CHECK(path.ToNative(path.ToDistance(native)) == doctest::Approx(native).epsilon(1e-4));
        }
    }
    SUBCASE("Normalize clamps open paths and wraps looped ones, in both units") {
        path.SetWaypoints(kSquare);
        struct Case {
            bool looped;
            PathUnits units;
            float position;
            // The length is not known when the table is written, so -1 stands for the whole of it:
            // a distance of 1e6 on the open path clamps to its end.
            float expected;  // negative: as a fraction of the length, -fraction
        };
        const Case cases[] = {
            {false, PathUnits::Native, -1.0f, 0.0f}, {false, PathUnits::Native, 3.5f, 3.0f}, {false, PathUnits::Native, 1.25f, 1.25f}, {true, PathUnits::Native, 5.5f, 1.5f}, {true, PathUnits::Native, -0.25f, 3.75f}, {true, PathUnits::Native, 4.0f, 0.0f}, {false, PathUnits::Distance, -3.0f, 0.0f}, {false, PathUnits::Distance, 1e6f, -1.0f}, {true, PathUnits::Distance, 12.0f, 12.0f}, {true, PathUnits::Native, -1e-7f, 0.0f},  // wraps to 4 in float: that is the start
        };
        for (const Case& c : cases) {
            CAPTURE(c.looped);
            CAPTURE(c.position);
            path.SetLooped(c.looped);
            // Worked out after SetLooped, because closing the path changes its length.
            const float expected = c.expected < 0.0f ? -c.expected * path.length() : c.expected;
            CHECK(path.Normalize(c.position, c.units) == doctest::Approx(expected));
        }
        path.SetLooped(true);
        const float length = path.length();
        // Two past the end is two past the start, and two before the start is two before the end.
        CHECK(path.Normalize(length + 2.0f, PathUnits::Distance) == doctest::Approx(2.0f));
        CHECK(path.Normalize(-2.0f, PathUnits::Distance) == doctest::Approx(length - 2.0f));
    }
}

TEST_CASE_FIXTURE(PathFixture, "a looped curve passes through every waypoint without a kink") {
    // Uneven legs and heights, so that no symmetry can hide a jump in direction at a waypoint.
    path.SetWaypoints({{0, 0, 0}, {12, 0, 1}, {14, 3, 9}, {2, 1, 11}, {-3, 0, 4}});
    path.SetLooped(true);
    track.transform().SetEulerAngles({0, 30, 0});
    for (std::size_t i = 0; i < path.waypointCount(); ++i) {
        CAPTURE(i);
        const float k = static_cast<float>(i);
        CHECK(path.PositionAt(k, PathUnits::Native) == Near{track.transform().TransformPoint(path.waypoints()[i])});
        // The direction of travel just before a waypoint matches the one just after it.
        const float before = path.Normalize(k - 1e-3f, PathUnits::Native);
        // The two samples are 0.002 apart on a curve that turns, so their directions differ
        // slightly; the wider tolerance allows for that but not for a kink.
        CHECK(path.TangentAt(before, PathUnits::Native) == Near{path.TangentAt(k + 1e-3f, PathUnits::Native), 1e-2f});
    }
    // The end of the loop is its start again.
    CHECK(path.PositionAt(5.0f, PathUnits::Native) == Near{path.PositionAt(0.0f, PathUnits::Native)});
    CHECK(path.PositionAt(path.length(), PathUnits::Distance) == Near{path.PositionAt(0.0f, PathUnits::Distance)});
}

TEST_CASE_FIXTURE(PathFixture, "OrientationAt faces along the curve with world up") {
    SUBCASE("a level path") {
        path.SetWaypoints({{0, 0, 0}, {10, 0, 0}});
        const glm::quat facing = path.OrientationAt(4.0f, PathUnits::Distance);
        // Turning +z by the result gives the direction of travel, and turning +y gives the up
        // side.
        CHECK(facing * glm::vec3(0, 0, 1) == Near{{1, 0, 0}});
        CHECK(facing * glm::vec3(0, 1, 0) == Near{{0, 1, 0}});
    }
    SUBCASE("a slope keeps the right-hand side level") {
        path.SetWaypoints({{0, 0, 0}, {0, 5, 10}});
        const glm::quat facing = path.OrientationAt(0.5f, PathUnits::Native);
        CHECK(facing * glm::vec3(0, 0, 1) == Near{glm::normalize(glm::vec3(0, 5, 10))});
        // The path climbs towards +z, so forward tilts up, but the right-hand side must stay +x:
        // the object pitches without rolling.
        CHECK(facing * glm::vec3(1, 0, 0) == Near{{1, 0, 0}});
    }
    SUBCASE("round a looped square, counter-clockwise seen from above") {
        path.SetWaypoints(kSquare);
        path.SetLooped(true);
        // At waypoint 1 (10, 0, 0) the curve turns from +x to +z: it heads diagonally between.
        const glm::vec3 forward = path.OrientationAt(1.0f, PathUnits::Native) * glm::vec3(0, 0, 1);
        CHECK(forward == Near{glm::normalize(glm::vec3(1, 0, 1))});
    }
}

TEST_CASE_FIXTURE(PathFixture, "the setters measure the curve again") {
    path.SetWaypoints({{0, 0, 0}, {10, 0, 0}});
    CHECK(path.length() == doctest::Approx(10.0f));
    path.SetWaypoint(1, {20, 0, 0});
    // Moving one waypoint is enough for the next query to give the new length; no further call is
    // needed.
    CHECK(path.length() == doctest::Approx(20.0f));
    path.SetWaypoints({{0, 0, 0}, {0, 0, 4}, {3, 0, 4}});
    CHECK(path.MaxPosition(PathUnits::Native) == 2.0f);
    // Read before the path is closed, since the same call gives the looped length afterwards.
    const float open = path.length();
    path.SetLooped(true);
    CHECK(path.MaxPosition(PathUnits::Native) == 3.0f);
    CHECK(path.length() > open + 4.9f);  // the closing leg back from (3, 0, 4) is 5 long
}

TEST_CASE_FIXTURE(PathFixture, "paths of fewer than two waypoints, or repeated ones, stay finite") {
    track.transform().SetPosition({4, 0, 4});
    // With no waypoints the path shrinks to its object's position: the length is 0, each position
    // gives (4, 0, 4), and converting a distance gives 0 without dividing by the length.
    CHECK(path.length() == 0.0f);
    CHECK(path.PositionAt(3.0f, PathUnits::Distance) == Near{{4, 0, 4}});
    CHECK(path.ToNative(5.0f) == 0.0f);

    path.SetWaypoints({{1, 0, 0}});
    path.SetLooped(true);
    CHECK(path.length() == 0.0f);
    // One waypoint leaves nothing to wrap round even when looped, so the position becomes 0.
    CHECK(path.Normalize(2.0f, PathUnits::Native) == 0.0f);
    // The single waypoint (1, 0, 0) moved by the track's (4, 0, 4).
    CHECK(path.PositionAt(0.7f, PathUnits::Native) == Near{{5, 0, 4}});

    // Opened again first: a loop would add the way back from x = 5 and the length would not be 5.
    path.SetLooped(false);
    path.SetWaypoints({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}});
    CHECK(path.length() == doctest::Approx(5.0f));
    // Steps of 0.25 are exact in float, so the loop does reach 3. The first and last legs have no
    // length, and sampling inside them shows whether a direction is made there by dividing by
    // zero.
    for (float native = 0.0f; native <= 3.0f; native += 0.25f) {
        CAPTURE(native);
        const glm::vec3 point = path.PositionAt(native, PathUnits::Native);
        const glm::vec3 tangent = path.TangentAt(native, PathUnits::Native);
        // A NaN or infinity in one coordinate carries into the sum, so one check covers all three.
        CHECK(std::isfinite(point.x + point.y + point.z));
        CHECK(glm::length(tangent) == doctest::Approx(1.0f));
    }
}
