/*
 * Resolves a solid collider to the tagged worker, trying the collider's own object first, then the
 * rigid body's.
 */
#include "game/shell/Worker.h"

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

bool Worker::Is(const GameObject& object) { return object.CompareTag(Tag); }

GameObject* Worker::FromCollider(const Collider& other) {
    if (other.isTrigger) return nullptr;
    GameObject& own = other.gameObject();
    if (Is(own)) return &own;
    const Rigidbody* body = other.attachedRigidbody();
    // Untagged colliders without a body have no carrier left to test.
    if (body == nullptr) return nullptr;
    GameObject& carrier = body->gameObject();
    return Is(carrier) ? &carrier : nullptr;
}
