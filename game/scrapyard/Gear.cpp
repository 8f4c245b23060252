/*
 * Passes a touched part to the stack, at most once until it is disabled.
 */
#include "game/scrapyard/Gear.h"

#include "engine/physics/Physics.h"
#include "game/scrapyard/Stack.h"

bool Gear::IsPlayer(const Collider& other) {
    // Tested before isTrigger, so a tagged object's trigger collider counts too.
    if (other.gameObject().CompareTag("Player")) return true;
    if (other.isTrigger) return false;
    const Rigidbody* body = other.attachedRigidbody();
    return body != nullptr && body->gameObject().CompareTag("Player");
}

void Gear::OnTriggerEnter(Collider& other) {
    if (isPickedUp || !IsPlayer(other)) return;
    Stack* stack = Stack::instance;
    // Leaving before isPickedUp is set keeps the part collectable.
    if (stack == nullptr) return;
    stack->AddItem(gameObject());
    isPickedUp = true;
}

void Gear::OnDisable() { isPickedUp = false; }
