/*
 * Turns a collider's local measures and its object's world pose into a world-space shape, and ties
 * the collider to the physics world and to the body that carries it. bounds() builds a new shape
 * on each call through the concrete collider's BuildShape, so it follows the current transform.
 * The overrides share one layout: a box fills half, a sphere radius, a capsule both.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/detail/WorldState.h"

// ---- Bounds -----------------------------------------------------------------------------------

bool Bounds::Intersects(const Bounds& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
           min.z <= other.max.z && other.min.z <= max.z;
}

bool Bounds::Contains(glm::vec3 point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

// ---- Collider ---------------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over an ancestor's; a disabled
    // body is passed over and the climb goes on.
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        Rigidbody* body = t->gameObject().GetComponent<Rigidbody>();
        if (body != nullptr && body->enabled()) return body;
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    glm::vec3 position, scale;
    glm::quat rotation;
    detail::ReadWorldPose(transform(), position, rotation, scale);
    detail::Shape shape;
    BuildShape(position, rotation, scale, shape);
    return detail::BoundsOf(shape);
}

void Collider::OnEnable() { scene().physics().state_->AddCollider(*this); }

void Collider::OnDisable() {
    if (link_.world != nullptr) link_.world->RemoveCollider(*this);
}

namespace {

void PlaceAxes(glm::quat rotation, detail::Shape& out) {
    // Scale stays out of the axes, so a unit quaternion gives unit axes; half and radius carry the
    // size.
    out.axis[0] = rotation * glm::vec3(1, 0, 0);
    out.axis[1] = rotation * glm::vec3(0, 1, 0);
    out.axis[2] = rotation * glm::vec3(0, 0, 1);
}

}  // namespace

void BoxCollider::BuildShape(glm::vec3 position, glm::quat rotation, glm::vec3 scale, detail::Shape& out) const {
    out.kind = detail::ShapeKind::Box;
    // The offset keeps the scale's sign while half drops it: center.x 1 and size.x 1 at scale.x -2
    // give offset -2, half 1.
    out.center = position + rotation * (center * scale);
    PlaceAxes(rotation, out);
    out.half = glm::abs(size * scale) * 0.5f;
    out.radius = 0.0f;
}

void SphereCollider::BuildShape(glm::vec3 position, glm::quat rotation, glm::vec3 scale, detail::Shape& out) const {
    const glm::vec3 s = glm::abs(scale);
    out.kind = detail::ShapeKind::Sphere;
    out.center = position + rotation * (center * scale);
    PlaceAxes(rotation, out);
    out.half = glm::vec3(0.0f);
    // One radius must serve all directions: 0.5 at scale (1, 3, 2) becomes 1.5.
    out.radius = std::abs(radius) * std::max(s.x, std::max(s.y, s.z));
}

void CapsuleCollider::BuildShape(glm::vec3 position, glm::quat rotation, glm::vec3 scale, detail::Shape& out) const {
    const glm::vec3 s = glm::abs(scale);
    out.kind = detail::ShapeKind::Capsule;
    out.center = position + rotation * (center * scale);
    PlaceAxes(rotation, out);
    // Set before half, which subtracts the scaled radius.
    out.radius = std::abs(radius) * std::max(s.x, s.z);
    // A height under two radii is a ball: the segment between the caps has no length.
    out.half = glm::vec3(0.0f, std::max(std::abs(height) * s.y * 0.5f - out.radius, 0.0f), 0.0f);
}
