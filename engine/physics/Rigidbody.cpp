/*
 * Registers a body with the physics world while it is enabled and records what game code asks of
 * it. Forces and sleep state gather in link_, explosions go to the world's queue, and AddForce
 * leaves velocity itself unchanged.
 */
#include <cassert>

#include "engine/physics/Physics.h"
#include "engine/physics/detail/WorldState.h"

void Rigidbody::OnEnable() { scene().physics().state_->AddBody(*this); }

void Rigidbody::OnDisable() {
    if (link_.world != nullptr) link_.world->RemoveBody(*this);
}

void Rigidbody::WakeUp() {
    link_.sleeping = false;
    link_.restingSeconds = 0.0f;
    link_.wedgedSeconds = 0.0f;
}

void Rigidbody::Sleep() {
    if (isKinematic) return;
    velocity = glm::vec3(0.0f);
    angularVelocityDegreesPerSecond = glm::vec3(0.0f);
    link_.sleeping = true;
    link_.restingSeconds = 0.0f;
    // Remember what it was put to sleep with, or the next step would read these writes (and the
    // pose) as game code waking it.
    link_.lastVelocity = velocity;
    link_.lastAngularVelocity = angularVelocityDegreesPerSecond;
    glm::vec3 scale;
    detail::ReadWorldPose(transform(), link_.lastPosition, link_.lastRotation, scale);
    link_.stepped = true;
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        // Each mode has its own sum because the units differ; repeated calls add up.
        case ForceMode::Force: link_.pendingForce += force; break;
        case ForceMode::Impulse: link_.pendingImpulse += force; break;
        case ForceMode::VelocityChange: link_.pendingVelocityChange += force; break;
    }
    WakeUp();
}

void Rigidbody::AddExplosionForce(float force, glm::vec3 center, float radius, float upwardsModifier, ForceMode mode) {
    assert(radius > 0.0f && "an explosion needs a radius above zero");
    // Unlike AddForce, this needs a registered body, because the request is stored in the world
    // and not in the link.
    if (isKinematic || link_.world == nullptr || !(radius > 0.0f)) return;
    link_.world->QueueExplosion({this, force, center, radius, upwardsModifier, mode});
}
