#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/detail/NavGrid.h"

namespace {

// Room for the corners of most paths, so the first few paths do not grow the list.
constexpr std::size_t CornerRoom = 16;
// Closer than this to where it should stop, an agent has arrived (world units).
constexpr float ArriveSlack = 1e-3f;
// Headway: over this long an agent must gain at least MinHeadway of its speed's worth of
// ground, while more than HeadwayMargin from its end, or it searches again from where it is.
constexpr float HeadwaySeconds = 0.5f;
constexpr float MinHeadway = 0.25f;
constexpr float HeadwayMargin = 1.0f;

glm::vec2 Flat(glm::vec3 p) { return {p.x, p.z}; }

bool Finite(glm::vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

NavAgent::NavAgent() { corners_.reserve(CornerRoom); }

NavAgent::NavAgent(const NavAgent& other)
    : Component(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      isStopped(other.isStopped) {
    corners_.reserve(CornerRoom);
}

void NavAgent::OnEnable() { scene().navigation().AddAgent(*this); }

void NavAgent::OnDisable() {
    if (world_ == nullptr) return;
    ClearPath();
    world_->RemoveAgent(*this);
}

bool NavAgent::SetDestination(glm::vec3 worldPoint) {
    assert(Finite(worldPoint) && "a destination is a real point");
    if (world_ == nullptr || !isActiveAndEnabled() || !Finite(worldPoint)) return false;
    if (world_->Grid().walkableCount() == 0) return false;
    destination_ = worldPoint;
    ++request_;
    pending_ = true;
    world_->Enqueue(*this);
    return true;
}

void NavAgent::ResetPath() { ClearPath(); }

bool NavAgent::Warp(glm::vec3 worldPoint) {
    assert(Finite(worldPoint) && "a warp goes to a real point");
    if (!Finite(worldPoint)) return false;
    ClearPath();
    glm::vec3 placed;
    const bool onGround = scene().navigation().SamplePosition(worldPoint, placed);
    transform().SetPosition(onGround ? placed : worldPoint);
    return onGround;
}

void NavAgent::ClearPath() {
    if (world_ != nullptr) world_->Dequeue(*this);
    pending_ = false;
    corners_.clear();
    nextCorner_ = 0;
    status_ = NavPathStatus::Invalid;
    arrived_ = false;
    currentSpeed_ = 0.0f;
    velocity_ = glm::vec3(0.0f);
    remainingDistance_ = 0.0f;
    walkDirection_ = glm::vec2(0.0f);
}

void NavAgent::AssignPath(const std::vector<glm::vec3>& corners, NavPathStatus status) {
    corners_.assign(corners.begin(), corners.end());
    // Corner 0 is where the search started; the agent may have moved on since, so it heads
    // for the first turn from wherever it is.
    nextCorner_ = corners_.size() > 1 ? 1u : 0u;
    status_ = status;
    arrived_ = false;
    remainingDistance_ = 0.0f;
    if (nextCorner_ < corners_.size()) {
        remainingDistance_ = glm::length(Flat(corners_[nextCorner_]) - Flat(transform().position()));
        for (std::size_t k = nextCorner_; k + 1 < corners_.size(); ++k) {
            remainingDistance_ += glm::length(Flat(corners_[k + 1]) - Flat(corners_[k]));
        }
    }
    headwaySeconds_ = 0.0f;
    headwayFrom_ = remainingDistance_;
}

void NavAgent::CheckHeadway(float remaining, float deltaSeconds) {
    if (pending_ || world_ == nullptr) {
        headwaySeconds_ = 0.0f;
        headwayFrom_ = remaining;
        return;
    }
    headwaySeconds_ += deltaSeconds;
    if (headwaySeconds_ < HeadwaySeconds) return;
    const bool held = headwayFrom_ - remaining < MinHeadway * speed * headwaySeconds_;
    headwaySeconds_ = 0.0f;
    headwayFrom_ = remaining;
    if (!held) return;
    const float stopAt = std::max(stoppingDistance, 0.0f);
    if (remaining - stopAt <= HeadwayMargin) {
        // Held within reach of the end (others stand on it or crowd round it): close enough.
        arrived_ = true;
        currentSpeed_ = 0.0f;
        remainingDistance_ = std::min(remainingDistance_, stopAt);
        return;
    }
    // Held against something: a new way from here, to the same end (searched next step; the
    // old path serves meanwhile).
    pending_ = true;
    world_->Enqueue(*this);
}

glm::vec2 NavAgent::Move(const detail::NavGrid& grid, float deltaSeconds) {
    glm::vec2 p = Flat(transform().position());
    // NOTE: a position gone NaN or infinite (a bad Warp elsewhere, a division by zero) would
    // poison every neighbour through the crowd; start such an agent again from the middle.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = glm::vec2(0.0f);
    walkDirection_ = glm::vec2(0.0f);
    if (!grid.WalkableAt(p)) {
        // Put down off the area (or the area changed under it): onto the nearest walkable cell.
        int work = 0;
        const int cell = grid.NearestWalkable(p, detail::NavGrid::None, work);
        if (cell != detail::NavGrid::None) p = grid.CellCenter(cell);
    }
    stepStart_ = p;
    if (corners_.empty() || arrived_ || isStopped) {
        currentSpeed_ = 0.0f;
        return p;
    }

    // Path distance left from p: to the next corner, then corner to corner.
    auto remainingFrom = [this](glm::vec2 at) {
        if (nextCorner_ >= corners_.size()) return 0.0f;
        float sum = glm::length(Flat(corners_[nextCorner_]) - at);
        for (std::size_t k = nextCorner_; k + 1 < corners_.size(); ++k) {
            sum += glm::length(Flat(corners_[k + 1]) - Flat(corners_[k]));
        }
        return sum;
    };
    const float stopAt = std::max(stoppingDistance, 0.0f);
    float remaining = remainingFrom(p);
    const float toGo = remaining - stopAt;
    if (toGo > ArriveSlack) {
        // Brake on the curve that stops exactly at stopAt: v = sqrt(2 a d).
        const float braking = acceleration > 0.0f ? std::sqrt(2.0f * acceleration * toGo) : speed;
        const float wanted = std::max(std::min(speed, braking), 0.0f);
        currentSpeed_ = currentSpeed_ < wanted && acceleration > 0.0f
                            ? std::min(wanted, currentSpeed_ + acceleration * deltaSeconds)
                            : wanted;
        float step = std::min(currentSpeed_ * deltaSeconds, toGo);
        const glm::vec2 from = p;
        // Along the corners, so a long step turns at them instead of cutting across.
        while (step > 0.0f && nextCorner_ < corners_.size()) {
            const glm::vec2 corner = Flat(corners_[nextCorner_]);
            const glm::vec2 to = corner - p;
            const float distance = glm::length(to);
            if (distance > 1e-6f) walkDirection_ = to / distance;
            if (distance <= step) {
                p = corner;
                step -= distance;
                ++nextCorner_;
            } else {
                p += walkDirection_ * step;
                step = 0.0f;
            }
        }
        // Nudged off the path line, the way to the corner may clip a blocked cell: slide instead.
        if (!grid.WalkableAt(p)) {
            const glm::vec2 alongX{p.x, from.y}, alongZ{from.x, p.y};
            p = grid.WalkableAt(alongX) ? alongX : grid.WalkableAt(alongZ) ? alongZ
                                                                           : from;
        }
        remaining = remainingFrom(p);
    }
    if (remaining - stopAt <= ArriveSlack) {
        arrived_ = true;
        currentSpeed_ = 0.0f;
        remaining = std::min(remaining, stopAt);
    }
    remainingDistance_ = remaining;
    if (!arrived_) CheckHeadway(remaining, deltaSeconds);
    return p;
}

void NavAgent::JoinCrowd(glm::vec2 at, const NavAgent& stander, glm::vec2 standerAt, float reach) {
    // Agents sent to one spot cannot all stand on it. One still walking stops where it touches
    // another bound for about the same end and nearer to it: one already standing there, or one
    // still walking when both are that close to the end (else a ring of walkers pushes at the
    // middle for ever). The crowd grows outwards round whoever got there first.
    if (arrived_ || isStopped || corners_.empty() || stander.corners_.empty()) return;
    const glm::vec2 end = Flat(corners_.back());
    if (glm::length(Flat(stander.corners_.back()) - end) > reach) return;
    const float distance = glm::length(at - end);
    if (glm::length(standerAt - end) >= distance) return;
    if (!stander.arrived_ && distance > reach) return;
    arrived_ = true;
    currentSpeed_ = 0.0f;
    remainingDistance_ = std::min(remainingDistance_, std::max(stoppingDistance, 0.0f));
}

void NavAgent::Face(glm::vec2 direction, float deltaSeconds) {
    if (angularSpeed <= 0.0f || glm::dot(direction, direction) < 1e-8f) return;
    const glm::vec3 ahead = transform().forward();
    // Walking straight on, already facing the way: nothing to turn (most steps of most walks).
    const float across = ahead.x * direction.y - ahead.z * direction.x;
    const float along = ahead.x * direction.x + ahead.z * direction.y;
    if (along > 0.0f && std::abs(across) <= 1e-6f * along) return;
    const float target = std::atan2(direction.x, direction.y);
    float yaw = target;
    if (std::abs(ahead.x) + std::abs(ahead.z) > 1e-4f) {
        const float current = std::atan2(ahead.x, ahead.z);
        const float turn = std::remainder(target - current, 2.0f * glm::pi<float>());
        const float most = glm::radians(angularSpeed) * deltaSeconds;
        yaw = current + std::clamp(turn, -most, most);
    }
    transform().SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}
