#pragma once
// Navigation — where walkers may go, the way there, and walkers that follow it. One world per
// scene, reached by scene.navigation().
//
//   GameObject& ground = scene.CreateObject("Ground");            // its position is the centre
//   NavSurface& area = ground.AddComponent<NavSurface>();
//   area.size = {60, 80};                                          // x, z, world units
//   GameObject& shed = scene.CreateObject("Shed");
//   shed.transform().SetPosition({5, 0, 10});
//   shed.AddComponent<NavObstacle>().size = {4, 3, 6};             // a static box
//
//   NavAgent& walker = visitor.AddComponent<NavAgent>();
//   walker.speed = 2.5f;
//   walker.SetDestination({12, 0, 30});                            // searched in the next step
//   ...
//   if (!walker.pathPending() && walker.remainingDistance() <= walker.stoppingDistance) Arrived();
//
//   std::vector<glm::vec3> corners;                                // a query, answered at once
//   NavPathStatus status = scene.navigation().FindPath(from, to, corners);
//
// Contents, top to bottom:
//   NavPathStatus   Complete, Partial, Invalid
//   NavSurface      a walkable ground rectangle
//   NavObstacle     a static box cut out of the walkable area
//   NavAgent        a walker: destination, path, motion settings, state
//   NavWorld        the scene's service: settings, queries, the frame step
//
// The walkable area
//   - The union of the enabled NavSurface rectangles (on the xz plane, at their object's world
//     height), minus every enabled NavObstacle grown by the world's agentRadius. It is held as
//     one grid of square cells (the smallest cellSize of the surfaces, made coarser, with an
//     error in the log, past 2048 x 2048 cells); a cell is walkable when its centre is on a
//     surface and at least agentRadius away from every obstacle box. A walker's centre may go
//     right up to a surface's edge. The grid knows one radius, the world's: NavAgent::radius
//     only keeps agents apart.
//   - Walled-off islands smaller than minRegionArea (the gap between two boxes a little
//     wider than an agent, say) are left out, so nothing is ever put or sent where it could
//     not leave. Points to send a walker to come from SampleReachable / RandomReachablePoint.
//   - Obstacles block in plan view whatever their height, and take their object's world
//     position, rotation about y and scale. Surfaces take only their object's position.
//   - The grid is built on first use and kept. It is built again when a surface or obstacle is
//     enabled or disabled (added, removed, its object activated or deactivated), when the
//     agent radius changes, and after MarkDirty(). NOTE: surfaces and obstacles are static:
//     moving one, or changing its fields, is not noticed; call MarkDirty() after doing so.
//     After a rebuild, agents still on their way search again (walking the old path meanwhile).
//   - Paths keep the agent radius from obstacles to within half a cell (cell centres are what
//     the grid knows); choose the cell size with the narrowest gap in mind.
//
// Paths
//   - A path is a list of corners in world space, with y on the surface: the start, each turn,
//     the end. A straight walk has two.
//   - Complete: the end is the destination itself. Partial: the destination cannot be reached
//     (inside an obstacle, off every surface, or in a walled-off region) and the end is the
//     reachable cell centre nearest to it. Invalid: there is no walkable ground at all.
//   - A start off the walkable area counts from the nearest walkable cell centre.
//
// Agents (moved in frame step 3, before Update, by scene.time().deltaTime())
//   - SetDestination queues a search; pathPending() is true until it is answered, which is the
//     next step when searches are few. Searches share a node budget per frame
//     (SetSearchNodesPerFrame) and run one at a time, oldest request first; one that does not
//     finish stays pending and goes on next frame. Asked again meanwhile, the agent gets the
//     answer to the older request first, then the newer one is searched.
//     Until a new path arrives the agent keeps walking its old one.
//   - Each step an agent speeds up along its corners (acceleration), turns to face where it
//     walks (angularSpeed, about y only), brakes so as to stop at stoppingDistance from the end,
//     and keeps its height on the surface. isStopped holds it where it is, path kept.
//   - Arrival: the path is kept (hasPath() stays true), the agent stands still and
//     remainingDistance() <= stoppingDistance. It stays arrived, even when others nudge it,
//     until it gets a new destination.
//   - Agents keep apart: two closer than the sum of their radii are pushed apart, never into a
//     blocked cell. Two walking into each other head on are pushed to their own right as well,
//     so two on one line (a lane along a wall) get by instead of pressing on for ever. Several
//     sent to one spot: the first stands on it, and each later one stops
//     where it touches one nearer the spot that stands there (or is about to); it counts as
//     arrived (remainingDistance() reads at most stoppingDistance). An agent standing off the
//     walkable area is moved to the nearest walkable cell centre.
//   - Headway: an agent that, still well short of its end, gains less than a quarter of its
//     speed's worth of ground over half a second (pushed against a box by the crowd, or off
//     its path so that the way to the next corner is blocked) searches again from where it
//     stands, and so gets round what holds it.
//   - Disabling an agent, or deactivating its object, drops its path and any pending search;
//     set a destination again once it is back.
//
// Costs: the grid is built only on the events above, and with it the corners paths turn at
// and which of them see each other, so a search runs over a few dozen to a few hundred corners,
// not thousands of cells. Searches reuse buffers sized with the grid; agents keep apart through
// a spatial hash rebuilt in place each step. A steady frame
// does not allocate (a corner list grows only the first time a path is longer than any before).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Scene.h"

namespace detail {
class NavGrid;
class GridSearch;
class SpatialHash;
}  // namespace detail
class NavWorld;

// ---- NavPathStatus ----------------------------------------------------------------------------

enum class NavPathStatus : std::uint8_t {
    Complete,  // the path ends at the destination
    Partial,   // the destination is unreachable; the path ends at the nearest reachable point
    Invalid,   // no path: nothing searched yet, or no walkable ground
};

// ---- NavSurface -------------------------------------------------------------------------------

// A walkable ground rectangle centred on its object's world position, at its height. Static:
// call scene.navigation().MarkDirty() after moving it or changing its fields.
class NavSurface final : public Component {
public:
    glm::vec2 size{10.0f, 10.0f};  // extent along world x and z, world units
    float cellSize = 0.5f;         // grid cell edge, world units; smaller is finer and dearer

    void OnEnable() override;   // joins the walkable area (the grid is built again)
    void OnDisable() override;  // leaves it
};

// ---- NavObstacle ------------------------------------------------------------------------------

// A static box cut out of the walkable area, in its object's local space (position, rotation
// about y and scale follow the object). Call scene.navigation().MarkDirty() after moving it.
class NavObstacle final : public Component {
public:
    glm::vec3 center{0.0f};  // box centre, local units
    glm::vec3 size{1.0f};    // box extent, local units (y is not used)

    void OnEnable() override;   // cuts the box out (the grid is built again)
    void OnDisable() override;  // gives the ground back
};

// ---- NavAgent ---------------------------------------------------------------------------------

// A walker on the walkable area. Copies (template clones) take the settings, not the path.
class NavAgent final : public Component {
public:
    float speed = 3.5f;             // top speed, world units per second
    float acceleration = 8.0f;      // world units per second squared, speeding up and braking
    float angularSpeed = 360.0f;    // turning speed, degrees per second; 0 does not turn
    float stoppingDistance = 0.0f;  // stops this far (world units) short of the end
    float radius = 0.4f;            // body radius for keeping apart, world units
    bool isStopped = false;         // true holds the agent still; its path and searches go on

    NavAgent();                       // with room for a few corners, so early paths do not allocate
    NavAgent(const NavAgent& other);  // the settings only: a copy starts with no path

    // Asks for a path to worldPoint, whose y is not used (searched in a later step;
    // pathPending() until then). False, and nothing changes, when the agent is not active and
    // enabled or the scene has no walkable ground. NOTE: in Awake it is not enabled yet; ask
    // from Start on.
    bool SetDestination(glm::vec3 worldPoint);
    glm::vec3 destination() const { return destination_; }              // the last one accepted
    bool pathPending() const { return pending_; }                       // a search is queued or running
    NavPathStatus pathStatus() const { return status_; }                // of the current path
    bool hasPath() const { return !corners_.empty(); }                  // a path is held (arrived or not)
    const std::vector<glm::vec3>& corners() const { return corners_; }  // start, turns, end
    glm::vec3 velocity() const { return velocity_; }                    // world units per second, this step (y 0)
    // Path distance still to walk, world units; 0 without a path. On arrival <= stoppingDistance.
    float remainingDistance() const { return remainingDistance_; }
    void ResetPath();  // drops the path and any pending search; stands still
    // Moves the agent at once to the walkable point nearest worldPoint, dropping its path and
    // any pending search. False (and the object is placed at worldPoint) without walkable ground.
    bool Warp(glm::vec3 worldPoint);

    void OnEnable() override;   // joins the world's agents
    void OnDisable() override;  // leaves them: path and pending search dropped

private:
    friend class NavWorld;
    void ClearPath();
    void AssignPath(const std::vector<glm::vec3>& corners, NavPathStatus status);
    glm::vec2 Move(const detail::NavGrid& grid, float deltaSeconds);  // one step along the path: new xz
    void Face(glm::vec2 direction, float deltaSeconds);               // turns towards direction (xz)
    void CheckHeadway(float remaining, float deltaSeconds);           // searches again when held up
    // Stops here, counted as arrived, when touching stander bound for about the same end and nearer it.
    void JoinCrowd(glm::vec2 at, const NavAgent& stander, glm::vec2 standerAt, float reach);

    NavWorld* world_ = nullptr;  // set while registered
    std::uint32_t index_ = 0;    // slot in the world's agent list
    bool hasJoined_ = false;     // counted in the world's room for agents
    std::uint32_t request_ = 0;  // counts SetDestination calls: a newer one re-searches
    glm::vec3 destination_{0.0f};
    std::vector<glm::vec3> corners_;
    std::uint32_t nextCorner_ = 0;  // the corner being walked to
    glm::vec3 velocity_{0.0f};
    float currentSpeed_ = 0.0f;  // along the path, world units per second
    float remainingDistance_ = 0.0f;
    glm::vec2 stepStart_{0.0f};      // xz at the start of this step (for velocity)
    glm::vec2 walkDirection_{0.0f};  // unit xz direction walked this step, or zero
    float headwaySeconds_ = 0.0f;    // how long the current headway check has run
    float headwayFrom_ = 0.0f;       // remaining distance when it began
    NavPathStatus status_ = NavPathStatus::Invalid;
    bool pending_ = false;
    bool queued_ = false;
    bool arrived_ = false;
};

// ---- NavWorld ---------------------------------------------------------------------------------

// The scene's walkable area, its searches and its agents.
class NavWorld final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Navigation;  // its place in each phase (Scene.h)
    explicit NavWorld(Scene& scene);                             // made by the scene on first use of scene.navigation()
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Settings.
    float agentRadius() const { return agentRadius_; }                // clearance from obstacles, world units
    void SetAgentRadius(float radiusWorldUnits);                      // 0.4 by default; builds the grid again
    int searchNodesPerFrame() const { return searchNodesPerFrame_; }  // shared by all agents
    void SetSearchNodesPerFrame(int nodes);                           // at least 1; 2048 by default
    // Walled-off ground smaller than this is no ground at all (world units squared), unless
    // nothing bigger exists: a walker could never leave it. 2 by default; builds the grid again.
    float minRegionArea() const { return minRegionArea_; }
    void SetMinRegionArea(float areaWorldUnits);

    // The walkable area.
    void MarkDirty();                       // builds the grid again at next use
    bool IsWalkable(glm::vec3 worldPoint);  // in a walkable cell
    // The walkable point nearest worldPoint (itself when walkable, else the nearest walkable
    // cell centre), with y on the surface. False when there is no walkable ground.
    bool SamplePosition(glm::vec3 worldPoint, glm::vec3& nearest);
    // The same among the points a walker standing at `from` can reach (a `from` off the area
    // counts from its nearest walkable cell): where to send it, never behind a wall.
    bool SampleReachable(glm::vec3 from, glm::vec3 worldPoint, glm::vec3& nearest);
    // A random walkable point that a walker at `from` can reach, every reachable cell about
    // equally likely; y on the surface. False when there is no walkable ground.
    bool RandomReachablePoint(glm::vec3 from, Random& random, glm::vec3& point);
    // Searches at once, whatever the budget: corners as an agent would get them (cleared
    // first). Invalid (no walkable ground, or a point not finite) leaves corners empty.
    NavPathStatus FindPath(glm::vec3 fromWorld, glm::vec3 toWorld, std::vector<glm::vec3>& corners);

    // What is going on (tools and tests).
    int buildCount() const { return buildCount_; }                       // times the grid has been built
    int agentCount() const { return static_cast<int>(agents_.size()); }  // enabled agents
    // Agents whose search is queued or running.
    int pendingSearchCount() const { return static_cast<int>(queue_.size() - queueHead_); }

    void Step(FramePhase phase) override;  // the scene: searches and moves in FramePhase::Physics

private:
    friend class NavAgent;
    friend class NavSurface;
    friend class NavObstacle;
    void AddSurface(NavSurface& surface);
    void RemoveSurface(NavSurface& surface);
    void AddObstacle(NavObstacle& obstacle);
    void RemoveObstacle(NavObstacle& obstacle);
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    void Enqueue(NavAgent& agent);
    void Dequeue(NavAgent& agent);

    const detail::NavGrid& Grid();  // built if out of date
    void Build();
    void RunSearches();
    void MoveAgents(float deltaSeconds);
    void SeparateAgents();

    Scene* scene_;
    float agentRadius_ = 0.4f;
    int searchNodesPerFrame_ = 2048;
    float minRegionArea_ = 2.0f;
    std::uint64_t version_ = 1;       // bumped by every change to the walkable area
    std::uint64_t builtVersion_ = 0;  // the version the grid was built from
    int buildCount_ = 0;
    std::vector<NavSurface*> surfaces_;
    std::vector<NavObstacle*> obstacles_;
    std::vector<NavAgent*> agents_;
    std::size_t agentsEverJoined_ = 0;  // agents_ keeps room for all of them
    std::vector<NavAgent*> queue_;      // agents waiting for a search, oldest from queueHead_
    std::size_t queueHead_ = 0;
    std::unique_ptr<detail::NavGrid> grid_;
    std::unique_ptr<detail::GridSearch> agentSearch_;  // the one search agents take turns on
    std::unique_ptr<detail::GridSearch> querySearch_;  // FindPath's, so it never disturbs theirs
    NavAgent* searching_ = nullptr;                    // whose search agentSearch_ holds
    std::uint32_t searchingRequest_ = 0;               // the agent's request it answers
    std::unique_ptr<detail::SpatialHash> crowd_;
    std::vector<glm::vec3> scratchCorners_;
    std::vector<glm::vec2> positions_;  // agents' xz this step, by agent index
    std::vector<glm::vec2> pushes_;     // keeping apart, by agent index
    std::vector<float> radii_;          // agents' radii this step, by agent index
};
