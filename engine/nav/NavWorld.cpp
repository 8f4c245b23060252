#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/detail/GridSearch.h"
#include "engine/nav/detail/NavGrid.h"
#include "engine/nav/detail/SpatialHash.h"

NavWorld& Scene::navigation() { return Service<NavWorld>(); }

namespace {

// Ring searches and sight lines touch cells far more cheaply than A* expands a node (eight
// neighbours and a heap); this many cells are charged to the budget as one node.
constexpr int CellsPerNode = 8;

glm::vec2 Flat(glm::vec3 p) { return {p.x, p.z}; }

// The end of a move from `from` towards `to` that stays on walkable ground: the whole move,
// else its x or z part alone (sliding along a wall), else none.
glm::vec2 Slide(const detail::NavGrid& grid, glm::vec2 from, glm::vec2 to) {
    if (grid.WalkableAt(to)) return to;
    const glm::vec2 alongX{to.x, from.y};
    const glm::vec2 alongZ{from.x, to.y};
    const bool xFirst = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    if (grid.WalkableAt(xFirst ? alongX : alongZ)) return xFirst ? alongX : alongZ;
    if (grid.WalkableAt(xFirst ? alongZ : alongX)) return xFirst ? alongZ : alongX;
    return from;
}

}  // namespace

NavWorld::NavWorld(Scene& scene)
    : scene_(&scene),
      grid_(std::make_unique<detail::NavGrid>()),
      agentSearch_(std::make_unique<detail::GridSearch>()),
      querySearch_(std::make_unique<detail::GridSearch>()),
      crowd_(std::make_unique<detail::SpatialHash>()) {
    scratchCorners_.reserve(64);
}

NavWorld::~NavWorld() {
    // The scene disables every component before its services go, so this is only a safety net.
    for (NavAgent* agent : agents_) agent->world_ = nullptr;
}

// ---- settings ----

void NavWorld::SetAgentRadius(float radiusWorldUnits) {
    assert(radiusWorldUnits >= 0.0f && "a radius is never negative");
    const float radius = std::max(radiusWorldUnits, 0.0f);
    if (radius == agentRadius_) return;
    agentRadius_ = radius;
    MarkDirty();
}

void NavWorld::SetSearchNodesPerFrame(int nodes) { searchNodesPerFrame_ = std::max(nodes, 1); }

void NavWorld::SetMinRegionArea(float areaWorldUnits) {
    const float area = std::max(areaWorldUnits, 0.0f);
    if (area == minRegionArea_) return;
    minRegionArea_ = area;
    MarkDirty();
}

void NavWorld::MarkDirty() { ++version_; }

// ---- members ----

void NavWorld::AddSurface(NavSurface& surface) {
    surfaces_.push_back(&surface);
    MarkDirty();
}

void NavWorld::RemoveSurface(NavSurface& surface) {
    auto it = std::find(surfaces_.begin(), surfaces_.end(), &surface);
    if (it == surfaces_.end()) return;
    surfaces_.erase(it);
    MarkDirty();
}

void NavWorld::AddObstacle(NavObstacle& obstacle) {
    obstacles_.push_back(&obstacle);
    MarkDirty();
}

void NavWorld::RemoveObstacle(NavObstacle& obstacle) {
    auto it = std::find(obstacles_.begin(), obstacles_.end(), &obstacle);
    if (it == obstacles_.end()) return;
    obstacles_.erase(it);
    MarkDirty();
}

void NavWorld::AddAgent(NavAgent& agent) {
    assert(agent.world_ == nullptr && "an agent joins once");
    agent.world_ = this;
    agent.index_ = static_cast<std::uint32_t>(agents_.size());
    // Room for every agent that has ever joined, so a pooled crowd switching its agents on and
    // off grows nothing in play: only a new agent makes room.
    if (!agent.hasJoined_) {
        agent.hasJoined_ = true;
        ++agentsEverJoined_;
        if (agents_.capacity() < agentsEverJoined_) {
            agents_.reserve(std::max(agentsEverJoined_, 2 * agents_.capacity()));
            crowd_->Reserve(agents_.capacity());
        }
    }
    agents_.push_back(&agent);
    // Each agent waits in the queue at most once; within one step those served stay in front of
    // the head until it ends, and each may join again once. So twice the agents never allocates.
    if (queue_.capacity() < 2 * agents_.capacity()) queue_.reserve(2 * agents_.capacity());
    if (positions_.size() < agents_.capacity()) {
        positions_.resize(agents_.capacity());
        pushes_.resize(agents_.capacity());
        radii_.resize(agents_.capacity());
    }
}

void NavWorld::RemoveAgent(NavAgent& agent) {
    assert(agent.world_ == this && agents_[agent.index_] == &agent);
    Dequeue(agent);
    NavAgent* last = agents_.back();
    agents_[agent.index_] = last;
    last->index_ = agent.index_;
    agents_.pop_back();
    agent.world_ = nullptr;
}

void NavWorld::Enqueue(NavAgent& agent) {
    if (agent.queued_) return;
    agent.queued_ = true;
    queue_.push_back(&agent);
}

void NavWorld::Dequeue(NavAgent& agent) {
    if (searching_ == &agent) {
        agentSearch_->Cancel();
        searching_ = nullptr;
    }
    if (!agent.queued_) return;
    agent.queued_ = false;
    auto it = std::find(queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_), queue_.end(), &agent);
    assert(it != queue_.end());
    if (it != queue_.end()) queue_.erase(it);
}

// ---- the grid ----

const detail::NavGrid& NavWorld::Grid() {
    if (builtVersion_ != version_) Build();
    return *grid_;
}

void NavWorld::Build() {
    std::vector<detail::SurfaceShape> surfaces;
    surfaces.reserve(surfaces_.size());
    float finest = std::numeric_limits<float>::max();
    for (const NavSurface* surface : surfaces_) {
        const glm::vec3 p = surface->transform().position();
        detail::SurfaceShape& s = surfaces.emplace_back();
        s.center = Flat(p);
        s.halfSize = glm::max(surface->size, glm::vec2(0.0f)) * 0.5f;
        s.height = p.y;
        s.cellSize = surface->cellSize;
        finest = std::min(finest, surface->cellSize);
    }
    std::vector<detail::ObstacleShape> obstacles;
    obstacles.reserve(obstacles_.size());
    for (const NavObstacle* obstacle : obstacles_) {
        const Transform& t = obstacle->transform();
        const glm::quat rotation = t.rotation();
        // Only the turn about y counts: the box is seen from above.
        const glm::vec3 ahead = rotation * glm::vec3(0, 0, 1);
        const glm::vec3 side = rotation * glm::vec3(1, 0, 0);
        const float yaw = std::abs(ahead.x) + std::abs(ahead.z) > 1e-4f ? std::atan2(ahead.x, ahead.z)
                                                                        : std::atan2(-side.z, side.x);
        const float c = std::cos(yaw), s = std::sin(yaw);
        const glm::vec3 scale = t.lossyScale();
        const glm::vec3 offset = obstacle->center * scale;
        detail::ObstacleShape& box = obstacles.emplace_back();
        box.axisX = {c, -s};
        box.axisZ = {s, c};
        box.center = Flat(t.position()) + offset.x * box.axisX + offset.z * box.axisZ;
        box.halfSize = glm::abs(glm::vec2(obstacle->size.x * scale.x, obstacle->size.z * scale.z)) * 0.5f;
    }
    grid_->Build(surfaces, obstacles, agentRadius_, minRegionArea_);
    builtVersion_ = version_;
    ++buildCount_;
    if (!surfaces.empty() && grid_->cellSize() > std::max(finest, 0.05f) * 1.001f) {
        scene_->log().Error("NavWorld: the walkable area is too large for its cell size; cells of " +
                            std::to_string(grid_->cellSize()) + " used");
    }

    // A search under way read the old grid; paths found on it may cross what is new. Agents
    // still on their way search again (they keep walking the old path until then).
    agentSearch_->Cancel();
    searching_ = nullptr;
    for (NavAgent* agent : agents_) {
        if (agent->pending_ || (agent->hasPath() && !agent->arrived_)) {
            agent->pending_ = true;
            Enqueue(*agent);
        }
    }
}

// ---- queries ----

bool NavWorld::IsWalkable(glm::vec3 worldPoint) { return Grid().WalkableAt(Flat(worldPoint)); }

bool NavWorld::SamplePosition(glm::vec3 worldPoint, glm::vec3& nearest) {
    const detail::NavGrid& grid = Grid();
    glm::vec2 p = Flat(worldPoint);
    if (!grid.WalkableAt(p)) {
        int work = 0;
        const int cell = grid.NearestWalkable(p, detail::NavGrid::None, work);
        if (cell == detail::NavGrid::None) return false;
        p = grid.CellCenter(cell);
    }
    nearest = {p.x, grid.HeightAt(p), p.y};
    return true;
}

namespace {
// The region a walker at `from` stands in (from its nearest walkable cell when off the area).
int RegionOf(const detail::NavGrid& grid, glm::vec2 from) {
    int cell = grid.CellAt(from);
    if (cell == detail::NavGrid::None || !grid.Walkable(cell)) {
        int work = 0;
        cell = grid.NearestWalkable(from, detail::NavGrid::None, work);
    }
    return cell == detail::NavGrid::None ? detail::NavGrid::None : grid.Region(cell);
}
}  // namespace

bool NavWorld::SampleReachable(glm::vec3 from, glm::vec3 worldPoint, glm::vec3& nearest) {
    const detail::NavGrid& grid = Grid();
    const int region = RegionOf(grid, Flat(from));
    if (region == detail::NavGrid::None) return false;
    glm::vec2 p = Flat(worldPoint);
    const int cell = grid.CellAt(p);
    if (cell == detail::NavGrid::None || !grid.Walkable(cell) || grid.Region(cell) != region) {
        int work = 0;
        const int found = grid.NearestWalkable(p, region, work);
        if (found == detail::NavGrid::None) return false;
        p = grid.CellCenter(found);
    }
    nearest = {p.x, grid.HeightAt(p), p.y};
    return true;
}

bool NavWorld::RandomReachablePoint(glm::vec3 from, Random& random, glm::vec3& point) {
    const detail::NavGrid& grid = Grid();
    const int region = RegionOf(grid, Flat(from));
    if (region == detail::NavGrid::None) return false;
    // Cells drawn at random until one is in the region: each reachable cell equally likely.
    // A region that fills little of the grid may need more draws than this; then the nearest
    // reachable cell to a random spot will do.
    constexpr int Draws = 64;
    int cell = detail::NavGrid::None;
    for (int i = 0; i < Draws && cell == detail::NavGrid::None; ++i) {
        const int c = random.Range(0, grid.cellCount());
        if (grid.Walkable(c) && grid.Region(c) == region) cell = c;
    }
    if (cell == detail::NavGrid::None) {
        const int c = random.Range(0, grid.cellCount());
        int work = 0;
        cell = grid.NearestWalkable(grid.CellCenter(c), region, work);
        if (cell == detail::NavGrid::None) return false;
    }
    const glm::vec2 p = grid.CellCenter(cell);
    point = {p.x, grid.Height(cell), p.y};
    return true;
}

NavPathStatus NavWorld::FindPath(glm::vec3 fromWorld, glm::vec3 toWorld, std::vector<glm::vec3>& corners) {
    corners.clear();
    const detail::NavGrid& grid = Grid();
    int work = 0;
    if (!querySearch_->Begin(grid, Flat(fromWorld), Flat(toWorld), work)) return NavPathStatus::Invalid;
    int budget = std::numeric_limits<int>::max();
    const bool done = querySearch_->Run(grid, budget);
    assert(done && "an unlimited search always ends");
    (void)done;
    querySearch_->Corners(grid, corners, work);
    return querySearch_->status();
}

// ---- the frame ----

void NavWorld::Step(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    if (agents_.empty()) return;  // a scene without walkers never pays for a grid
    Grid();
    RunSearches();
    const float deltaSeconds = scene_->time().deltaTime();
    if (deltaSeconds > 0.0f) MoveAgents(deltaSeconds);
}

void NavWorld::RunSearches() {
    const detail::NavGrid& grid = Grid();
    int budget = searchNodesPerFrame_;
    while (budget > 0 && queueHead_ < queue_.size()) {
        NavAgent& agent = *queue_[queueHead_];
        int work = 0;
        if (searching_ != &agent) {
            searching_ = &agent;
            searchingRequest_ = agent.request_;
            const glm::vec2 from = Flat(agent.transform().position());
            if (!agentSearch_->Begin(grid, from, Flat(agent.destination_), work)) {
                // No walkable ground left (the grid was built again meanwhile).
                ++queueHead_;
                agent.queued_ = false;
                searching_ = nullptr;
                agent.ClearPath();
                continue;
            }
        }
        const bool done = agentSearch_->Run(grid, budget);
        if (done) agentSearch_->Corners(grid, scratchCorners_, work);
        // At least one node a search, so a crowd of short straight walks is bounded too.
        budget -= std::max(1, work / CellsPerNode);
        if (!done) break;  // the budget ran out: the same search goes on next frame

        ++queueHead_;
        agent.queued_ = false;
        searching_ = nullptr;
        agent.AssignPath(scratchCorners_, agentSearch_->status());
        // Asked again while this one ran: this path serves until the newer one is found.
        agent.pending_ = agent.request_ != searchingRequest_;
        if (agent.pending_) Enqueue(agent);
    }
    // Drop the served ones: a few pointers moved, and the room reserved above always holds.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_));
    queueHead_ = 0;
}

void NavWorld::MoveAgents(float deltaSeconds) {
    const detail::NavGrid& grid = *grid_;
    const std::size_t count = agents_.size();
    for (std::size_t i = 0; i < count; ++i) positions_[i] = agents_[i]->Move(grid, deltaSeconds);
    SeparateAgents();
    for (std::size_t i = 0; i < count; ++i) {
        NavAgent& agent = *agents_[i];
        const glm::vec2 p = positions_[i];
        agent.transform().SetPosition({p.x, grid.HeightAt(p), p.y});
        const glm::vec2 v = (p - agent.stepStart_) / deltaSeconds;
        agent.velocity_ = {v.x, 0.0f, v.y};
        agent.Face(agent.walkDirection_, deltaSeconds);
    }
}

void NavWorld::SeparateAgents() {
    const detail::NavGrid& grid = *grid_;
    const std::size_t count = agents_.size();
    if (count < 2) return;
    float widest = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        radii_[i] = std::max(agents_[i]->radius, 0.0f);
        widest = std::max(widest, radii_[i]);
        pushes_[i] = glm::vec2(0.0f);
    }
    if (widest <= 0.0f) return;
    // Cells as wide as the widest pair's reach: every touching pair is in neighbouring cells.
    crowd_->Build(positions_, count, 2.0f * widest);
    crowd_->ForPairs([&](std::uint32_t i, std::uint32_t j) {
        const float reach = radii_[i] + radii_[j];
        const glm::vec2 d = positions_[i] - positions_[j];
        const float d2 = glm::dot(d, d);
        if (d2 >= reach * reach) return;
        const float distance = std::sqrt(d2);
        glm::vec2 away;
        if (distance > 1e-5f) {
            away = d / distance;
        } else {
            // Standing on the same spot: any fixed way apart will do, but not the same one
            // for every pair.
            const float angle = 2.39996323f * static_cast<float>(i + j);
            away = {std::cos(angle), std::sin(angle)};
        }
        agents_[i]->JoinCrowd(positions_[i], *agents_[j], positions_[j], reach);
        agents_[j]->JoinCrowd(positions_[j], *agents_[i], positions_[i], reach);
        const glm::vec2 half = away * (0.5f * (reach - distance));
        pushes_[i] += half;
        pushes_[j] -= half;
        // Walkers meeting head on both give way to their right, as people do: pushed apart
        // only along the line between them, two on one line (a lane along a wall, where paths
        // run cell centre to cell centre) would press on each other for ever.
        const glm::vec2 wi = agents_[i]->walkDirection_;
        const glm::vec2 wj = agents_[j]->walkDirection_;
        if (glm::dot(wi, wj) < -0.5f && glm::dot(wi, d) < 0.0f && glm::dot(wj, d) > 0.0f) {
            const float give = 0.5f * (reach - distance);
            pushes_[i] += glm::vec2(wi.y, -wi.x) * give;
            pushes_[j] += glm::vec2(wj.y, -wj.x) * give;
        }
    });
    for (std::size_t i = 0; i < count; ++i) {
        glm::vec2 push = pushes_[i];
        const float length = glm::length(push);
        if (length <= 0.0f) continue;
        // A crowd piling in on one agent moves it a radius at most per step, not across a wall.
        const float most = std::max(radii_[i], 0.01f);
        if (length > most) push *= most / length;
        positions_[i] = Slide(grid, positions_[i], positions_[i] + push);
    }
}
