#include "game/economy/Customer.h"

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

float FlatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

void Customer::OnEnable() {
    agent = gameObject().GetComponent<NavAgent>();
    anim = gameObject().GetComponent<Animator>();
    scene().sequences().Start(*this, GetPointLate());
}

void Customer::OnDisable() {
    isExiting = false;
    isMovingToPoint = false;
    isArrivedToPoint = false;
    if (Point* point = moveTarget.Get()) {
        moveTarget = nullptr;
        if (anim) anim->SetBool(point->animName, false);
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

void Customer::GetMoveTarget(Point& point) {
    moveTarget = &point;
    point.SetCustomer(*this);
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
    bestRemaining_ = -1.0f;
    stuckSeconds_ = 0.0f;
    if (NavAgent* walker = agent.Get()) {
        walker->isStopped = false;
        walker->SetDestination(destination);
    }
}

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

bool Customer::MadeNoHeadway(float remaining) {
    if (remaining >= 0.0f && (bestRemaining_ < 0.0f || remaining < bestRemaining_ - HeadwayDistance)) {
        bestRemaining_ = remaining;
        stuckSeconds_ = 0.0f;
        return false;
    }
    stuckSeconds_ += scene().time().deltaTime();
    return stuckSeconds_ >= StuckSeconds;
}

void Customer::GiveUpPoint() {
    Point* point = moveTarget.Get();
    if (anim && point != nullptr) anim->SetBool(point->animName, false);
    isMovingToPoint = false;
    isArrivedToPoint = false;
    moveTarget = nullptr;
    Exit();
    if (point != nullptr) point->ReleaseCustomer();
}

void Customer::Update() {
    NavAgent* walker = agent.Get();
    if (walker == nullptr) return;
    if (anim) anim->SetBool("isMoving", glm::length(walker->velocity()) > 0.0f);

    if (Point* point = moveTarget.Get(); point != nullptr && isMovingToPoint && !isArrivedToPoint) {
        const float d = ExtensionMethods::GetPathRemainingDistance(*walker);
        // A partial path ends at the reachable place nearest the point: near enough is there.
        const bool reachable = walker->pathStatus() == NavPathStatus::Complete ||
                               (walker->hasPath() && FlatDistance(walker->corners().back(), point->transform().position()) < ArrivalDistance);
        // NOTE: an agent that stops right on its end reads 0 left, so 0 counts as there.
        if (d >= 0.0f && d < ArrivalDistance && walker->hasPath() && reachable) {
            walker->isStopped = true;
            isMovingToPoint = false;
            isArrivedToPoint = true;
            if (anim) anim->SetBool(point->animName, true);
            transform().SetRotation(point->transform().rotation());
            sound::PlayAt(SoundType::Cheer, transform().position(), CheerVolume);
            return;
        }
        const bool cutOff = !walker->pathPending() && walker->pathStatus() == NavPathStatus::Partial && !reachable;
        if (cutOff || MadeNoHeadway(d)) {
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
        if ((d >= 0.0f && d < ArrivalDistance && walker->hasPath()) || MadeNoHeadway(d)) {
            isExiting = false;
            gameObject().SetActive(false);
        }
    }
}
