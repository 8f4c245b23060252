// Paths as NavWorld::FindPath gives them (agents get the same ones): straight lines, the way
// round boxes, unreachable ends, and the grid kept up to date with the scene.
#include <doctest/doctest.h>

#include "NavTestScene.h"

// Lays out small scenes of flat ground and boxes, asks for paths between two points and judges the
// corners that come back. Where a route bends, the checks bound its length, corner count and
// clearance in the XZ plane instead of naming exact corners, so the grid may choose its own
// turning points. Each scene is laid out and begun before its first query. The last test also
// reads the build count to tell a reused grid from a rebuilt one. doctest reruns a test from its
// top for each subcase, so no subcase sees another's changes.
TEST_CASE("a path across open ground is one straight line, on the ground's height") {
    NavTestScene t;
    t.Ground({0, 1.5f, 0}, {20, 20});
    t.scene.Begin();
    std::vector<glm::vec3> corners;
    // The destination's height of 7 must not matter: both ends are expected at the ground's 1.5.
    REQUIRE(t.nav().FindPath({-5, 0, -6}, {4, 7, 5}, corners) == NavPathStatus::Complete);
    REQUIRE(corners.size() == 2);
    CHECK(corners[0].x == doctest::Approx(-5));
    CHECK(corners[0].z == doctest::Approx(-6));
    CHECK(corners[1].x == doctest::Approx(4));
    CHECK(corners[1].z == doctest::Approx(5));
    CHECK(corners[0].y == doctest::Approx(1.5f));
    CHECK(corners[1].y == doctest::Approx(1.5f));
}

TEST_CASE("a path round a box keeps clear of it with few corners") {
    // The same 2 x 8 wall across the way, placed in different ways; the shortest way round
    // (radius 0.4) is about 15.5 long when square to the way.
    struct Case {
        const char* name;
        glm::vec3 localSize;
        glm::vec3 localCenter;
        float scale;
        float yawDegrees;
        float longestPath;
    };
    // The limits leave some slack over the ideal route. Turned 90 degrees, the wall grown by 0.4
    // has corners at (±4.4, 1.4), so the shortest way is 2.13 + 8.8 + 2.13 = 13.05 against a limit
    // of 14.5. The off-centre box begins at z = 2, clear of the line z = 0, so only the straight
    // 12 passes.
    const Case cases[] = {
        {"square to the way", {2, 1, 8}, {0, 0, 0}, 1.0f, 0.0f, 16.3f},
        {"scaled by its object", {1, 1, 4}, {0, 0, 0}, 2.0f, 0.0f, 16.3f},
        {"turned 30 degrees", {2, 1, 8}, {0, 0, 0}, 1.0f, 30.0f, 16.3f},
        {"turned 90 degrees: long side along the way", {2, 1, 8}, {0, 0, 0}, 1.0f, 90.0f, 14.5f},
        {"box off its object's centre: out of the way", {2, 1, 8}, {0, 0, 6}, 1.0f, 0.0f, 12.01f},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        NavTestScene t;
        t.Ground({0, 0, 0}, {20, 20});
        NavObstacle& box = t.Box({0, 0, 0}, c.localSize, c.yawDegrees);
        box.center = c.localCenter;
        box.transform().SetLocalScale(glm::vec3(c.scale));
        t.scene.Begin();

        std::vector<glm::vec3> corners;
        REQUIRE(t.nav().FindPath({-6, 0, 0}, {6, 0, 0}, corners) == NavPathStatus::Complete);
        CHECK(corners.size() >= 2);
        // Start, two corners of the wall and end make four; a path following the cells' staircase
        // would have more.
        CHECK(corners.size() <= 4);
        CHECK(glm::length(Flat(corners.front()) - glm::vec2(-6, 0)) < 1e-4f);
        CHECK(glm::length(Flat(corners.back()) - glm::vec2(6, 0)) < 1e-4f);
        const glm::vec2 bareSize = glm::vec2(c.localSize.x, c.localSize.z) * c.scale;
        // The scale applies to the offset as well as the size, but the yaw is not applied to it.
        // That holds while the one case with an offset has a yaw of 0; a turned case with an
        // offset needs its centre rotated here.
        const glm::vec2 bareCenter = glm::vec2(c.localCenter.x, c.localCenter.z) * c.scale;
        // Cell centres keep the radius (0.4) to within half a cell's diagonal.
        CHECK(Clearance(corners, bareCenter, bareSize, c.yawDegrees) > 0.4f - 0.36f);
        CHECK(PathLength(corners) < c.longestPath);
    }
}

TEST_CASE("a path never squeezes between two boxes that meet at a corner") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {10, 10});
    t.Box({-1, 0, -1}, {2, 1, 2});
    t.Box({1, 0, 1}, {2, 1, 2});
    t.scene.Begin();
    t.nav().SetAgentRadius(0.0f);  // the boxes alone, touching at (0, 0)
    std::vector<glm::vec3> corners;
    REQUIRE(t.nav().FindPath({-1.5f, 0, 1.5f}, {1.5f, 0, -1.5f}, corners) == NavPathStatus::Complete);
    // Through the corner would be 4.2; round either box it is 7.2.
    CHECK(PathLength(corners) > 7.0f);
    CHECK(Clearance(corners, {-1, -1}, {2, 2}, 0) >= 0.0f);
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        // No segment passes through the touching point.
        const glm::vec2 a = Flat(corners[i]), b = Flat(corners[i + 1]);
        const glm::vec2 ab = b - a;
        // Projects the origin, where the boxes touch, onto the segment and clamps to its ends to
        // get the nearest point. For (-1.5, 1.5) to (1.5, -1.5) this is 9 / 18 = 0.5, the origin
        // itself, so the check below would fail. Consecutive corners must differ, or the division
        // is by zero.
        const float along = std::clamp(glm::dot(-a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        CHECK(glm::length(a + ab * along) > 0.2f);
    }
}

TEST_CASE("an unreachable destination gives a Partial path to the reachable point nearest it") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    t.Box({-5, 0, 0}, {4, 1, 4});  // solid block
    // A closed room round (5, 0, 5): inner half-width 1.5, walls 0.5 thick.
    t.Box({5, 0, 3.25f}, {4.5f, 1, 0.5f});
    t.Box({5, 0, 6.75f}, {4.5f, 1, 0.5f});
    // Each wall is 4.5 long and so reaches 2.25 from the room's centre, past the outer faces at
    // 2.0. The walls overlap at the corners and leave no gap to slip through.
    t.Box({3.25f, 0, 5}, {0.5f, 1, 4.5f});
    t.Box({6.75f, 0, 5}, {0.5f, 1, 4.5f});
    t.scene.Begin();

    struct Case {
        const char* name;
        glm::vec3 destination;
        float farthestEnd;  // from the destination
    };
    // The first two limits add the distance from centre to outer face (2.0), the agent radius
    // (0.4) and 0.5 of slack. The last takes the ground's edge at z = 10 from the destination's z
    // = 40.
    const Case cases[] = {
        {"inside a block", {-5, 0, 0}, 2.0f + 0.4f + 0.5f},
        {"inside a closed room", {5, 0, 5}, 2.0f + 0.4f + 0.5f},
        {"off the ground", {3, 0, 40}, 40.0f - 10.0f + 0.5f},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        std::vector<glm::vec3> corners;
        REQUIRE(t.nav().FindPath({-8, 0, -8}, c.destination, corners) == NavPathStatus::Partial);
        REQUIRE(corners.size() >= 2);
        const glm::vec3 end = corners.back();
        CHECK(t.nav().IsWalkable(end));
        CHECK(glm::length(Flat(end) - Flat(c.destination)) < c.farthestEnd);
        // The lower bound catches an end that got inside: for the block and the room it must be
        // more than 2.9 - 1.5 = 1.4 from the centre.
        CHECK(glm::length(Flat(end) - Flat(c.destination)) > c.farthestEnd - 1.5f);
        for (const glm::vec3& corner : corners) {
            // Never through the room: every corner stays outside its outer walls.
            CHECK(glm::max(std::abs(corner.x - 5), std::abs(corner.z - 5)) > 2.0f);
        }
    }

    SUBCASE("off the ground, the end is on the edge straight across from the destination") {
        std::vector<glm::vec3> corners;
        t.nav().FindPath({0.1f, 0, 0}, {0.1f, 0, 40}, corners);
        REQUIRE(corners.size() == 2);
        // A Partial path ends on a cell centre, not at the wish's own x: 0.1 becomes 0.25, and the
        // last row before the edge at 10 is centred on 9.75.
        CHECK(corners.back().x == doctest::Approx(0.25f));
        CHECK(corners.back().z == doctest::Approx(9.75f));
    }
    SUBCASE("a start off the ground counts from the nearest walkable cell") {
        std::vector<glm::vec3> corners;
        // Moving the start onto the ground does not make the path Partial; the status depends on
        // reaching the destination.
        REQUIRE(t.nav().FindPath({0, 0, -30}, {0, 0, -6}, corners) == NavPathStatus::Complete);
        CHECK(t.nav().IsWalkable(corners.front()));
        CHECK(corners.front().z == doctest::Approx(-9.75f));
    }
    SUBCASE("no ground at all: Invalid, no corners") {
        NavTestScene empty;
        empty.scene.Begin();
        // Starts with a corner in it, so the check for empty proves that FindPath clears old
        // results even when it fails.
        std::vector<glm::vec3> corners{{1, 2, 3}};
        CHECK(empty.nav().FindPath({0, 0, 0}, {1, 0, 1}, corners) == NavPathStatus::Invalid);
        CHECK(corners.empty());
    }
}

TEST_CASE("the grid is built once and again only when the walkable area changes") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    NavObstacle& aside = t.Box({0, 0, 8}, {2, 1, 1});  // out of the way of z = 0
    t.scene.Begin();
    std::vector<glm::vec3> corners;
    const glm::vec3 from{-6, 0, 0}, to{6, 0, 0};
    t.nav().FindPath(from, to, corners);
    CHECK(corners.size() == 2);
    t.nav().FindPath(from, to, corners);
    // The answer is not needed; the call is here because it must share the grid already built, as
    // must the second search and the idle frames.
    t.nav().IsWalkable(from);
    t.Frames(3);
    const int built = t.nav().buildCount();
    CHECK(built == 1);

    // Neither adding nor destroying the wall is followed by MarkDirty: the grid has to notice both
    // by itself.
    SUBCASE("an obstacle added in the way") {
        GameObject& wall = t.scene.CreateObject("Wall");
        wall.AddComponent<NavObstacle>().size = {1, 1, 8};
        t.nav().FindPath(from, to, corners);
        CHECK(t.nav().buildCount() == built + 1);
        CHECK(corners.size() > 2);
        CHECK(Clearance(corners, {0, 0}, {1, 8}, 0) > 0.0f);

        t.scene.Destroy(wall);
        t.Frames(1);
        t.nav().FindPath(from, to, corners);
        CHECK(corners.size() == 2);
    }
    SUBCASE("an obstacle deactivated and activated again") {
        aside.transform().SetPosition({0, 0, 0});
        aside.size = {1, 1, 8};
        // One call after both the move and the resize is enough, and costs a single rebuild at the
        // next search.
        t.nav().MarkDirty();
        t.nav().FindPath(from, to, corners);
        CHECK(corners.size() > 2);
        aside.gameObject().SetActive(false);
        t.nav().FindPath(from, to, corners);
        CHECK(corners.size() == 2);
        aside.gameObject().SetActive(true);
        t.nav().FindPath(from, to, corners);
        CHECK(corners.size() > 2);
        // One rebuild each for MarkDirty, deactivating and activating, with a search after each to
        // make it happen.
        CHECK(t.nav().buildCount() == built + 3);
    }
    SUBCASE("a moved obstacle counts once MarkDirty says so") {
        aside.transform().SetPosition({0, 0, 0});
        aside.size = {1, 1, 8};
        t.nav().FindPath(from, to, corners);
        CHECK(corners.size() == 2);  // static by contract: not noticed yet
        CHECK(t.nav().buildCount() == built);
        t.nav().MarkDirty();
        t.nav().FindPath(from, to, corners);
        CHECK(corners.size() > 2);
    }
    SUBCASE("a wider agent radius closes a narrow gap") {
        // Two blocks leave a 1.6 gap at x = 0; radius 0.4 gets through, 0.9 does not.
        aside.transform().SetPosition({0, 0, 5.8f});
        // Centred at z = ±5.8 and 10 long, the blocks run from 0.8 to 10.8 on either side, past
        // the ground's edge at 10. The gap is therefore the only way across, and a radius of 0.9
        // needs 1.8 of its 1.6.
        aside.size = {1, 1, 10};
        t.Box({0, 0, -5.8f}, {1, 1, 10});
        t.nav().MarkDirty();
        REQUIRE(t.nav().FindPath(from, to, corners) == NavPathStatus::Complete);
        CHECK(corners.size() == 2);
        // No MarkDirty here: changing the radius must by itself make the next search use a new
        // grid.
        t.nav().SetAgentRadius(0.9f);
        CHECK(t.nav().FindPath(from, to, corners) == NavPathStatus::Partial);
    }
}
