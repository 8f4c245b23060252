/*
 * Runs a customer's round: claim a point, walk to it, stand there with the point's animation,
 * leave a bill when released, then choose another point or walk to the exit and switch off. Update
 * handles the walking and arrival, while Release, queued from outside, moves the round on. The
 * flags isMovingToPoint, isArrivedToPoint and isExiting decide which branch of Update runs, and
 * moveTarget holds the claimed point. Every walk starts through WalkTo, which resets the timers
 * that detect a blocked customer; one that stays blocked gives up its point, or switches off if it
 * was already leaving.
 */
#include "game/economy/Customer.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/nav/Navigation.h"
#include "game/economy/CustomerManager.h"
#include "game/economy/ExtensionMethods.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/Point.h"
#include "game/shell/ParticleManager.h"
#include "game/shell/SoundManager.h"

namespace {
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};

// Height is ignored, so a point set above or below the walkable surface can still count as
// reached.
float FlatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The way the path runs where the walker is (x, z): along its segment nearest to `at`.
glm::vec2 PathDirection(const std::vector<glm::vec3>& corners, glm::vec3 at) {
    const glm::vec2 p(at.x, at.z);
    // Stays zero when the path has no segment of usable length; StartSidestep tests for that.
    glm::vec2 best(0.0f);
    float bestDistance = 1e30f;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const glm::vec2 a(corners[i].x, corners[i].z);
        const glm::vec2 ab = glm::vec2(corners[i + 1].x, corners[i + 1].z) - a;
        const float length2 = glm::dot(ab, ab);
        // Repeated corners give a segment of no length, which would divide by zero below.
        if (length2 < 1e-8f) continue;
        // Clamping keeps the nearest spot on the segment: from (0,0) to (4,0), a walker at (6,1)
        // gets t = 1.5, cut to 1, and is measured from the end (4,0).
        const float t = glm::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f);
        const float distance = glm::length(p - (a + ab * t));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = ab / std::sqrt(length2);
        }
    }
    return best;
}
}  // namespace

void Customer::OnEnable() {
    agent = gameObject().GetComponent<NavAgent>();
    anim = gameObject().GetComponent<Animator>();
    scene().sequences().Start(*this, GetPointLate());
}

// Covers being switched off in the middle of a visit: the claim must be given back, or the point
// would stay taken by a customer that is gone.
void Customer::OnDisable() {
    isExiting = false;
    isMovingToPoint = false;
    isArrivedToPoint = false;
    if (Point* point = moveTarget.Get()) {
        moveTarget = nullptr;
        if (anim) anim->SetBool(point->animName, false);
        // Released only if the point still names this customer, so another customer's claim is
        // left alone.
        if (point->customer == this) point->ReleaseCustomer();
    }
}

Sequence Customer::GetPointLate() {
    for (int i = 0; i < LateFrames; ++i) co_await wait::endOfFrame();
    GetPoint();
}

bool Customer::HasVisited(const MoneySpawner* stack) const {
    for (const Ref<MoneySpawner>& visited : interactedPoints) {
        if (visited.Get() == stack) return true;
    }
    return false;
}

// Asks until a point is accepted or none is offered, which sends the customer to the exit. A point
// with an already visited stack is refused at most RefusedRevisits times in a row and then taken,
// so the loop ends even when every stack has been visited. Points without a stack all count as the
// same one.
void Customer::GetPoint() {
    CustomerManager* manager = CustomerManager::instance;
    for (;;) {
        Point* point = manager != nullptr ? manager->GetCustomerPoint() : nullptr;
        if (point == nullptr) {
            Exit();
            return;
        }
        MoneySpawner* stack = point->moneySpawner.Get();
        if (HasVisited(stack) && pointTries < RefusedRevisits) {
            ++pointTries;  // each ask draws a new random start, so the same point can come back
            continue;
        }
        pointTries = 0;
        // Only a membership test reads the list, so a stack is kept once: a customer reused for
        // hours keeps a list no longer than the number of stacks.
        if (!HasVisited(stack)) interactedPoints.emplace_back(stack);
        GetMoveTarget(*point);
        isMovingToPoint = true;
        return;
    }
}

// The claim is made before the walk begins, so the point is held for the whole way there.
void Customer::GetMoveTarget(Point& point) {
    moveTarget = &point;
    point.SetCustomer(*this);
    if (CustomerManager* manager = CustomerManager::instance) ++manager->claimCount;
    WalkTo(point.transform().position());
    isMovingToPoint = true;
}

void Customer::Exit() {
    CustomerManager* manager = CustomerManager::instance;
    GameObject* exitPoint = manager != nullptr ? manager->exitPoint.Get() : nullptr;
    if (exitPoint == nullptr) {
        gameObject().SetActive(false);  // nowhere to walk to: back to the pool at once
        return;
    }
    WalkTo(exitPoint->transform().position());
    isExiting = true;
}

void Customer::WalkTo(glm::vec3 destination) {
    walkTarget_ = destination;
    // Negative means no distance has been read on this walk yet, so the first valid reading counts
    // as headway.
    bestRemaining_ = -1.0f;
    stuckSeconds_ = 0.0f;
    sinceSidestep_ = 0.0f;
    sidestepSeconds_ = 0.0f;
    cutOffSeconds_ = 0.0f;
    if (NavAgent* walker = agent.Get()) {
        walker->isStopped = false;
        walker->SetDestination(destination);
    }
}

void Customer::QueueRelease() { scene().sequences().Start(*this, ReleaseAtEndOfFrame()); }

Sequence Customer::ReleaseAtEndOfFrame() {
    co_await wait::endOfFrame();
    Release();
}

// Does nothing without a claimed point, as when the customer gave up before the frame ended.
void Customer::Release() {
    Point* point = moveTarget.Get();
    if (point == nullptr) return;
    const glm::vec3 p = transform().position();
    if (ParticleManager* emotes = ParticleManager::instance) {
        emotes->PlayParticle(p + 2.0f * Up, gameObject(), scene().random().Range(0, 6), EmoteScale);
    }
    if (anim) anim->SetBool(point->animName, false);
    // A point is configured with its stack; one left without gets the visit but no bill.
    if (MoneySpawner* stack = point->moneySpawner.Get()) stack->SpawnMoney(p + Up);
    isArrivedToPoint = false;
    isMovingToPoint = false;
    // Must come before the next choice: GetPoint stores the new target here, and clearing it
    // afterwards would lose that claim. The old point lives on in the local pointer.
    moveTarget = nullptr;
    ++interactionCount;
    if (interactionCount >= PaymentsPerVisit) {
        Exit();
    } else {
        GetPoint();
    }
    // Freed only now: during the new choice the old point is still claimed, so it is not picked.
    point->ReleaseCustomer();
}

// True only once StuckSeconds have passed without real headway; false also covers the time before
// that. Progress is measured against the best distance so far, so pacing back and forth does not
// count. If HeadwayDistance were 0.2 and the best 5.0, a reading of 4.9 would change nothing and
// 4.7 would restart the timers. A negative reading counts as no headway.
bool Customer::MadeNoHeadway(float remaining) {
    if (remaining >= 0.0f && (bestRemaining_ < 0.0f || remaining < bestRemaining_ - HeadwayDistance)) {
        bestRemaining_ = remaining;
        stuckSeconds_ = 0.0f;
        sinceSidestep_ = 0.0f;
        return false;
    }
    const float dt = scene().time().deltaTime();
    stuckSeconds_ += dt;
    sinceSidestep_ += dt;
    if (stuckSeconds_ >= StuckSeconds) return true;
    // Restarting only sinceSidestep_ allows several sidesteps in one blockage, while stuckSeconds_
    // keeps running towards giving up.
    if (sinceSidestep_ >= SidestepAfterSeconds) {
        if (NavAgent* walker = agent.Get()) StartSidestep(*walker);
    }
    return false;
}

void Customer::StartSidestep(NavAgent& walker) {
    sidestepSeconds_ = SidestepSeconds;
    sinceSidestep_ = 0.0f;
    const glm::vec3 at = transform().position();
    const glm::vec2 way = PathDirection(walker.corners(), at);
    // A quarter turn of the heading on the ground: walking along +z gives +x, walking along -z
    // gives -x. Two customers meeting head on therefore step to opposite sides.
    const glm::vec3 right(way.y, 0.0f, -way.x);
    const glm::vec3 on(way.x, 0.0f, way.y);
    const glm::vec3 aside = at + (right + SidestepOnShare * on) * SidestepDistance;
    // The spot halfway is tested as well as the end, so a step across a narrow blocked strip is
    // refused.
    if (glm::dot(way, way) > 0.0f && scene().navigation().IsWalkable(aside) &&
        scene().navigation().IsWalkable(0.5f * (at + aside))) {
        walker.isStopped = false;
        walker.SetDestination(aside);
    } else {
        walker.isStopped = true;  // let the other one by
    }
}

bool Customer::Sidestep(NavAgent& walker) {
    const float dt = scene().time().deltaTime();
    stuckSeconds_ += dt;
    sidestepSeconds_ -= dt;
    // While the path to the side spot is still pending, the distance is not trusted as an arrival.
    const bool there = !walker.pathPending() && walker.hasPath() && walker.remainingDistance() < HeadwayDistance;
    if (sidestepSeconds_ <= 0.0f || there) {
        sidestepSeconds_ = 0.0f;
        walker.isStopped = false;
        // Sets the destination directly because WalkTo would clear stuckSeconds_, and a blocked
        // customer could then sidestep without end.
        walker.SetDestination(walkTarget_);  // on from here
    }
    return stuckSeconds_ >= StuckSeconds;
}

void Customer::GiveUpPoint() {
    Point* point = moveTarget.Get();
    if (CustomerManager* manager = CustomerManager::instance) ++manager->giveUpCount;
    if (anim && point != nullptr) anim->SetBool(point->animName, false);
    isMovingToPoint = false;
    isArrivedToPoint = false;
    // Cleared before Exit, which may switch the object off at once; OnDisable then finds no target
    // and the release is left to the last line.
    moveTarget = nullptr;
    Exit();
    if (point != nullptr) point->ReleaseCustomer();
}

void Customer::Update() {
    NavAgent* walker = agent.Get();
    if (walker == nullptr) return;
    if (anim) anim->SetBool("isMoving", glm::length(walker->velocity()) > 0.0f);

    // Comes first because the agent's destination is now the side spot: the retarget check below
    // would see it as far from the point and call WalkTo, cutting the sidestep short.
    if (isSidestepping() && (isExiting || (moveTarget && isMovingToPoint && !isArrivedToPoint))) {
        if (Sidestep(*walker)) {
            if (isExiting) {
                isExiting = false;
                gameObject().SetActive(false);
            } else {
                GiveUpPoint();
            }
        }
        return;
    }

    if (Point* point = moveTarget.Get(); point != nullptr && isMovingToPoint && !isArrivedToPoint) {
        const float d = ExtensionMethods::GetPathRemainingDistance(*walker);
        // A partial path ends at the reachable place nearest the point: near enough is there.
        const bool reachable = walker->pathStatus() == NavPathStatus::Complete ||
                               (walker->hasPath() && FlatDistance(walker->corners().back(), point->transform().position()) < ArrivalDistance);
        // NOTE: an agent that stops right on its end reads 0 left, so 0 counts as there.
        if (d >= 0.0f && d < ArrivalDistance && walker->hasPath() && reachable) {
            walker->isStopped = true;
            // With these flags set neither walking branch runs again, so the customer stands here
            // until Release or a disable.
            isMovingToPoint = false;
            isArrivedToPoint = true;
            if (anim) anim->SetBool(point->animName, true);
            transform().SetRotation(point->transform().rotation());
            sound::PlayAt(SoundType::Cheer, transform().position(), CheerVolume);
            return;
        }
        // A point that moved since the claim (one of a shop still growing into place) is
        // walked to where it now stands.
        if (FlatDistance(walker->destination(), point->transform().position()) > RetargetDistance) {
            WalkTo(point->transform().position());
            return;
        }
        const bool cutOff = !walker->pathPending() && walker->pathStatus() == NavPathStatus::Partial && !reachable;
        // Only an unbroken run of cut-off frames adds up; a single frame with a usable or pending
        // path starts the count again.
        cutOffSeconds_ = cutOff ? cutOffSeconds_ + scene().time().deltaTime() : 0.0f;
        if (cutOffSeconds_ >= CutOffSeconds || MadeNoHeadway(d)) {
            GiveUpPoint();
            return;
        }
        walker->isStopped = false;
        isMovingToPoint = true;
        isArrivedToPoint = false;
        if (anim) anim->SetBool(point->animName, false);
        return;
    }

    if (isExiting) {
        const float d = ExtensionMethods::GetPathRemainingDistance(*walker);
        // Being stuck ends an exit walk just as arriving does, so a blocked way out cannot keep
        // the customer active for good.
        if ((d >= 0.0f && d < ArrivalDistance && walker->hasPath()) || MadeNoHeadway(d)) {
            isExiting = false;
            gameObject().SetActive(false);
        }
    }
}
