#include "app/scrapworks/BotRoutes.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "app/scrapworks/YardView.h"
#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"
#include "game/content/Layout.h"
#include "game/scrapyard/ScrapyardSpawner.h"

namespace bot_routes {
namespace {

constexpr float DoorInsideGap = 1.2f;   // the yard's side of the opening, off the fence
constexpr float DoorOutsideGap = 3.5f;  // the lot's side of the opening, clear of the fence
constexpr float AisleClearance = 1.2f;  // a pile nearer than this to a leg blocks that aisle
constexpr float AtTheDoor = 1.5f;       // this near the opening the aisles are not needed

using yard_view::GroundDistance;

glm::vec3 YardDoorOutside() { return {layout::YardCentre.x, 0.0f, YardFenceZ() - DoorOutsideGap}; }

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
    if (GroundDistance(at, door) < AtTheDoor) return {};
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
                if (pile != nullptr && !pile->isDestroyed() && DistanceToSegment(pile->transform().position(), at, crossing) < AisleClearance) clear = false;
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

// The lot's part of a walk, on the navigation area, appended to `way`. A place
// inside something solid (the robot, a kiosk) ends the search at the nearest walkable spot: the
// last steps go straight on to it.
void AppendLotPath(Scene& scene, glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& way) {
    std::vector<glm::vec3> corners;
    const NavPathStatus status = scene.navigation().FindPath(from, to, corners);
    if (status != NavPathStatus::Invalid && !corners.empty()) {
        way.insert(way.end(), corners.begin(), corners.end());
    }
    if (status != NavPathStatus::Complete || corners.empty()) way.push_back(to);
}

}  // namespace

float YardFenceZ() { return layout::YardCentre.z - layout::YardSize.y * 0.5f; }

glm::vec3 YardDoorInside() { return {layout::YardCentre.x, 0.0f, YardFenceZ() + DoorInsideGap}; }

bool InYard(glm::vec3 p) {
    return std::abs(p.x - layout::YardCentre.x) < layout::YardSize.x * 0.5f && p.z > YardFenceZ() &&
           p.z < layout::YardCentre.z + layout::YardSize.y * 0.5f;
}

std::vector<glm::vec3> Route(Scene& scene, glm::vec3 from, glm::vec3 to) {
    const bool fromYard = InYard(from);
    const bool toYard = InYard(to);
    std::vector<glm::vec3> way;
    if (fromYard && toYard) {
        way.push_back(to);
    } else if (fromYard) {
        // Out along the aisles, through the opening, then across the lot.
        const std::vector<glm::vec3> aisle = AisleWay(from);
        way.assign(aisle.rbegin(), aisle.rend());
        way.push_back(YardDoorInside());
        way.push_back(YardDoorOutside());
        AppendLotPath(scene, YardDoorOutside(), to, way);
    } else if (toYard) {
        AppendLotPath(scene, from, YardDoorOutside(), way);
        way.push_back(YardDoorInside());
        const std::vector<glm::vec3> aisle = AisleWay(to);
        way.insert(way.end(), aisle.begin(), aisle.end());
        way.push_back(to);
    } else {
        AppendLotPath(scene, from, to, way);
    }
    for (glm::vec3& corner : way) corner.y = 0.0f;
    if (way.empty() || GroundDistance(way.back(), to) > 1e-3f) way.push_back(to);
    return way;
}

}  // namespace bot_routes
