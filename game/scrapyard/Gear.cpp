/*
 * Gives the part to the stack at the worker's touch, once until it is disabled.
 */
#include "game/scrapyard/Gear.h"

#include "engine/physics/Physics.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/Worker.h"

void Gear::OnTriggerEnter(Collider& other) {
    if (isPickedUp || Worker::FromCollider(other) == nullptr) return;
    Stack* stack = Stack::instance;
    // The flag stays clear, so a later entry can collect.
    if (stack == nullptr) return;
    stack->AddItem(gameObject());
    isPickedUp = true;
}

void Gear::OnDisable() { isPickedUp = false; }
