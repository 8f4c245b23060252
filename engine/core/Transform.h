#pragma once
// Transform — where a scene object is: local pose relative to its parent, and the world pose.
//
//   t.SetPosition({0, 0, 5});                 // world position
//   t.SetLocalEulerAngles({0, 90, 0});        // degrees; applied Z, then X, then Y
//   t.SetParent(&other.transform(), false);   // keep the local pose (true keeps the world pose)
//   glm::vec3 ahead = t.forward();            // +Z of the object in world space
//
// The world: x to the right, y up, z away from the viewer (left-handed, as on screen). A
// positive angle about +y turns +z towards +x. Rotations are unit quaternions; Euler angles are
// in degrees and come back in [0, 360).
//
// Costs: the world matrix, its inverse, the world rotation and the world scale are each worked
// out once and kept until this transform or one above it changes (a change marks the subtree
// below stale, stopping where it already is). Reading a world pose is a lookup; the results are
// the same as working them out afresh every time.
//
// poseVersion() lets a service that keeps something worked out from a world pose (a collider's
// world shape) tell cheaply whether it still holds: the number moves on whenever this transform
// or one above it changes after it was read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }  // the object this transform places

    // Local pose (relative to the parent).
    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 position) {
        localPosition_ = position;
        MarkStale();
    }
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat rotation);
    glm::vec3 localEulerAngles() const;  // degrees
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 scale) {
        localScale_ = scale;
        MarkStale();
    }

    // World pose.
    glm::vec3 position() const;
    void SetPosition(glm::vec3 position);
    glm::quat rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 eulerAngles() const;  // degrees
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;  // world scale (ignores skew)
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

    // Directions in world space.
    glm::vec3 forward() const;             // local +z
    glm::vec3 right() const;               // local +x
    glm::vec3 up() const;                  // local +y
    void SetForward(glm::vec3 direction);  // turns the object to face direction
    void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = {0, 1, 0});
    void Rotate(glm::vec3 eulerDegrees, bool inWorldSpace = false);  // add a rotation
    void Rotate(glm::quat turn, bool inWorldSpace = false);          // the same, the turn made already
    void Translate(glm::vec3 offset, bool inWorldSpace = true);

    // Conversions between local and world space.
    const glm::mat4& localToWorldMatrix() const {
        return (stale_ & StaleMatrix) == 0 ? world_ : WorkOutMatrix();
    }
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 localPoint) const;
    glm::vec3 InverseTransformPoint(glm::vec3 worldPoint) const;
    glm::vec3 TransformDirection(glm::vec3 localDirection) const;  // rotation only
    glm::vec3 InverseTransformDirection(glm::vec3 worldDirection) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Moves under newParent (nullptr: a root). worldPositionStays keeps the world pose,
    // otherwise the local pose is kept and the world pose follows the new parent.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& GetChild(std::size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Room for count children, so hanging things under it in play (effects on a pooled
    // character) grows nothing.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    Transform* Find(const char* childName) const;     // a direct child by name

    // A number that moves on when the world pose (this transform's or an ancestor's local pose,
    // or the parent) changes after this call; equal numbers mean the same world pose.
    std::uint32_t poseVersion() const { return (stale_ & StaleWatched) == 0 ? poseVersion_ : Watch(); }

private:
    friend class GameObject;
    friend class Scene;
    // What is kept of the world pose; a set bit means it must be worked out again.
    // StaleWatched: nobody has read poseVersion() since the last change.
    enum Stale : unsigned char {
        StaleMatrix = 1,
        StaleInverse = 2,
        StaleRotation = 4,
        StaleScale = 8,
        StaleWatched = 16,
        StaleAll = 31
    };
    void MarkStale();  // this and everything below it
    // The slow halves of localToWorldMatrix() and poseVersion(), for a stale transform.
    const glm::mat4& WorkOutMatrix() const;
    std::uint32_t Watch() const;
    GameObject* owner_;
    mutable unsigned char stale_ = StaleAll;
    std::uint32_t poseVersion_ = 0;  // moves on each time MarkStale reaches this transform
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverseWorld_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

// Angle helpers shared by the engine and the game.
glm::quat EulerToQuat(glm::vec3 degrees);   // Z, then X, then Y
glm::vec3 QuatToEuler(glm::quat rotation);  // degrees in [0, 360)
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
