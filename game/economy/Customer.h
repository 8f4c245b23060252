#pragma once
// Customer — a visitor that walks to free viewing points, cheers, pays one bill at each, and
// after its third payment walks out and goes back to the manager's pool.
//
//   customerObject.SetActive(true);   // from the pool: 4 frame ends later it picks a point
//
// Life: pooled (off) → waiting (4 frame ends) → walking to a point → standing (the point's
// visit) → Release(): pay, then the next point or the exit → off at the exit.
//
// The hand-over. The point ends its visit by queueing the release (QueueRelease) and returning;
// the release itself runs at the end of the same frame in a sequence of the customer's own. So
// no call chain comes back into its caller: the release asks the manager for the next point and
// frees the old one, whose visit has already ended, from outside any of that point's steps.
// Releases queued in one frame run in the order the points queued them.
//
// Held up on the way (someone coming the other way in a narrow lane, or someone standing on a
// turn of its path): after SidestepAfterSeconds without headway the customer steps aside to its
// right and a little on for a moment, as people do, and then walks on from there by a fresh
// path. When its right is blocked it waits where it stands instead, so the other one, stepping
// to its own right, gets by. The give-up clock below keeps running through the step.
//
// Unreachable places. A customer never stays stuck for ever:
//   - a point whose path ends (partial path) farther than ArrivalDistance from it for
//     CutOffSeconds, or one it makes no headway to for StuckSeconds, is given up: the point is
//     freed for others, nothing is paid, and the customer walks out;
//   - a point that moves after the claim (a new shop's, growing into place) is walked to where
//     it stands now; the short wait before a cut-off lets such a point settle;
//   - a walk out that makes no headway for StuckSeconds ends where it is: the customer is
//     switched off into the pool. An exit it can only nearly reach counts as reached.
//
// Scene data (on the template): a NavAgent, an Animator with "isMoving" and every point's
// animName.
#include <vector>

#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"

class Animator;
class MoneySpawner;
class NavAgent;
class Point;

class Customer : public Component {
public:
    static constexpr float ArrivalDistance = 0.5f;       // path left below this counts as there
    static constexpr float StuckSeconds = 5.0f;          // no headway this long: give up the walk
    static constexpr float HeadwayDistance = 0.1f;       // what counts as headway
    static constexpr float CheerVolume = 0.8f;           // many cheer: each a little under the other sounds
    static constexpr float CutOffSeconds = 0.5f;         // a partial path this long: the point is out of reach
    static constexpr float RetargetDistance = 0.25f;     // the point moved this far: walk to where it is now
    static constexpr float SidestepAfterSeconds = 1.0f;  // no headway this long: step aside
    static constexpr float SidestepDistance = 1.0f;      // how far to the right
    static constexpr float SidestepOnShare = 0.8f;       // ...and this share of it on, past whoever is in the way
    static constexpr float SidestepSeconds = 1.2f;       // the step (or the wait) lasts at most this
    static constexpr int LateFrames = 4;                 // frame ends before the first pick
    static constexpr int PaymentsPerVisit = 3;           // payments before a first-time customer leaves
    static constexpr int RefusedRevisits = 3;            // visited stacks refused in a row before one is taken
    static constexpr float EmoteScale = 3.0f;

    Ref<NavAgent> agent;                              // fetched on every enable
    Ref<Animator> anim;                               // fetched on every enable
    std::vector<Ref<MoneySpawner>> interactedPoints;  // stacks visited, each once, never reset
    int interactionCount = 0;                         // payments made, never reset
    int pointTries = 0;                               // visited picks refused in this search
    Ref<Point> moveTarget;
    bool isMovingToPoint = false;
    bool isArrivedToPoint = false;
    bool isExiting = false;
    bool isSidestepping() const { return sidestepSeconds_ > 0.0f; }

    void GetPoint();                   // picks and claims the next point, or leaves
    void GetMoveTarget(Point& point);  // claims point and walks to it
    void Exit();                       // walks to the exit
    void Release();                    // pays at moveTarget and moves on
    void QueueRelease();               // Release at the end of this frame (the point's hand-over)
    Sequence GetPointLate();

    bool HasVisited(const MoneySpawner* stack) const;

    void OnEnable() override;
    void OnDisable() override;  // frees a claimed point: a customer switched off holds nothing
    void Update() override;

private:
    void WalkTo(glm::vec3 destination);
    bool MadeNoHeadway(float remaining);  // the give-up clock; starts a sidestep on the way
    void StartSidestep(NavAgent& walker);
    bool Sidestep(NavAgent& walker);  // one frame of a sidestep: true when the walk is to be given up
    void GiveUpPoint();
    Sequence ReleaseAtEndOfFrame();
    glm::vec3 walkTarget_{0.0f};  // where this walk goes: the point or the exit
    float bestRemaining_ = -1.0f;
    float stuckSeconds_ = 0.0f;     // without headway, for giving up
    float sinceSidestep_ = 0.0f;    // without headway since the walk began or the last sidestep
    float sidestepSeconds_ = 0.0f;  // left of the sidestep under way; 0 when none
    float cutOffSeconds_ = 0.0f;    // the path to the point has ended short of it this long
};
