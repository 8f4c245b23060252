/*
 * Runs the physics step and answers ray and sphere queries for a scene. The outer class only hands
 * calls on to one WorldState, which keeps colliders and bodies in flat vectors while each collider
 * and body remembers its own index, so a removal has to correct the index of whatever it moves. A
 * step reads poses first, then runs a bounded number of equal substeps, and delivers trigger
 * events last. Queries walk the collider records one after another and rebuild the shape of a
 * record still marked fresh.
 */
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/detail/WorldState.h"

PhysicsWorld& Scene::physics() { return Service<PhysicsWorld>(); }

// ---- PhysicsWorld: the face the scene and the game see ----------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : state_(std::make_unique<detail::WorldState>(scene)) {}

// Defined here, where WorldState is a complete type, because unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Called with a phase, it acts in the physics one alone. Gravity is read at each call, so a
// changed value counts from the next step on.
void PhysicsWorld::Step(FramePhase phase) {
    if (phase == FramePhase::Physics) state_->Step(state_->scene().time().deltaTime(), gravity);
}

// Colliders are picked out by their dynamic type; a component of another type passes through
// without effect.
void PhysicsWorld::OnComponentRemoved(Component& component) {
    if (auto* collider = dynamic_cast<Collider*>(&component)) state_->OnColliderDestroyed(*collider);
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) const {
    return state_->Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

std::size_t PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                        bool hitTriggers) const {
    return state_->OverlapSphere(center, radius, out, hitTriggers);
}

std::size_t PhysicsWorld::colliderCount() const { return state_->colliderCount(); }
std::size_t PhysicsWorld::bodyCount() const { return state_->bodyCount(); }
std::size_t PhysicsWorld::awakeBodyCount() const { return state_->awakeBodyCount(); }

namespace detail {

namespace {

// Substeps never cover more than this, so that a slow frame does not let bodies jump through
// each other; the count is capped so that a long hitch costs a bounded amount of work.
constexpr float MaxSubstepSeconds = 1.0f / 60.0f;
constexpr int MaxSubsteps = 8;

// Drops the low four bits, which alignment tends to leave zero, and keeps the upper half of the
// product, where the address bits are well mixed. Callers mask the result down to the table size.
std::size_t Hash(const GameObject* object) {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<std::size_t>(((bits >> 4) * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace

void ReadWorldPose(const Transform& transform, glm::vec3& position, glm::quat& rotation, glm::vec3& scale) {
    // Each parent's local pose applied in turn is the full parent matrix (as the core's is), so
    // a collider sits exactly where its object is drawn, even under a turned, unevenly scaled
    // parent; rotation and scale compose like the core's rotation() and lossyScale().
    position = transform.localPosition();
    rotation = transform.localRotation();
    scale = transform.localScale();
    // The order inside is scale, turn, then move, from the nearest parent outwards. A local
    // position of (1, 0, 0) under an unturned parent at (10, 0, 0) with scale 2 becomes (12, 0,
    // 0).
    for (const Transform* parent = transform.parent(); parent != nullptr; parent = parent->parent()) {
        position = parent->localPosition() + parent->localRotation() * (parent->localScale() * position);
        rotation = parent->localRotation() * rotation;
        scale = parent->localScale() * scale;
    }
    // A product of many float quaternions drifts away from unit length, and a rotation that is not
    // of unit length would distort what it turns.
    rotation = glm::normalize(rotation);
}

WorldState::WorldState(Scene& scene) : scene_(&scene), broadPhase_(2.0f), triggerBroadPhase_(2.0f) {
    still_.motion = Motion::Sleeping;
    records_.reserve(256);
    bodies_.reserve(128);
    staticSolids_.reserve(64);
    wakeRegions_.reserve(16);
    explosions_.reserve(32);
    pairs_.reserve(1024);
    manifolds_.reserve(512);
    points_.reserve(2048);
    overlaps_.reserve(64);
    current_.reserve(64);
    pendingExits_.reserve(16);
    events_.reserve(64);
    delivering_.reserve(64);
    flushing_.reserve(16);
}

// ---- registration -----------------------------------------------------------------------------

void WorldState::AddCollider(Collider& collider) {
    assert(collider.link_.world == nullptr && "a collider joins the world once");
    ColliderRecord record;
    record.collider = &collider;
    // The index of a record changes when another collider's removal moves it; the serial travels
    // with the record and stays the same.
    record.serial = nextSerial_++;
    record.isTrigger = collider.isTrigger;
    // While this is set, the stored shape is not relied on: queries and removal build it again
    // from the transform, which may have moved since registration.
    record.fresh = true;
    BuildFreshShape(record, record.shape);
    record.bounds = BoundsOf(record.shape);
    collider.link_.world = this;
    collider.link_.index = static_cast<int>(records_.size());
    records_.push_back(record);
}

void WorldState::RemoveCollider(Collider& collider) {
    assert(collider.link_.world == this);
    const int index = collider.link_.index;
    // This reference points at the slot that is overwritten further down, so the wake region has
    // to be taken from it before the last record moves in.
    ColliderRecord& record = records_[index];
    if (!collider.isTrigger) {
        // Whatever slept on it must notice it is gone.
        if (record.fresh) {
            Shape shape;
            BuildFreshShape(record, shape);
            wakeRegions_.push_back(BoundsOf(shape));
        } else {
            wakeRegions_.push_back(record.bounds);
        }
    }
    // Its overlaps end now; both sides hear of it in the next step.
    for (const TriggerPair& pair : overlaps_) {
        // The exits are copied out before the pairs are erased; the other way round nobody would
        // be told of them.
        if (pair.a == &collider) pendingExits_.push_back({pair.b, pair.a});
        if (pair.b == &collider) pendingExits_.push_back({pair.a, pair.b});
    }
    overlaps_.erase(std::remove_if(overlaps_.begin(), overlaps_.end(),
                                   [&](const TriggerPair& p) { return p.a == &collider || p.b == &collider; }),
                    overlaps_.end());
    const int last = static_cast<int>(records_.size()) - 1;
    // The last record fills the gap, so removal shifts nothing else: taking out index 2 of 5 moves
    // record 4 to place 2, and its collider must learn the new index. The order of the records is
    // therefore not kept.
    if (index != last) {
        records_[index] = records_[last];
        records_[index].collider->link_.index = index;
    }
    records_.pop_back();
    collider.link_.world = nullptr;
    collider.link_.index = -1;
}

void WorldState::OnColliderDestroyed(Collider& collider) {
    // NOTE: the collider is deleted at the end of this frame, so the exits it owes cannot wait
    // for the next step: the other side hears them now, while the collider still exists.
    assert(!flushingNow_ && "removal never nests inside a trigger callback");
    // Works in three passes: collect the exits that name this collider, erase them from the
    // pending list, then notify. The callbacks run only when nothing is walking pendingExits_ any
    // more.
    flushing_.clear();
    for (const PendingExit& exit : pendingExits_) {
        Collider* other = nullptr;
        if (exit.leaver == &collider) other = exit.survivor;
        if (exit.survivor == &collider) other = exit.leaver;
        // A partner that is itself destroyed hears nothing, yet its exit is still erased below.
        if (other == nullptr || other->gameObject().isDestroyed()) continue;
        Rigidbody* body = other->attachedRigidbody();
        // The body's object is named only when it differs from the collider's own object; when
        // they are the same, this stays null.
        GameObject* bodyObject = body != nullptr && &body->gameObject() != &other->gameObject() ? &body->gameObject()
                                                                                                : nullptr;
        flushing_.push_back({other, &collider, bodyObject, false});
    }
    // Left in the list, these entries would point at a deleted collider by the next step.
    pendingExits_.erase(std::remove_if(pendingExits_.begin(), pendingExits_.end(),
                                       [&](const PendingExit& e) {
                                           return e.leaver == &collider || e.survivor == &collider;
                                       }),
                        pendingExits_.end());
    flushingNow_ = true;
    for (std::size_t i = 0; i < flushing_.size(); ++i) Notify(flushing_[i]);
    flushingNow_ = false;
    flushing_.clear();
}

void WorldState::AddBody(Rigidbody& body) {
    assert(body.link_.world == nullptr && "a rigid body joins the world once");
    // A body joins awake and with its timers at zero, whatever its link held from an earlier
    // registration.
    BodyLink& link = body.link_;
    link.world = this;
    link.index = static_cast<int>(bodies_.size());
    link.sleeping = false;
    link.restingSeconds = 0.0f;
    link.wedgedSeconds = 0.0f;
    link.stepped = false;
    BodyState state;
    state.body = &body;
    bodies_.push_back(state);
    // Only marks the table, so that adding many bodies costs a single rebuild at the next step.
    bodyTableDirty_ = true;
}

void WorldState::RemoveBody(Rigidbody& body) {
    assert(body.link_.world == this);
    const int index = body.link_.index;
    const int last = static_cast<int>(bodies_.size()) - 1;
    if (index != last) {
        bodies_[index] = bodies_[last];
        bodies_[index].body->link_.index = index;
    }
    bodies_.pop_back();
    // Queued explosions hold a plain pointer to their body, so they must go with it.
    explosions_.erase(std::remove_if(explosions_.begin(), explosions_.end(),
                                     [&](const PendingExplosion& e) { return e.body == &body; }),
                      explosions_.end());
    body.link_.world = nullptr;
    body.link_.index = -1;
    // Even bodies that stay need this: the table stores indices, and the swap above may have
    // changed one.
    bodyTableDirty_ = true;
}

void WorldState::QueueExplosion(const PendingExplosion& explosion) { explosions_.push_back(explosion); }

void WorldState::RebuildBodyTable() {
    // The size is a power of two so that a mask can stand in for a modulo, and at least twice the
    // body count so that a probe always meets an empty slot. With 40 bodies, 64 is less than 80,
    // so the table gets 128 slots. It grows but does not shrink.
    std::size_t size = 64;
    while (size < bodies_.size() * 2) size *= 2;
    if (bodyTable_.size() < size) bodyTable_.resize(size);
    std::fill(bodyTable_.begin(), bodyTable_.end(), BodySlot{nullptr, -1});
    const std::size_t mask = bodyTable_.size() - 1;
    for (int i = 0; i < static_cast<int>(bodies_.size()); ++i) {
        const GameObject* object = &bodies_[i].body->gameObject();
        std::size_t slot = Hash(object) & mask;
        while (bodyTable_[slot].object != nullptr && bodyTable_[slot].object != object) slot = (slot + 1) & mask;
        // Two bodies on one object: the first one registered moves it.
        if (bodyTable_[slot].object == nullptr) bodyTable_[slot] = {object, i};
    }
    bodyTableDirty_ = false;
}

int WorldState::FindBody(const GameObject* object) const {
    // Needs a table built since the last body was added or removed, which Step sees to before its
    // other work. Stopping at the first empty slot is right because entries are not taken out one
    // by one, only refilled all together.
    const std::size_t mask = bodyTable_.size() - 1;
    for (std::size_t slot = Hash(object) & mask; bodyTable_[slot].object != nullptr; slot = (slot + 1) & mask) {
        if (bodyTable_[slot].object == object) return bodyTable_[slot].body;
    }
    return -1;
}

std::size_t WorldState::awakeBodyCount() const {
    std::size_t awake = 0;
    for (const BodyState& state : bodies_) awake += state.body->link_.sleeping ? 0 : 1;
    return awake;
}

// ---- the step ---------------------------------------------------------------------------------

void WorldState::Step(float deltaSeconds, glm::vec3 gravity) {
    // Written so that a NaN, like a negative time, becomes zero. No substep runs then, but poses
    // are still read and trigger events still found and delivered.
    stepSeconds_ = deltaSeconds > 0.0f ? deltaSeconds : 0.0f;
    if (bodyTableDirty_) RebuildBodyTable();
    ResolveBodies();
    ReadPoses();
    PrepareBodies(stepSeconds_);
    int substeps = 0;
    if (stepSeconds_ > 0.0f) {
        // The small allowance keeps an exact 1/60 s frame (1.0000001 substeps in floats) at one.
        substeps = static_cast<int>(std::ceil(stepSeconds_ / MaxSubstepSeconds - 1e-3f));
        // The lower limit matters for a tiny frame, where the allowance above would round the
        // count down to zero.
        substeps = std::clamp(substeps, 1, MaxSubsteps);
    }
    // The second limit bites when the count was capped: a 0.5 s hitch asks for 30 substeps, gets 8
    // of 1/60 s, and about 0.37 s of it is dropped. A 0.02 s frame gets two substeps of 0.01 s.
    const float h = substeps > 0 ? std::min(stepSeconds_ / static_cast<float>(substeps), MaxSubstepSeconds) : 0.0f;
    for (int i = 0; i < substeps; ++i) Substep(h, gravity);
    FinishBodies();
    FindTriggerEvents();
    // Last: a callback may change anything, and nothing of the step is left to walk.
    DeliverEvents();
}

// ---- queries ----------------------------------------------------------------------------------

void WorldState::BuildFreshShape(const ColliderRecord& record, Shape& shape) const {
    glm::vec3 position, scale;
    glm::quat rotation;
    ReadWorldPose(record.collider->transform(), position, rotation, scale);
    record.collider->BuildShape(position, rotation, scale, shape);
}

bool WorldState::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                         bool hitTriggers) const {
    const float length = glm::length(direction);
    // The negated comparisons also turn away NaN. On this and any other miss, hit is left as the
    // caller passed it.
    if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return false;
    const glm::vec3 unit = direction / length;
    bool found = false;
    // Shrinks with each hit, so after one at 7 m later colliders are tested over 7 m only.
    float best = maxDistance;
    Shape fresh;
    for (const ColliderRecord& record : records_) {
        if (record.collider->isTrigger && !hitTriggers) continue;
        const Shape* shape = &record.shape;
        Bounds box = record.bounds;
        if (record.fresh) {
            BuildFreshShape(record, fresh);
            shape = &fresh;
            box = BoundsOf(fresh);
        }
        if (!RayBounds(origin, unit, best, box)) continue;
        float distance = 0.0f;
        glm::vec3 normal(0.0f);
        if (!RayShape(origin, unit, best, *shape, distance, normal)) continue;
        // On equal distances the record met first wins. Until something is found, a hit at exactly
        // maxDistance still counts.
        if (found && distance >= best) continue;
        found = true;
        best = distance;
        hit.point = origin + unit * distance;
        hit.normal = normal;
        hit.distance = distance;
        hit.collider = record.collider;
    }
    return found;
}

std::size_t WorldState::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                      bool hitTriggers) const {
    // Cleared before the radius check, so a useless radius also leaves the caller with an empty
    // list. Each record is visited once, hence no duplicates.
    out.clear();
    if (!(radius > 0.0f)) return 0;
    Shape ball;
    ball.kind = ShapeKind::Sphere;
    ball.center = center;
    ball.radius = radius;
    const Bounds ballBounds = BoundsOf(ball);
    Shape fresh;
    for (const ColliderRecord& record : records_) {
        if (record.collider->isTrigger && !hitTriggers) continue;
        const Shape* shape = &record.shape;
        Bounds box = record.bounds;
        if (record.fresh) {
            BuildFreshShape(record, fresh);
            shape = &fresh;
            box = BoundsOf(fresh);
        }
        // The cheap box test comes first and spares most distant colliders the exact one.
        if (!box.Intersects(ballBounds) || !Overlap(ball, *shape)) continue;
        out.push_back(record.collider);
    }
    return out.size();
}

}  // namespace detail
