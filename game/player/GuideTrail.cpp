/*
 * Builds a walkable route from the worker to the current target and spreads a fixed pool of dots
 * along it. Each LateUpdate picks the target, has FindWay refill way_ when the route is stale,
 * then advances the drift and lets PlaceDots turn way_ into dot positions. FindWay joins straight
 * legs inside the yard to AppendLotPath's searched legs outside it. When there is no target or no
 * worker, the route is dropped and the dots are switched off.
 */
#include "game/player/GuideTrail.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/nav/Navigation.h"
#include "engine/ui/Ui.h"
#include "game/player/Arrow.h"
#include "game/player/Guide.h"

// The yard bounds are 2D, so their y is compared with the world z. A point exactly on the border
// counts as outside.
bool GuideTrail::InYard(glm::vec3 point) const {
    return point.x > yardMin.x && point.x < yardMax.x && point.z > yardMin.y && point.z < yardMax.y;
}

bool GuideTrail::InDoorway(glm::vec3 point) const {
    // In the opening's passage: between the points just inside and just outside it.
    return point.z >= doorOutside.z - 0.3f && point.z <= doorInside.z + 0.3f && std::fabs(point.x - doorInside.x) < doorwayHalfWidth;
}

void GuideTrail::AppendLotPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    const NavPathStatus status = scene().navigation().FindPath(from, to, search_);
    // With no usable search result the leg falls back to a straight line, so the caller still gets
    // both ends.
    if (status == NavPathStatus::Invalid || search_.empty()) {
        corners.push_back(from);
        corners.push_back(to);
        return;
    }
    corners.insert(corners.end(), search_.begin(), search_.end());
    // A target inside something solid (the robot, a kiosk) ends the search at the nearest
    // walkable spot: the last few steps go straight on to it.
    if (status == NavPathStatus::Partial) corners.push_back(to);
}

void GuideTrail::FindWay(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners) {
    corners.clear();
    const bool fromYard = InYard(from);
    const bool toYard = InYard(to);
    if (fromYard && toYard) {
        corners.push_back(from);
        corners.push_back(to);
    } else if (fromYard) {
        // In the passage already: straight on out, not back to the point inside first.
        corners.push_back(from);
        if (!InDoorway(from)) corners.push_back(doorInside);
        AppendLotPath(doorOutside, to, corners);
    } else if (toYard && InDoorway(from)) {
        // Already past the point outside the opening: straight on in, not back to it first.
        corners.push_back(from);
        corners.push_back(doorInside);
        corners.push_back(to);
    } else if (toYard) {
        AppendLotPath(from, doorOutside, corners);
        corners.push_back(doorInside);
        corners.push_back(to);
    } else {
        AppendLotPath(from, to, corners);
    }
    // Flattened so that lengths in PlaceDots are ground distances and Height alone sets how high
    // the dots sit.
    for (glm::vec3& corner : corners) corner.y = 0.0f;
}

void GuideTrail::HideFrom(int first) {
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < dots.size(); ++i) {
        if (GameObject* dot = dots[i].Get(); dot != nullptr && dot->activeSelf()) dot->SetActive(false);
    }
}

void GuideTrail::PlaceDots(float flowOffset) {
    float total = 0.0f;
    for (std::size_t i = 1; i < way_.size(); ++i) total += glm::distance(way_[i - 1], way_[i]);
    // A way shorter than StartGap + EndGap (2.2) gets no dots. This also keeps the loop from
    // reading way_[1] when there are fewer than two corners. A way 10 long with no drift ends at
    // 8.8 and takes seven dots, at 1.0, 2.2 and so on to 8.2.
    const float last = total - EndGap;
    int placed = 0;
    std::size_t segment = 1;
    float segmentStart = 0.0f;
    for (float along = StartGap + flowOffset; along <= last && placed < static_cast<int>(dots.size()); along += DotSpacing) {
        // Both along and segment only move forward, so one pass over the corners serves all the
        // dots.
        while (segment + 1 < way_.size() && along > segmentStart + glm::distance(way_[segment - 1], way_[segment])) {
            segmentStart += glm::distance(way_[segment - 1], way_[segment]);
            ++segment;
        }
        const glm::vec3 a = way_[segment - 1];
        const glm::vec3 b = way_[segment];
        const float length = glm::distance(a, b);
        const float f = length > 0.0f ? std::clamp((along - segmentStart) / length, 0.0f, 1.0f) : 0.0f;
        // Measured from the nearer end: a dot 0.5 past StartGap gets 0.5 / 2.5 = 0.2, hence a
        // scale of 0.35 + 0.65 * 0.2 = 0.48.
        const float taper = std::clamp(std::min(along - StartGap, last - along) / TaperLength, 0.0f, 1.0f);
        GameObject* dot = dots[static_cast<std::size_t>(placed)].Get();
        if (dot == nullptr) break;
        dot->transform().SetPosition(a + (b - a) * f + glm::vec3(0.0f, Height, 0.0f));
        dot->transform().SetLocalScale(glm::vec3(0.35f + 0.65f * taper, 1.0f, 0.35f + 0.65f * taper));
        if (!dot->activeSelf()) dot->SetActive(true);
        ++placed;
    }
    shown_ = placed;
    HideFrom(placed);
}

void GuideTrail::LateUpdate() {
    const Arrow* lead = arrow.Get();
    const bool arrowShown = lead != nullptr && lead->rend && lead->rend->enabled();
    GameObject* target = arrowShown ? lead->target.Get() : nullptr;
    // The guide is asked only while the arrow is hidden; a visible arrow without a target shows no
    // trail.
    if (!arrowShown && guide) target = guide->goal();
    if (target == nullptr || target->isDestroyed() || !worker) {
        shown_ = 0;
        way_.clear();
        HideFrom(0);
        // Forgetting the target, with way_ emptied, forces a fresh search as soon as a goal
        // returns.
        lastTarget_ = nullptr;
        return;
    }
    const float dt = scene().time().deltaTime();
    refreshIn_ -= dt;
    if (lastTarget_ != target || refreshIn_ <= 0.0f || way_.empty()) {
        FindWay(worker->transform().position(), target->transform().position(), way_);
        lastTarget_ = target;
        refreshIn_ = RefreshSeconds;
    } else {
        // Between searches the way starts where the worker stands now.
        way_.front() = worker->transform().position();
        way_.front().y = 0.0f;
    }
    // Wrapping at DotSpacing hides the restart: each dot drops back to where the one behind it had
    // drifted.
    flow_ = std::fmod(flow_ + dt * FlowSpeed, DotSpacing);
    PlaceDots(flow_);
}
