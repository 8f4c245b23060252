#include "app/scrapworks/BotRoutes.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "app/scrapworks/YardView.h"
#include "engine/core/Core.h"
#include "game/content/Layout.h"
#include "game/scrapyard/ScrapyardSpawner.h"

namespace bot_routes {
namespace {

constexpr glm::vec3 Hub{3.0f, 0.0f, -24.0f};
constexpr glm::vec3 YardDoorOutside{layout::YardCentre.x, 0.0f, -23.5f};
constexpr glm::vec3 StripCorner{13.0f, 0.0f, -18.0f};
constexpr float GateSideZ = -36.5f;
// North of the yard: up the open ground between the yard's fence (and the barrels at its
// corner) and the robot, then round the near side of the donut arena to the circuit.
constexpr glm::vec3 NorthGate{4.5f, 0.0f, -19.0f};
constexpr glm::vec3 NorthDoor{3.5f, 0.0f, -5.0f};
constexpr glm::vec3 WestWay{-12.0f, 0.0f, 3.0f};
constexpr float WestX = -9.0f;  // west of this the north side is reached by the west way

enum class Area { Yard, Strip, GateSide, North, Lot };

using yard_view::GroundDistance;

Area AreaOf(glm::vec3 p) {
    if (InYard(p)) return Area::Yard;
    if (p.x > 10.0f && p.z > -21.0f) return Area::Strip;
    if (p.z < -29.0f) return Area::GateSide;
    if (p.z > -6.0f) return Area::North;
    return Area::Lot;
}

float DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec2 ab(b.x - a.x, b.z - a.z);
    const glm::vec2 ap(p.x - a.x, p.z - a.z);
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 1e-6f ? std::clamp(glm::dot(ap, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(ap - ab * t);
}

// Inside the yard the ways run halfway between the columns and the rows of spots (and round
// them), so walking along one never touches a pile. From the door inwards: along the way south of
// the first row, then up the way nearest to `at` that the worker reaches without touching a pile.
std::vector<glm::vec3> AisleWay(glm::vec3 at) {
    const glm::vec3 door = YardDoorInside();
    if (GroundDistance(at, door) < 1.5f) return {};
    const float half = layout::SpawnSpacing * 0.5f;
    const glm::vec3 corner = layout::SpawnSpot(0, 0) - glm::vec3(half, 0.0f, half);
    const float southZ = corner.z;
    glm::vec3 best = door;
    float bestDistance = 1e9f;
    for (int column = 0; column <= layout::SpawnColumns; ++column) {
        for (int row = 0; row <= layout::SpawnRows; ++row) {
            const glm::vec3 crossing = corner + glm::vec3(static_cast<float>(column), 0.0f, static_cast<float>(row)) * layout::SpawnSpacing;
            bool clear = true;
            for (const Ref<GameObject>& entry : ScrapyardSpawner::instance->scraps) {
                const GameObject* pile = entry.Get();
                if (pile != nullptr && !pile->isDestroyed() && DistanceToSegment(pile->transform().position(), at, crossing) < 1.2f) clear = false;
            }
            const float distance = GroundDistance(at, crossing) + (clear ? 0.0f : 100.0f);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = crossing;
            }
        }
    }
    return {{door.x, 0.0f, southZ}, {best.x, 0.0f, southZ}, best};
}

// Into the north side from its door (reversed: out of it), without the destination itself.
std::vector<glm::vec3> NorthWay(glm::vec3 at) {
    if (at.x < WestX) return {NorthDoor, WestWay};
    return {NorthDoor};
}

// From the hub into an area (reversed: out of it), without the destination itself.
std::vector<glm::vec3> WayIn(Area area, glm::vec3 at) {
    switch (area) {
        case Area::Yard: {
            std::vector<glm::vec3> way{YardDoorOutside, YardDoorInside()};
            const std::vector<glm::vec3> aisle = AisleWay(at);
            way.insert(way.end(), aisle.begin(), aisle.end());
            return way;
        }
        case Area::Strip: return {StripCorner};
        case Area::GateSide: return {{at.x < 0.0f ? -10.0f : 10.0f, 0.0f, GateSideZ}, {at.x, 0.0f, GateSideZ}};
        case Area::North: {
            std::vector<glm::vec3> way{NorthGate};
            const std::vector<glm::vec3> north = NorthWay(at);
            way.insert(way.end(), north.begin(), north.end());
            return way;
        }
        case Area::Lot: break;
    }
    return {};
}

}  // namespace

float YardFenceZ() { return layout::YardCentre.z - layout::YardSize.y * 0.5f; }

glm::vec3 YardDoorInside() { return {layout::YardCentre.x, 0.0f, YardFenceZ() + 1.2f}; }

bool InYard(glm::vec3 p) {
    return std::abs(p.x - layout::YardCentre.x) < layout::YardSize.x * 0.5f && p.z > YardFenceZ() &&
           p.z < layout::YardCentre.z + layout::YardSize.y * 0.5f;
}

std::vector<glm::vec3> Route(glm::vec3 from, glm::vec3 to) {
    const Area fromArea = AreaOf(from);
    const Area toArea = AreaOf(to);
    std::vector<glm::vec3> waypoints;
    if (fromArea == Area::North && toArea == Area::North) {
        // Round the near side of the donut arena, not across it.
        if ((from.x < WestX) != (to.x < WestX)) waypoints.push_back(WestWay);
    } else if ((fromArea == Area::Strip && toArea == Area::North) || (fromArea == Area::North && toArea == Area::Strip)) {
        // The strip's pad and the north side are open to each other, across the robot's back.
        std::vector<glm::vec3> north = NorthWay(fromArea == Area::North ? from : to);
        if (fromArea == Area::North) std::reverse(north.begin(), north.end());
        waypoints = std::move(north);
    } else if (fromArea != toArea) {
        std::vector<glm::vec3> out = WayIn(fromArea, from);
        waypoints.assign(out.rbegin(), out.rend());
        const std::vector<glm::vec3> in = WayIn(toArea, to);
        // West of the robot the walkway is open: no need to go round by the hub.
        const glm::vec3 last = waypoints.empty() ? from : waypoints.back();
        const glm::vec3 next = in.empty() ? to : in.front();
        if (last.x > -2.0f || next.x > -2.0f) waypoints.push_back(Hub);
        waypoints.insert(waypoints.end(), in.begin(), in.end());
    }
    waypoints.push_back(to);
    return waypoints;
}

}  // namespace bot_routes
