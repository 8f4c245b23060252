#include "game/player/PlayerController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "game/player/InputManager.h"
#include "game/player/InteractableDetection.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"

namespace {

// Below this a direction has no meaning; turning to it would snap the worker to face +z.
constexpr float MinDirectionLength = 1e-5f;

glm::vec3 Horizontal(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

void PlayerController::Awake() {
    instance = this;
}

void PlayerController::Start() { scene().sequences().Start(*this, StartRoutine()); }

Sequence PlayerController::StartRoutine() {
    if (!anim) anim = gameObject().GetComponent<Animator>();
    if (!rb) rb = gameObject().GetComponent<Rigidbody>();
    interactableDetection = InteractableDetection::instance;
    co_await wait::seconds(StackRebuildDelaySeconds);
    if (Stack* stack = gearStack.Get()) stack->SetItems(Inventory::enginePartCount());
}

void PlayerController::SetAnimation(bool isMoving, bool isWorking) {
    if (Animator* animator = anim.Get()) {
        animator->SetBool("isMoving", isMoving);
        animator->SetBool("isWorking", isWorking);
    }
}

void PlayerController::Update() {
    const InputManager* input = InputManager::instance;
    if (input != nullptr && glm::length(input->delta) > 0.0f) {
        SetAnimation(true, false);
        if (Rigidbody* body = rb.Get()) {
            const glm::vec2 steer = input->clampedLastDelta;
            body->velocity = (steer.x * glm::vec3(1.0f, 0.0f, 0.0f) + steer.y * glm::vec3(0.0f, 0.0f, 1.0f)) * speed;
            // NOTE: steering can be non-zero while the clamped offset is zero (the swipe mode
            // writes delta only, a speed of 0): keep the facing rather than snap it.
            const glm::vec3 heading = body->velocity;
            if (glm::length(heading) > MinDirectionLength) transform().SetForward(heading);
        }
        return;
    }

    const InteractableDetection* detection = interactableDetection.Get();
    Interactable* target = detection != nullptr ? detection->currentInteractable.Get() : nullptr;
    if (target == nullptr || target->gameObject().isDestroyed() || target->isDead) {
        SetAnimation(false, false);
        return;
    }

    const glm::vec3 offset = target->transform().position() - transform().position();
    const float distance = glm::length(offset);
    glm::vec3 toTarget = distance > MinDirectionLength ? offset / distance : glm::vec3(0.0f);
    // NOTE: flattened after normalising and not normalised again: a pile that sits lower or higher
    // than the worker pulls with a shorter vector, so the turn towards it is gentler.
    toTarget.y = 0.0f;
    const glm::vec3 facing = transform().forward();
    const float t = std::clamp(scene().time().deltaTime() * TurnRate, 0.0f, 1.0f);
    const glm::vec3 turned = facing + (toTarget - facing) * t;
    if (glm::length(Horizontal(turned)) > MinDirectionLength) transform().SetForward(turned);
    SetAnimation(false, true);
}

void PlayerController::HitInteractable() {
    const InteractableDetection* detection = interactableDetection.Get();
    Interactable* target = detection != nullptr ? detection->currentInteractable.Get() : nullptr;
    if (target == nullptr || target->gameObject().isDestroyed()) return;
    target->GetHit(hitDamage);
}
