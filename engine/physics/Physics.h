#pragma once
// Physics — colliders, rigid bodies, trigger events and ray casts for a toy world.
//
//   GameObject& ground = scene.CreateObject("Ground");
//   ground.transform().SetPosition({0, -0.5f, 0});
//   ground.AddComponent<BoxCollider>().size = {20, 1, 30};     // no rigid body: static
//
//   GameObject& crate = scene.CreateObject("Crate");
//   crate.transform().SetPosition({0, 3, 0});
//   crate.AddComponent<BoxCollider>();                        // a 1 m cube
//   Rigidbody& body = crate.AddComponent<Rigidbody>();        // falls, lands, tumbles, sleeps
//   body.AddExplosionForce(6.0f, {1, 0, 0}, 4.0f, 1.0f);      // thrown at the next step
//
//   GameObject& pad = scene.CreateObject("Pad");
//   pad.AddComponent<BoxCollider>().isTrigger = true;         // OnTriggerEnter / OnTriggerExit
//
//   RaycastHit hit;
//   if (scene.physics().Raycast(origin, direction, 50.0f, hit)) Pick(hit.collider->gameObject());
//
// Contents, top to bottom:
//   Bounds                               a world axis-aligned box
//   ForceMode, RigidbodyConstraints      how a push is read; axes a body may not move or turn on
//   RaycastHit                           what a ray found
//   Collider                             base: isTrigger, center, friction, bounciness, bounds
//   BoxCollider, SphereCollider, CapsuleCollider
//   Rigidbody                            velocity, spin, mass, kinematic, gravity, damping,
//                                        constraints, sleep, forces, explosions
//   PhysicsWorld                         the scene service (scene.physics()): gravity, queries
//
// Rules the game relies on:
//   - Stepping: frame step 3, before Update, by the frame's deltaTime cut into equal substeps
//     of at most 1/60 s (at most 8; NOTE: a longer hitch loses the rest of its time instead of
//     stalling the next frames). The same scene with the same frame times gives the same
//     result every run: nothing depends on addresses or on how long anything took.
//   - Who takes part: colliders that are enabled, on objects active in the hierarchy, in a
//     running scene; never templates. A collider belongs to the nearest enabled Rigidbody on
//     its object or an ancestor (attachedRigidbody); without one it is static: it never moves
//     by physics and only gets in the way. All colliders of one body move with that body's
//     object and never collide with each other.
//   - Bodies are toys, not a lab: they fall, push out of what they hit along the contact
//     normal, bounce a little, slide with friction, tumble, roll to a stop, and after half a
//     second of near-stillness fall asleep (a body wedged among others whose velocities never
//     settle sleeps after two seconds of going nowhere). A sleeping body is woken by WakeUp, a
//     force, an explosion that reaches it, a write to its velocity or spin, a move of its
//     transform by game code, something hitting it, or a collider it rests on going away.
//   - Kinematic bodies move only by their transform (the game moves them), or by their
//     velocity and spin when those are set; they push dynamic bodies and are never pushed.
//   - A walking body is a Rigidbody with FreezeRotationX | FreezeRotationZ (and FreezePositionY
//     when gravity is off) whose velocity the game writes every frame: it slides along what it
//     walks into, keeping the motion along the surface. Rubbing a wall spins it about y, as it
//     would a real one: freeze y too when the game turns it itself.
//   - Triggers: a trigger collider never pushes; it reports overlaps with any other collider
//     (trigger or not) when at least one of the two belongs to a rigid body, and the two do not
//     belong to the same one. An overlap that starts in a step calls OnTriggerEnter, once, and
//     one that ends calls OnTriggerExit, once; each side hears it with the other's collider.
//     Each side's call goes to the enabled components of the collider's object and, when its
//     rigid body sits on an ancestor, of that body's object too. Calls come after the step,
//     exits before enters; a callback may move, add, deactivate or destroy anything.
//   - Leaving an overlap without moving: when a collider stops taking part (disabled, its
//     object or an ancestor deactivated, or destroyed), its overlaps end and OnTriggerExit
//     comes in the next physics step, to both sides as any exit does. So the side that went
//     away hears nothing when its object was deactivated (its components are off), while a
//     collider merely disabled on an active object still has its object's other components
//     hear it. A rigid body disabled turns its colliders static: overlaps with static
//     colliders end for both sides the same way. NOTE: a destroyed collider cannot wait for
//     the next step (it is deleted at the end of the frame): the other side hears its
//     OnTriggerExit during the end-of-frame removal, while it still exists; do not keep the
//     pointer. A side that is itself being destroyed hears nothing. A collider that comes back
//     is a new arrival: its overlaps start again with an enter.
//   - Queries (Raycast, OverlapSphere) see colliders where the last physics step left them;
//     one that joined since is seen where it is now. NOTE: a collider moved by its transform
//     since the last step is still found at its old place until the next step. Triggers are
//     left out unless asked for; a ray that starts inside a collider does not hit it.
//   - Units: metres, seconds, kilograms; angles in degrees at the surface. The world is y up.
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/physics/detail/Links.h"

class Rigidbody;

namespace detail {
struct Shape;
}

// ---- Bounds -----------------------------------------------------------------------------------

// A world axis-aligned box, in metres.
struct Bounds {
    glm::vec3 min{0.0f};  // lowest corner
    glm::vec3 max{0.0f};  // highest corner

    glm::vec3 center() const { return (min + max) * 0.5f; }  // middle point
    glm::vec3 size() const { return max - min; }             // edge lengths
    bool Intersects(const Bounds& other) const;              // true when they overlap or touch
    bool Contains(glm::vec3 point) const;                    // true inside or on the surface
};

// ---- ForceMode, RigidbodyConstraints ------------------------------------------------------------

// How AddForce reads its vector.
enum class ForceMode {
    Force,           // newtons, spread over the next physics step (call every frame to keep pushing)
    Impulse,         // newton-seconds, at once: heavier bodies move less
    VelocityChange,  // metres per second added at once, whatever the mass
};

// Axes a body may not move along or turn about, in world space. Combine with |.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,  // keeps the object's height exactly
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 0x07u,  // all three position axes
    FreezeRotation = 0x38u,  // all three rotation axes
    FreezeAll = 0x3fu,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
// True when every flag of `flags` is set in `set`.
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

// ---- RaycastHit -------------------------------------------------------------------------------

// The nearest thing a ray hit.
struct RaycastHit {
    glm::vec3 point{0.0f};         // where, in world space
    glm::vec3 normal{0.0f};        // unit surface normal there, facing the ray
    float distance = 0.0f;         // metres from the ray's origin
    Collider* collider = nullptr;  // what was hit; valid for this frame only
};

// ---- Collider ---------------------------------------------------------------------------------

// A shape that follows its object's world pose (position, rotation, lossy scale). Abstract: add
// a BoxCollider, SphereCollider or CapsuleCollider.
class Collider : public Component {
public:
    bool isTrigger = false;   // reports overlaps and never pushes (see the rules above)
    glm::vec3 center{0.0f};   // offset of the shape's middle, in the object's local space
    float friction = 0.6f;    // 0 is ice; a contact uses the lower of its two sides
    float bounciness = 0.1f;  // 0 to 1, for impacts above 1 m/s; a contact uses the higher side

    Rigidbody* attachedRigidbody() const;  // nearest enabled Rigidbody on this object or an ancestor
    Bounds bounds() const;                 // world box around the shape, from the current transform

    void OnEnable() final;   // joins the scene's physics world
    void OnDisable() final;  // leaves it; its overlaps end (see the rules above)

protected:
    Collider() = default;
    Collider(const Collider&) = default;
    // The world shape for the object's world pose.
    virtual void BuildShape(glm::vec3 position, glm::quat rotation, glm::vec3 scale, detail::Shape& out) const = 0;
    // Its own measures besides center (size, or radius and height): while they, center and the
    // world pose stay as they were, the world keeps the shape it built.
    virtual glm::vec3 shapeMeasures() const = 0;

private:
    friend class detail::WorldState;
    detail::ColliderLink link_;
};

// A box; size is scaled by the object's lossy scale.
class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};  // full edge lengths, metres, local

protected:
    void BuildShape(glm::vec3 position, glm::quat rotation, glm::vec3 scale, detail::Shape& out) const override;
    glm::vec3 shapeMeasures() const override { return size; }
};

// A ball; the radius is scaled by the largest axis of the object's lossy scale.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  // metres, local

protected:
    void BuildShape(glm::vec3 position, glm::quat rotation, glm::vec3 scale, detail::Shape& out) const override;
    glm::vec3 shapeMeasures() const override { return {radius, 0.0f, 0.0f}; }
};

// A pill standing along the object's local y axis: a cylinder with a half ball at each end.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  // metres, local; scaled by the larger of the x and z scales
    float height = 2.0f;  // end to end, caps included, metres, local; never less than 2 radius

protected:
    void BuildShape(glm::vec3 position, glm::quat rotation, glm::vec3 scale, detail::Shape& out) const override;
    glm::vec3 shapeMeasures() const override { return {radius, height, 0.0f}; }
};

// ---- Rigidbody --------------------------------------------------------------------------------

// Makes its object (and the colliders on it and its children) move by physics.
class Rigidbody final : public Component {
public:
    glm::vec3 velocity{0.0f};                                       // metres per second, world; writing wakes it
    glm::vec3 angularVelocityDegreesPerSecond{0.0f};                // spin about world axes; writing wakes it
    float mass = 1.0f;                                              // kilograms, above zero
    bool isKinematic = false;                                       // moved by its transform or velocity only
    bool useGravity = true;                                         // falls by the world's gravity
    float linearDamping = 0.0f;                                     // per second: 1 keeps about a third of the speed after 1 s
    float angularDamping = 0.05f;                                   // per second, the same for spin
    RigidbodyConstraints constraints = RigidbodyConstraints::None;  // frozen world axes

    bool isSleeping() const { return link_.sleeping; }  // resting and skipped until woken
    void WakeUp();                                      // moves again from the next step
    void Sleep();                                       // rests at once, velocity zeroed (not kinematic)

    // Adds a push, applied in the next physics step. Wakes the body; ignored on kinematic ones.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // Throws the body away from center, once, at the next physics step: the push is `force`
    // (read by `mode`) at the center and falls off linearly to nothing at `radius` metres,
    // measured to the nearest point of the body's bounds. upwardsModifier (metres) lowers the
    // point the push seems to come from, so bodies fly up as well as out; a push off-centre on
    // the body also spins it. Wakes the body when it reaches it; ignored on kinematic bodies and
    // while the body is not taking part.
    void AddExplosionForce(float force, glm::vec3 center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Impulse);

    void OnEnable() override;   // joins the scene's physics world (awake)
    void OnDisable() override;  // leaves it; its colliders turn static until it comes back

private:
    friend class detail::WorldState;
    detail::BodyLink link_;
};

// ---- PhysicsWorld -----------------------------------------------------------------------------

// The scene's physics: reached by scene.physics(), made on first use, stepped in frame step 3.
class PhysicsWorld final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Physics;  // its place in each phase (Scene.h)
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // metres per second², for bodies with useGravity

    // The nearest collider along the ray within maxDistance metres; direction need not be unit
    // length (a zero direction hits nothing). Triggers count only when hitTriggers.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false) const;
    // Replaces out with the colliders whose shape overlaps the ball; returns how many.
    std::size_t OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                              bool hitTriggers = false) const;

    std::size_t colliderCount() const;   // colliders taking part now
    std::size_t bodyCount() const;       // rigid bodies taking part now
    std::size_t awakeBodyCount() const;  // of those, the ones not sleeping

    void Step(FramePhase phase) override;                    // the scene: runs the physics step
    void OnComponentRemoved(Component& component) override;  // the scene: a component is going

private:
    friend class Collider;
    friend class Rigidbody;
    std::unique_ptr<detail::WorldState> state_;
};
