// The yard's dressing in the real game scene (barrels, tyre stacks, planters, the crushed-car
// bales): the walkable area goes round it, so no path a customer or the guide trail is given
// cuts through one, and the worker who walks into one slides along it instead of stopping.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "game/content/ShowTuning.h"
#include "tests/e2e/GameDriver.h"

namespace {

// A collider's footprint on the ground: a rectangle turned about y.
struct Footprint {
    std::string name;
    glm::vec2 centre{0.0f};
    glm::vec2 axisX{1.0f, 0.0f};  // unit, the box's own x on the ground
    glm::vec2 axisZ{0.0f, 1.0f};  // unit, the box's own z
    glm::vec2 half{0.0f};         // half extents along them

    glm::vec2 Local(glm::vec2 p) const { return {glm::dot(p - centre, axisX), glm::dot(p - centre, axisZ)}; }
    bool Contains(glm::vec2 p, float grow = 0.0f) const {
        const glm::vec2 l = Local(p);
        return std::abs(l.x) < half.x + grow && std::abs(l.y) < half.y + grow;
    }
    // Whether the segment a-b passes through the rectangle (clipped in its own frame).
    bool Crosses(glm::vec2 a, glm::vec2 b) const {
        const glm::vec2 la = Local(a);
        const glm::vec2 d = Local(b) - la;
        float t0 = 0.0f;
        float t1 = 1.0f;
        for (int axis = 0; axis < 2; ++axis) {
            const float h = half[axis];
            if (std::abs(d[axis]) < 1e-7f) {
                if (std::abs(la[axis]) >= h) return false;
                continue;
            }
            float enter = (-h - la[axis]) / d[axis];
            float leave = (h - la[axis]) / d[axis];
            if (enter > leave) std::swap(enter, leave);
            t0 = std::max(t0, enter);
            t1 = std::min(t1, leave);
            if (t0 >= t1) return false;
        }
        return true;
    }
};

Footprint FootprintOf(const BoxCollider& box) {
    const Transform& t = box.transform();
    const glm::vec3 centre = t.TransformPoint(box.center);
    const glm::vec3 x = t.TransformPoint(box.center + glm::vec3(1, 0, 0)) - centre;
    const glm::vec3 z = t.TransformPoint(box.center + glm::vec3(0, 0, 1)) - centre;
    Footprint f;
    f.name = box.gameObject().name();
    f.centre = {centre.x, centre.z};
    f.axisX = glm::normalize(glm::vec2(x.x, x.z));
    f.axisZ = glm::normalize(glm::vec2(z.x, z.z));
    f.half = glm::vec2(box.size.x * glm::length(glm::vec2(x.x, x.z)), box.size.z * glm::length(glm::vec2(z.x, z.z))) * 0.5f;
    return f;
}

// Every piece of dressing the world content puts on the lot.
std::vector<Footprint> Dressing(Scene& scene) {
    std::vector<BoxCollider*> boxes;
    scene.FindComponents(boxes);
    std::vector<Footprint> out;
    for (const BoxCollider* box : boxes) {
        const std::string& name = box->gameObject().name();
        if (name == "Barrels" || name == "Tyres" || name == "Planter" || name == "CrushedCars") out.push_back(FootprintOf(*box));
    }
    return out;
}

glm::vec2 Ground(glm::vec3 p) { return {p.x, p.z}; }

struct Dressed {
    TempDir dir;
    GameDriver game{dir.File("save.db")};
    std::vector<Footprint> dressing;

    Dressed() {
        game.Launch();
        game.Seconds(1.0);
        dressing = Dressing(game.runtime.scene());
        REQUIRE(dressing.size() >= 9);  // 2 barrel groups, 2 tyre stacks, 4 planters, the bales
    }

    void PlaceWorker(glm::vec2 spot) {
        GameObject& worker = game.Worker();
        worker.transform().SetPosition({spot.x, worker.transform().position().y, spot.y});
        worker.GetComponent<Rigidbody>()->velocity = glm::vec3(0.0f);
        game.Frames(5);
    }

    // Holds the finger dragged towards `way` (world x, z) for `seconds`, then lifts it; the
    // worker's ground positions, one a frame.
    std::vector<glm::vec2> Drag(glm::vec2 way, double seconds) {
        const glm::vec2 unit = glm::normalize(way);
        game.runtime.input.PressPointer(GameDriver::FingerDown);
        game.Frames(1);
        std::vector<glm::vec2> track;
        for (int i = 0; i < static_cast<int>(std::lround(seconds / GameDriver::Dt)); ++i) {
            game.runtime.input.MovePointer(GameDriver::FingerDown + unit * GameDriver::DragPixels);
            game.Frames(1);
            track.push_back(Ground(game.WorkerPosition()));
        }
        game.LiftFinger();
        return track;
    }
};

}  // namespace

TEST_CASE_FIXTURE(Dressed, "dressing: no path across the lot cuts through a barrel, a tyre stack, a planter or the bales") {
    NavWorld& nav = game.runtime.scene().navigation();
    // The trips a newcomer makes, both ways, and a spread of others.
    const glm::vec3 yardWayIn = layout::WorkerStart;
    const glm::vec3 robotPad = layout::Robot + show::RobotPadOffset;
    std::vector<std::array<glm::vec3, 2>> trips = {
        {yardWayIn, robotPad},
        {robotPad, yardWayIn},
        {yardWayIn, show::DragPad},
        {yardWayIn, layout::SnackBar},
        {layout::Gate + glm::vec3(0, 0, 1), layout::DonutArena},
        {robotPad, show::DragPad},
        {layout::Souvenirs, layout::Circuit + glm::vec3(0, 0, -6)},
    };
    Random random(77);
    for (int i = 0; i < 60; ++i) {
        glm::vec3 a;
        glm::vec3 b;
        REQUIRE(nav.RandomReachablePoint(yardWayIn, random, a));
        REQUIRE(nav.RandomReachablePoint(yardWayIn, random, b));
        trips.push_back({a, b});
    }
    std::vector<glm::vec3> corners;
    for (const auto& trip : trips) {
        CAPTURE(trip[0]);
        CAPTURE(trip[1]);
        REQUIRE(nav.FindPath(trip[0], trip[1], corners) != NavPathStatus::Invalid);
        REQUIRE(corners.size() >= 2);
        for (std::size_t i = 1; i < corners.size(); ++i) {
            for (const Footprint& item : dressing) {
                CAPTURE(item.name);
                CAPTURE(item.centre);
                CHECK_FALSE(item.Crosses(Ground(corners[i - 1]), Ground(corners[i])));
            }
        }
    }
    // And the main trip is a plain walk: from the yard's way in to the robot's pad the path is
    // not pushed far round anything (at most a fifth longer than the straight line).
    REQUIRE(nav.FindPath(yardWayIn, robotPad, corners) == NavPathStatus::Complete);
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    CHECK(length < 1.2f * glm::distance(Ground(yardWayIn), Ground(robotPad)));
}

TEST_CASE_FIXTURE(Dressed, "dressing: the worker walking slantwise into a barrel, a planter or the fence slides along it") {
    // Each case: a solid face and the drag, 45 degrees into it, from 1 m out at one end of it.
    struct Case {
        std::string what;
        glm::vec2 face;    // the face's middle
        glm::vec2 normal;  // out of it, unit
        float halfLength;  // of the face
        float along;       // +1 or -1: which way along the face the drag leans
    };
    std::vector<Case> cases;
    const float yardX0 = layout::YardCentre.x - layout::YardSize.x * 0.5f - 0.5f;
    const float yardX1 = layout::YardCentre.x + layout::YardSize.x * 0.5f + 0.5f;
    const float yardZ0 = layout::YardCentre.z - layout::YardSize.y * 0.5f - 0.5f;
    const float yardZ1 = layout::YardCentre.z + layout::YardSize.y * 0.5f + 0.5f;
    for (const Footprint& item : dressing) {
        // Out on the open lot (the yard's corners are the pockets' test, above).
        const bool byYard = item.centre.x > yardX0 - 1.5f && item.centre.x < yardX1 + 1.5f && item.centre.y > yardZ0 - 1.5f &&
                            item.centre.y < yardZ1 + 1.5f;
        if (byYard) continue;
        // Its face towards the lot's middle, both ways along it.
        const glm::vec2 toMiddle = glm::normalize(glm::vec2(0.0f, -10.0f) - item.centre);
        const float onX = glm::dot(toMiddle, item.axisX);
        const float onZ = glm::dot(toMiddle, item.axisZ);
        const bool useX = std::abs(onX) > std::abs(onZ);
        const glm::vec2 normal = useX ? item.axisX * std::copysign(1.0f, onX) : item.axisZ * std::copysign(1.0f, onZ);
        const glm::vec2 face = item.centre + normal * (useX ? item.half.x : item.half.y);
        for (const float along : {1.0f, -1.0f}) cases.push_back({item.name, face, normal, useX ? item.half.y : item.half.x, along});
    }
    REQUIRE(cases.size() >= 8);
    // The yard's east fence from outside, and its far fence from inside.
    cases.push_back({"fence, east side", {layout::YardCentre.x + layout::YardSize.x * 0.5f + 0.15f, -14.0f}, {1, 0}, 4.0f, 1.0f});
    cases.push_back({"fence, far side", {-8.0f, layout::YardCentre.z + layout::YardSize.y * 0.5f - 0.15f}, {0, -1}, 4.0f, -1.0f});

    const float radius = game.Worker().GetComponent<CapsuleCollider>()->radius;
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CAPTURE(c.face);
        CAPTURE(c.along);
        const glm::vec2 tangent = glm::vec2(-c.normal.y, c.normal.x) * c.along;
        PlaceWorker(c.face + c.normal * 1.0f - tangent * c.halfLength);
        const std::vector<glm::vec2> track = Drag(tangent - c.normal, 1.0);
        // While it runs along the face: it touches it (its body's radius from it), never sinks
        // in, and never stops: every fifth of a second it goes on along the face at more than
        // half the slanted drag's share along it (about 3.2 m/s here, without rubbing).
        float nearest = 1e9f;
        float slowest = 1e9f;
        int rubbing = 0;
        for (std::size_t i = 12; i < track.size(); ++i) {
            const float along = glm::dot(track[i] - c.face, tangent);
            const float out = glm::dot(track[i] - c.face, c.normal);
            if (std::abs(along) > c.halfLength) continue;
            nearest = std::min(nearest, out);
            if (out > radius + 0.05f) continue;
            ++rubbing;
            slowest = std::min(slowest, glm::dot(track[i] - track[i - 12], tangent) / 0.2f);
        }
        CHECK(nearest < radius + 0.05f);
        CHECK(nearest > radius - 0.1f);
        CHECK(rubbing > 0);
        CHECK(slowest > 1.6f);
        game.Seconds(0.3);
    }
}

TEST_CASE_FIXTURE(Dressed, "dressing: no piece leaves a pocket by a fence or another solid that the worker walks into and sticks in") {
    // Between a piece of dressing and any other solid thing standing on the lot there is either
    // no gap at all or room for the worker to walk through.
    const float radius = game.Worker().GetComponent<CapsuleCollider>()->radius;
    std::vector<BoxCollider*> boxes;
    game.runtime.scene().FindComponents(boxes);
    std::vector<Footprint> solids;
    for (const BoxCollider* box : boxes) {
        if (box->isTrigger || box->attachedRigidbody() != nullptr) continue;
        const Footprint f = FootprintOf(*box);
        if (f.half.x > 20.0f || f.half.y > 20.0f) continue;  // the ground
        solids.push_back(f);
    }
    // The gap between two rectangles, from points along each one's edges to the other.
    const auto distance = [](const Footprint& from, const Footprint& to) {
        float nearest = 1e9f;
        for (int i = 0; i <= 40; ++i) {
            const float t = -1.0f + 2.0f * static_cast<float>(i) / 40.0f;
            for (const glm::vec2 local : {glm::vec2(t, 1), glm::vec2(t, -1), glm::vec2(1, t), glm::vec2(-1, t)}) {
                const glm::vec2 p = from.centre + from.axisX * (local.x * from.half.x) + from.axisZ * (local.y * from.half.y);
                const glm::vec2 l = to.Local(p);
                const glm::vec2 outside = glm::max(glm::abs(l) - to.half, glm::vec2(0.0f));
                nearest = std::min(nearest, glm::length(outside));
            }
        }
        return nearest;
    };
    // Pieces on either side of the yard's fence never meet: the fence itself is between them.
    const auto inYard = [](glm::vec2 p) {
        return std::abs(p.x - layout::YardCentre.x) < layout::YardSize.x * 0.5f && std::abs(p.y - layout::YardCentre.z) < layout::YardSize.y * 0.5f;
    };
    for (const Footprint& item : dressing) {
        for (const Footprint& other : solids) {
            if (glm::distance(other.centre, item.centre) < 1e-3f) continue;  // itself
            if (other.name != "Fence" && inYard(item.centre) != inYard(other.centre)) continue;
            const float gap = std::min(distance(item, other), distance(other, item));
            CAPTURE(item.name);
            CAPTURE(item.centre);
            CAPTURE(other.name);
            CAPTURE(other.centre);
            CAPTURE(gap);
            CHECK((gap < 0.05f || gap > 2.0f * radius + 0.4f));
        }
    }
}

TEST_CASE_FIXTURE(Dressed, "dressing: a newcomer's straight walks between the yard, the robot and the strip arrive without sticking") {
    // The finger points at the goal all the way, as a player's does: the worker slides round
    // whatever is in the way and arrives at no worse than two thirds of his straight-line pace.
    const glm::vec3 robotPad = layout::Robot + show::RobotPadOffset;
    const float fenceZ = layout::YardCentre.z - layout::YardSize.y * 0.5f;
    const glm::vec3 yardOpening{layout::YardCentre.x, 0.0f, fenceZ - 1.0f};
    struct Trip {
        std::string what;
        glm::vec3 from, to;
    };
    const Trip trips[] = {
        {"start to the robot's pad", layout::WorkerStart, robotPad},
        {"robot's pad to the yard's opening", robotPad, yardOpening},
        {"yard's opening to the robot's pad", yardOpening, robotPad},
        {"just out of the yard, along its fence, to the robot's pad", {layout::YardCentre.x + 1.5f, 0.0f, fenceZ - 0.6f}, robotPad},
        {"robot's pad to the strip's pad", robotPad, show::DragPad},
        {"strip's pad to the robot's pad", show::DragPad, robotPad},
        {"yard's opening to the snack bar", yardOpening, layout::SnackBar + glm::vec3(0, 0, 3)},
    };
    for (const Trip& trip : trips) {
        CAPTURE(trip.what);
        PlaceWorker(Ground(trip.from));
        const double start = game.Clock();
        const bool arrived = game.WalkTo([&] { return trip.to; }, [&] { return GroundDistance(game.WorkerPosition(), trip.to) < 0.5f; }, 20.0);
        const double seconds = game.Clock() - start;
        game.LiftFinger();
        CHECK(arrived);
        // Full steering would be 6 m/s; the test's drag gives most of it.
        const float straight = glm::distance(Ground(trip.from), Ground(trip.to));
        CAPTURE(seconds);
        CAPTURE(straight);
        CHECK(seconds < straight / (tuning::WorkerSpeed * 0.5f));
    }
}
