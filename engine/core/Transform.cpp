#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace {

float Normalize360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 here and becomes 270.
    if (d < 0.0f) d += 360.0f;
    // Snap values that round to a full turn so a quarter turn reads 90, not 89.99999 or 360.
    if (d > 359.9995f) d = 0.0f;
    return d;
}

}  // namespace

namespace {

bool IsPlusZero(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == 0;
}

}  // namespace

glm::quat EulerToQuat(glm::vec3 degrees) {
    if (IsPlusZero(degrees.y)) {
        // No turn about y (a joint swinging about x, then z): the turn about y is the identity,
        // and multiplying by it only adds zeros, which leaves every part as it is except that a
        // negative zero comes out positive. Worked out here directly, the same bits.
        const float half = glm::radians(degrees.x) * 0.5f;
        const glm::quat qx(std::cos(half), std::sin(half) + 0.0f, 0.0f, 0.0f);
        if (IsPlusZero(degrees.z)) return qx;  // the same holds for a z of +0 after it
        return qx * glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    }
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Angles may come back in another form for the same rotation, since asin limits pitch to 90
// degrees either way: (100, 0, 0) reads as (80, 180, 180), and a pitch of -10 reads as 350.
glm::vec3 QuatToEuler(glm::quat q) {
    // R = Ry * Rx * Rz; read the angles back from the matrix (glm is column-major: m[col][row]).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    float x, y, z;
    // m12 is minus the sine of the pitch. Within about a quarter of a degree of vertical, the
    // atan2 inputs below shrink towards zero and stop giving usable angles.
    if (std::abs(m12) < 0.99999f) {
        x = std::asin(-m12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z and y turn about the same axis; put it all in y.
        x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // At pitch 90 only yaw minus roll can be told: yaw 30 with roll 10 reads as yaw 20, roll
        // 0. At pitch -90 it is their sum, 40.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Normalize360(glm::degrees(x)), Normalize360(glm::degrees(y)), Normalize360(glm::degrees(z))};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    const float length = glm::length(forward);
    // A zero direction has no facing, so it gives the identity rotation; LookAt on the transform's
    // own position therefore resets its world rotation.
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / length;
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Facing along the up direction: any right-hand side will do; keep it stable.
        x = glm::cross(glm::vec3(0, 0, 1), z);
        if (glm::length(x) < 1e-6f) x = glm::vec3(1, 0, 0);
    }
    // up need not be of unit length or square to forward: x is normalized here, and y is rebuilt
    // from z and x.
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

void Transform::MarkStale() {
    // Whatever is wholly stale has a wholly stale subtree already: a child's pose is only ever
    // worked out after its parent's.
    if (stale_ == StaleAll) return;
    stale_ = StaleAll;
    // Moves on once per change to wholly stale, not once per setter call: three SetLocalRotation
    // calls with no read between them count as one.
    ++poseVersion_;
    for (Transform* child : children_) child->MarkStale();
}

std::uint32_t Transform::Watch() const {
    // NOTE: a change only walks down through transforms that are not wholly stale. Clearing the
    // watched bit here and above keeps this one off that list, so the next change anywhere above
    // reaches it and moves its number on.
    if ((stale_ & StaleWatched) != 0) {
        if (parent_ != nullptr) parent_->poseVersion();
        stale_ = static_cast<unsigned char>(stale_ & ~StaleWatched);
    }
    return poseVersion_;
}

void Transform::SetLocalRotation(glm::quat rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkStale();
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = EulerToQuat(degrees);
    MarkStale();
}

const glm::mat4& Transform::WorkOutMatrix() const {
    // Scale acts first, then rotation, then translation: with scale 2, a 90 degree yaw and
    // position (5, 0, 0), the local point (1, 0, 0) lands at (5, 0, -2).
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
    stale_ = static_cast<unsigned char>(stale_ & ~StaleMatrix);
    return world_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    if ((stale_ & StaleInverse) != 0) {
        // Needs a non-zero scale on every axis up the chain, as a flattened matrix has no inverse.
        inverseWorld_ = glm::inverse(localToWorldMatrix());
        stale_ = static_cast<unsigned char>(stale_ & ~StaleInverse);
    }
    return inverseWorld_;
}

glm::vec3 Transform::position() const {
    // Uses only the parent's matrix, so this transform's own matrix stays stale if it was.
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 worldPosition) {
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    MarkStale();
}

glm::quat Transform::rotation() const {
    if ((stale_ & StaleRotation) != 0) {
        worldRotation_ = parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
        stale_ = static_cast<unsigned char>(stale_ & ~StaleRotation);
    }
    return worldRotation_;
}

void Transform::SetRotation(glm::quat worldRotation) {
    worldRotation = glm::normalize(worldRotation);
    // World rotation is parent times local, so the parent's turn is taken off on the left: under a
    // parent yawed 30, a world yaw of 90 is stored as 60.
    localRotation_ = parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * worldRotation)
                                        : worldRotation;
    MarkStale();
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::lossyScale() const {
    if ((stale_ & StaleScale) != 0) {
        // Multiplied axis by axis, ignoring rotation, so it is only approximate when a turned
        // child sits under an unevenly scaled parent.
        worldScale_ = parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
        stale_ = static_cast<unsigned char>(stale_ & ~StaleScale);
    }
    return worldScale_;
}

void Transform::SetPositionAndRotation(glm::vec3 worldPosition, glm::quat worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::SetForward(glm::vec3 direction) { SetRotation(LookRotation(direction)); }

void Transform::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    SetRotation(LookRotation(worldPoint - position(), worldUp));
}

void Transform::Rotate(glm::vec3 eulerDegrees, bool inWorldSpace) { Rotate(EulerToQuat(eulerDegrees), inWorldSpace); }

void Transform::Rotate(glm::quat turn, bool inWorldSpace) {
    if (inWorldSpace) {
        SetRotation(turn * rotation());
    } else {
        localRotation_ = glm::normalize(localRotation_ * turn);
        MarkStale();
    }
}

void Transform::Translate(glm::vec3 offset, bool inWorldSpace) {
    // TransformDirection rotates without scaling, so a local offset is still in world units: (0,
    // 0, 2) at yaw 90 moves by (2, 0, 0) at any scale.
    SetPosition(position() + (inWorldSpace ? offset : TransformDirection(offset)));
}

glm::vec3 Transform::TransformPoint(glm::vec3 localPoint) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(localPoint, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 worldPoint) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::TransformDirection(glm::vec3 localDirection) const { return rotation() * localDirection; }

glm::vec3 Transform::InverseTransformDirection(glm::vec3 worldDirection) const {
    return glm::inverse(rotation()) * worldDirection;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A parent cannot become its own descendant.
    if (newParent != nullptr && newParent->IsChildOf(*this)) return;
    // The world pose must be read before the links change, as afterwards it would be worked out
    // from the new parent.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = newParent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    MarkStale();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : glm::vec3(1.0f);
        // Dividing by the size and multiplying by the sign keeps mirroring: world scale 3 under a
        // parent of -2 gives -1.5. A zero parent axis gives 0 rather than a division by zero.
        localScale_ = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-12f)) * glm::sign(parentScale);
        MarkStale();
    }
    owner_->OnParentChanged();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

// Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
// parenting to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Looks at direct children only, in child order, so the first of several with the same name wins.
Transform* Transform::Find(const char* childName) const {
    for (Transform* child : children_) {
        if (child->owner_->name() == childName) return child;
    }
    return nullptr;
}
