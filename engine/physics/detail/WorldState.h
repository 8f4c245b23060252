#pragma once
// WorldState — everything the physics world keeps between and during steps.
//
// Registration (Collider / Rigidbody OnEnable, OnDisable) and the step live in
// PhysicsWorld.cpp; the motion of bodies (integration, contacts, sleep) in Simulation.cpp; the
// trigger bookkeeping in Triggers.cpp. All lists are vectors that keep their capacity, walked by
// index in a fixed order, so a steady scene allocates nothing and every run is the same.
#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/detail/BroadPhase.h"
#include "engine/physics/detail/Geometry.h"

namespace detail {

// Reads a transform's world pose the way the core composes it (position, rotation, lossy scale).
void ReadWorldPose(const Transform& transform, glm::vec3& position, glm::quat& rotation, glm::vec3& scale);

struct ColliderRecord {
    Collider* collider = nullptr;
    std::uint32_t serial = 0;  // registration order: fixes the order of pairs and events
    int body = -1;             // index into bodies this step, or -1: static
    bool isTrigger = false;
    bool fresh = true;  // joined since the last step: queries read its pose on demand
    Shape shape;        // world
    Shape relative;     // in its body's frame (centre of mass, rotation), for substeps
    Bounds bounds;      // of shape
    // What shape was last built from: while the transform's pose version, center and measures
    // are as they were, building it again would give the very same shape (a static or sleeping
    // collider costs a compare per step). Substeps move shapes of moving bodies: not known then.
    bool shapeKnown = false;
    std::uint32_t builtPoseVersion = 0;
    glm::vec3 builtCenter{0.0f};
    glm::vec3 builtMeasures{0.0f};
    int nextOfBody = -1;  // the next record of the same body, this step
    // What relative was last worked out from: while shape is unwritten and the body frame is
    // the same (bit for bit), working it out again would give the very same relative shape.
    bool relativeKnown = false;
    glm::vec3 relativeOrigin{0.0f};
    glm::quat relativeRotation{1, 0, 0, 0};
    // What the last trigger pass saw: a pair of colliders none of which changed since then
    // overlaps as it did, without testing again.
    bool changed = true;
    bool shapeWritten = true;       // shape written since the last trigger pass copied it
    bool lastShapeUnequal = false;  // lastShape compares unequal to itself (it holds a NaN)
    Shape lastShape;
    bool lastIsTrigger = false;
    const Rigidbody* lastBody = nullptr;
};

enum class Motion : std::uint8_t {
    Dynamic,
    Sleeping,
    Kinematic
};

struct BodyState {
    Rigidbody* body = nullptr;
    Motion motion = Motion::Dynamic;
    bool moves = false;              // its pose changes this step (so its colliders do too)
    bool fellAsleep = false;         // went to sleep during this step
    bool hasSolid = false;           // has a non-trigger collider
    bool touching = false;           // in contact with something this substep
    glm::vec3 centerOfMass{0.0f};    // world
    glm::quat rotation{1, 0, 0, 0};  // world
    glm::vec3 pivotOffset{0.0f};     // the object's origin, in the body frame
    glm::vec3 startPivot{0.0f};      // the object's position when the step began
    glm::vec3 velocity{0.0f};
    glm::vec3 spin{0.0f};  // radians per second, world
    float inverseMass = 0.0f;
    float inverseInertia = 0.0f;  // one value for every axis: the toy world needs no more
    glm::vec3 linearMask{1.0f};   // 0 on frozen axes
    glm::vec3 angularMask{1.0f};
    float thinness = 0.0f;           // smallest half extent of its solid colliders
    Bounds bounds;                   // around its solid colliders when the step began
    int firstRecord = -1;            // its colliders, linked through nextOfBody
    glm::vec3 correction{0.0f};      // displacement of the current push-out pass
    glm::vec3 correctionTurn{0.0f};  // and its small turn, radians about each world axis
    // Kept from step to step (a resting body's are the same every step): its world pose as read
    // for a pose version, and its frame as worked out from exactly these inputs.
    bool poseKnown = false;
    std::uint32_t poseVersion = 0;
    glm::vec3 readPivot{0.0f};
    glm::quat readRotation{1, 0, 0, 0};
    struct FrameInputs {
        glm::vec3 pivot;
        glm::quat rotation;
        Bounds bounds;
        float mass;
        std::uint32_t hasSolid;  // not a bool: no padding, so the bytes compare as the values
    };
    bool frameKnown = false;
    FrameInputs frameInputs{};
    glm::vec3 frameCenterOfMass{0.0f};  // with inverseInertia and pivotOffset, the kept frame
};

struct TriggerPair {
    std::uint64_t key;  // lower serial in the high half: sorts in a fixed order
    Collider* a;        // the lower serial
    Collider* b;
};

struct TriggerEvent {
    Collider* self;          // the side that hears it
    Collider* other;         // what it hears about
    GameObject* bodyObject;  // self's rigid body's object when that is an ancestor, or nullptr
    bool enter;
};

struct PendingExit {
    Collider* survivor;  // still taking part: hears OnTriggerExit
    Collider* leaver;    // went away: hears nothing
};

struct PendingExplosion {
    Rigidbody* body;
    float force;
    glm::vec3 center;
    float radius;
    float upwardsModifier;
    ForceMode mode;
};

// One contact point, with what the solver needs worked out once per substep: how each side's
// velocity and spin answer a unit push along the normal and the two surface directions.
struct SolverPoint {
    int manifold;      // index into manifolds
    glm::vec3 normal;  // from b into a
    float depth;       // below zero: a gap still to close
    glm::vec3 armA;    // from a's centre of mass to the point
    glm::vec3 armB;
    BodyState* a;  // the world's still body when static or asleep
    BodyState* b;
    glm::vec3 tangent[2];  // unit, across the surface
    glm::vec3 linearA;     // velocity change per unit impulse, per axis (0: cannot move)
    glm::vec3 linearB;
    glm::vec3 turnA[3];  // spin change per unit impulse along normal, tangent[0], tangent[1]
    glm::vec3 turnB[3];
    float mass[3];      // effective mass along the same three; 0: neither side answers
    float targetSpeed;  // normal separating speed wanted (bounce, or closing a gap)
    float friction;
    float normalImpulse;      // accumulated, never negative
    float tangentImpulse[2];  // accumulated, within friction * normalImpulse together
};

struct ContactManifold {
    int bodyA;  // -1: static
    int bodyB;
    float friction;
    float bounciness;
};

class WorldState {
public:
    explicit WorldState(Scene& scene);
    Scene& scene() const { return *scene_; }

    // Registration, from the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void OnColliderDestroyed(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void QueueExplosion(const PendingExplosion& explosion);

    void Step(float deltaSeconds, glm::vec3 gravity);

    // Queries.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers) const;
    std::size_t OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out, bool hitTriggers) const;
    std::size_t colliderCount() const { return records_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t awakeBodyCount() const;

private:
    // Simulation.cpp
    void ResolveBodies();
    void ReadPoses();
    void PrepareBodies(float deltaSeconds);
    void ApplyPushes(float deltaSeconds);
    void Substep(float h, glm::vec3 gravity);
    void Integrate(float h, glm::vec3 gravity);
    void GuardAgainstTunnelling(int bodyIndex, glm::vec3 previousCenter);
    void UpdateMovedShapes();
    void FindContacts();
    void SolveContacts(float h);
    void ResistRolling(float h);
    void PushApart();
    void UpdateSleep(float h);
    void FinishBodies();
    void Wake(BodyState& state);
    void PlaceInBodyFrame(const BodyState& state);
    // Triggers.cpp
    void FindTriggerEvents();
    // FindTriggerEvents' steps: notes which colliders changed (true when any did, anyTrigger
    // when some collider is a trigger), fills current_ with this pass's overlaps, and queues the
    // exits and enters between overlaps_ and current_.
    bool MarkChangedColliders(bool& anyTrigger);
    void FindCurrentOverlaps();
    void QueueOverlapChanges();
    void QueuePairEvents(const TriggerPair& pair, bool enter);  // both sides' events of a pair
    void DeliverEvents();
    void Notify(const TriggerEvent& event);
    GameObject* BodyObjectOf(const ColliderRecord& record) const;
    // Queries and registration helpers.
    void RebuildBodyTable();
    int FindBody(const GameObject* object) const;
    void BuildFreshShape(const ColliderRecord& record, Shape& shape) const;

    struct BodySlot {
        const GameObject* object;
        int body;
    };

    Scene* scene_;
    std::uint32_t nextSerial_ = 1;
    std::vector<ColliderRecord> records_;
    std::vector<BodyState> bodies_;
    std::vector<BodySlot> bodyTable_;  // object -> body, open addressing
    bool bodyTableDirty_ = true;
    std::vector<int> staticSolids_;    // records without a body that push
    std::vector<Bounds> wakeRegions_;  // where solid colliders left: sleepers there wake
    std::vector<PendingExplosion> explosions_;
    float stepSeconds_ = 0.0f;

    BroadPhase broadPhase_;         // contacts: static colliders and sleepers are its still boxes
    BroadPhase triggerBroadPhase_;  // the trigger pass: solid colliders are its still boxes
    std::vector<BroadPhase::Pair> pairs_;
    std::vector<ContactManifold> manifolds_;
    std::vector<SolverPoint> points_;
    BodyState still_;  // stands in for static and sleeping sides in the solver

    std::vector<TriggerPair> overlaps_;  // as of the last step, sorted by key
    std::vector<TriggerPair> current_;   // being found this step
    std::vector<PendingExit> pendingExits_;
    std::vector<TriggerEvent> events_;
    std::vector<TriggerEvent> delivering_;
    std::vector<TriggerEvent> flushing_;
    bool flushingNow_ = false;
};

}  // namespace detail
