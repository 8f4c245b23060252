#pragma once
// Bookkeeping that colliders and rigid bodies carry about their place in the physics world.
// Not part of the manual: game code never touches it.
//
// NOTE: components are copied when a template is cloned. A copy must start unregistered and
// at rest, so these copy as a fresh default value, never as the original's state. Components
// are never assigned (their identity forbids it), so neither are these.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace detail {

class WorldState;

struct ColliderLink {
    WorldState* world = nullptr;  // set while registered
    int index = -1;               // slot in the world's collider records

    ColliderLink() = default;
    ColliderLink(const ColliderLink&) {}
    ColliderLink& operator=(const ColliderLink&) = delete;
};

struct BodyLink {
    WorldState* world = nullptr;  // set while registered
    int index = -1;               // slot in the world's body states
    bool sleeping = false;
    float restingSeconds = 0.0f;            // how long it has been slow enough to sleep
    float wedgedSeconds = 0.0f;             // how long it has touched something without leaving wedgedAt
    glm::vec3 wedgedAt{0.0f};               // centre of mass when that began
    glm::vec3 pendingForce{0.0f};           // newtons, spread over the next step
    glm::vec3 pendingImpulse{0.0f};         // newton-seconds
    glm::vec3 pendingVelocityChange{0.0f};  // metres per second
    // What the world left behind at the end of the last step, to notice writes by game code.
    bool stepped = false;
    glm::vec3 lastVelocity{0.0f};
    glm::vec3 lastAngularVelocity{0.0f};
    glm::vec3 lastPosition{0.0f};
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};

    BodyLink() = default;
    BodyLink(const BodyLink&) {}
    BodyLink& operator=(const BodyLink&) = delete;
};

}  // namespace detail
