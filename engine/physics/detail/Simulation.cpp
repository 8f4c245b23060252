// How bodies move: one step reads every pose from the transforms, runs its substeps on the
// world's own copies (centre of mass, rotation, velocities), and writes the poses back once.
//
// A substep: forces and gravity → integrate → contacts from the grid → velocity impulses (bounce,
// friction, spin from the lever arms) → rolling resistance → push-out along the contact normals
// → sleep.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/physics/detail/WorldState.h"

namespace detail {

namespace {

constexpr float kSlopMetres = 0.005f;          // overlap left alone, so resting contacts persist
constexpr float kContactMarginMetres = 0.02f;  // grid boxes grow by this, to keep touching pairs
constexpr int VelocityIterations = 8;
constexpr int PushIterations = 3;
constexpr float BounceSpeed = 1.0f;        // slower impacts do not bounce: resting never hops
constexpr float PushAgainstStill = 1.0f;   // share of the overlap removed per substep...
constexpr float PushBetweenMoving = 0.8f;  // ...less between two moving bodies, to avoid ringing
constexpr float SleepSpeed = 0.1f;         // metres per second
constexpr float SleepSpin = 0.25f;         // radians per second
constexpr float SleepDelaySeconds = 0.5f;
// NOTE: a body wedged between others can hold still while its velocities never settle (the
// solver fights the wedge every substep): one that touches something and has not left a small
// box for a while sleeps whatever its velocities say, or it would tremble for ever.
constexpr float kWedgedMetres = 0.02f;
constexpr float WedgedSeconds = 2.0f;
constexpr float WedgedSpeed = 1.0f;
constexpr float WedgedSpin = 2.0f;
constexpr float WakeSpeed = 0.3f;  // a nudge slower than this leaves a sleeper asleep
constexpr float kWakeDepthMetres = 0.02f;
constexpr float MaxSpeed = 60.0f;  // NOTE: clamps runaway explosions, too
constexpr float MaxSpin = 40.0f;
constexpr float ExplosionSpinShare = 0.5f;  // off-centre explosions spin bodies, but gently
// Spin damping per second while touching something: rolling resistance, without which a ball
// (or a capsule on its side) rolls on for ever and tumbling boxes take long to settle.
constexpr float TouchingSpinDamping = 2.0f;

glm::vec3 LinearMask(RigidbodyConstraints c) {
    return {HasAll(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAll(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAll(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

glm::vec3 AngularMask(RigidbodyConstraints c) {
    return {HasAll(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAll(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAll(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

Bounds Merge(const Bounds& a, const Bounds& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }
Bounds Grow(const Bounds& b, float by) { return {b.min - glm::vec3(by), b.max + glm::vec3(by)}; }

glm::vec3 ClampLength(glm::vec3 v, float limit) {
    const float lengthSquared = glm::dot(v, v);
    return lengthSquared > limit * limit ? v * (limit / std::sqrt(lengthSquared)) : v;
}

bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0; }

bool IsDynamic(const BodyState* s) { return s != nullptr && s->motion == Motion::Dynamic; }

glm::vec3 VelocityAt(const BodyState* s, glm::vec3 arm) {
    if (s == nullptr || s->motion == Motion::Sleeping) return glm::vec3(0.0f);
    return s->velocity + glm::cross(s->spin, arm);
}

void ApplyImpulse(BodyState* s, glm::vec3 arm, glm::vec3 impulse) {
    if (!IsDynamic(s)) return;
    s->velocity += s->inverseMass * (s->linearMask * impulse);
    s->spin += s->inverseInertia * (s->angularMask * glm::cross(arm, impulse));
}

}  // namespace

void WorldState::Wake(BodyState& state) {
    if (state.motion == Motion::Sleeping) {
        state.motion = Motion::Dynamic;
        PlaceInBodyFrame(state);  // skipped while it slept; it has not moved since
    }
    state.body->link_.sleeping = false;
    state.body->link_.restingSeconds = 0.0f;
    state.body->link_.wedgedSeconds = 0.0f;
}

void WorldState::PlaceInBodyFrame(const BodyState& state) {
    for (int r = state.firstRecord; r >= 0; r = records_[r].nextOfBody) {
        ColliderRecord& record = records_[r];
        if (record.relativeKnown && SameBits(record.relativeOrigin, state.centerOfMass) &&
            std::memcmp(&record.relativeRotation, &state.rotation, sizeof(glm::quat)) == 0) {
            continue;
        }
        record.relative = RelativeTo(record.shape, state.centerOfMass, state.rotation);
        record.relativeKnown = true;
        record.relativeOrigin = state.centerOfMass;
        record.relativeRotation = state.rotation;
    }
}

// ---- before the substeps ----------------------------------------------------------------------

void WorldState::ResolveBodies() {
    for (ColliderRecord& record : records_) {
        record.body = -1;
        if (bodies_.empty()) continue;
        for (const Transform* t = &record.collider->transform(); t != nullptr; t = t->parent()) {
            const int body = FindBody(&t->gameObject());
            if (body >= 0) {
                record.body = body;
                break;
            }
        }
    }
}

void WorldState::ReadPoses() {
    // Game code may have moved anything since the last step: a shape is built again unless its
    // transform's pose and its own fields are exactly (bit for bit) what it was built from.
    staticSolids_.clear();
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        ColliderRecord& record = records_[i];
        const Collider& collider = *record.collider;
        record.isTrigger = collider.isTrigger;
        const std::uint32_t version = collider.transform().poseVersion();
        const glm::vec3 measures = collider.shapeMeasures();
        if (!record.shapeKnown || version != record.builtPoseVersion || !SameBits(collider.center, record.builtCenter) ||
            !SameBits(measures, record.builtMeasures)) {
            BuildFreshShape(record, record.shape);
            record.bounds = BoundsOf(record.shape);
            record.shapeKnown = true;
            record.shapeWritten = true;
            record.relativeKnown = false;
            record.builtPoseVersion = version;
            record.builtCenter = collider.center;
            record.builtMeasures = measures;
        }
        if (record.body < 0 && !record.isTrigger) staticSolids_.push_back(i);
    }
}

void WorldState::PrepareBodies(float deltaSeconds) {
    for (BodyState& s : bodies_) {
        Rigidbody& body = *s.body;
        BodyLink& link = body.link_;
        const std::uint32_t version = body.transform().poseVersion();
        if (!s.poseKnown || version != s.poseVersion) {
            glm::vec3 scale;
            ReadWorldPose(body.transform(), s.readPivot, s.readRotation, scale);
            s.poseKnown = true;
            s.poseVersion = version;
        }
        const glm::vec3 pivot = s.readPivot;
        const glm::quat rotation = s.readRotation;
        // A sleeper whose velocity, spin or pose game code changed is woken by it.
        if (link.sleeping && link.stepped &&
            (body.velocity != link.lastVelocity || body.angularVelocityDegreesPerSecond != link.lastAngularVelocity ||
             pivot != link.lastPosition || rotation != link.lastRotation)) {
            link.sleeping = false;
            link.restingSeconds = 0.0f;
            link.wedgedSeconds = 0.0f;
        }
        assert(body.mass > 0.0f && "a rigid body needs a mass above zero");
        if (body.isKinematic) link.sleeping = false;  // it moves when it is told to, never sleeps
        s.motion = body.isKinematic ? Motion::Kinematic : (link.sleeping ? Motion::Sleeping : Motion::Dynamic);
        s.moves = false;
        s.fellAsleep = false;
        s.hasSolid = false;
        s.rotation = rotation;
        s.centerOfMass = pivot;  // until the colliders say otherwise, below
        s.startPivot = pivot;
        s.velocity = body.velocity;
        s.spin = glm::radians(body.angularVelocityDegreesPerSecond);
        s.inverseMass = body.mass > 0.0f ? 1.0f / body.mass : 1.0f;
        s.linearMask = LinearMask(body.constraints);
        s.angularMask = AngularMask(body.constraints);
        s.thinness = 3.4e38f;
        s.bounds = {pivot, pivot};
        s.firstRecord = -1;
    }
    for (int i = static_cast<int>(records_.size()) - 1; i >= 0; --i) {
        ColliderRecord& record = records_[i];
        if (record.body < 0) continue;
        BodyState& s = bodies_[record.body];
        record.nextOfBody = s.firstRecord;
        s.firstRecord = i;
        if (record.isTrigger) continue;
        s.bounds = s.hasSolid ? Merge(s.bounds, record.bounds) : record.bounds;
        s.hasSolid = true;
        s.thinness = std::min(s.thinness, SmallestHalfExtent(record.shape));
    }
    for (BodyState& s : bodies_) {
        const glm::vec3 pivot = s.centerOfMass;
        if (!s.hasSolid) s.thinness = 0.0f;
        // What follows depends on these alone: the same bits give the same frame.
        static_assert(sizeof(BodyState::FrameInputs) == 15 * 4, "compared byte for byte");
        BodyState::FrameInputs inputs{};
        inputs.pivot = pivot;
        inputs.rotation = s.rotation;
        inputs.bounds = s.bounds;
        inputs.mass = s.body->mass;
        inputs.hasSolid = s.hasSolid ? 1u : 0u;
        if (s.frameKnown && std::memcmp(&inputs, &s.frameInputs, sizeof(inputs)) == 0) {
            s.centerOfMass = s.frameCenterOfMass;
            continue;
        }
        // The middle of the solid colliders is the centre of mass, and one inertia for all axes
        // (that of a box of the same size) is enough for believable tumbling.
        const glm::vec3 half = s.hasSolid ? s.bounds.size() * 0.5f : glm::vec3(0.25f);
        const float inertia = std::max(s.body->mass * (2.0f / 9.0f) * glm::dot(half, half), 1e-4f);
        s.inverseInertia = 1.0f / inertia;
        if (s.hasSolid) s.centerOfMass = s.bounds.center();
        s.pivotOffset = glm::inverse(s.rotation) * (pivot - s.centerOfMass);
        s.frameKnown = true;
        s.frameInputs = inputs;
        s.frameCenterOfMass = s.centerOfMass;
    }
    for (const BodyState& s : bodies_) {
        if (s.motion != Motion::Sleeping) PlaceInBodyFrame(s);
    }
    for (const Bounds& region : wakeRegions_) {
        const Bounds near = Grow(region, 0.05f);
        for (BodyState& s : bodies_) {
            if (s.motion == Motion::Sleeping && s.hasSolid && near.Intersects(s.bounds)) Wake(s);
        }
    }
    wakeRegions_.clear();
    ApplyPushes(deltaSeconds);
}

void WorldState::ApplyPushes(float deltaSeconds) {
    for (BodyState& s : bodies_) {
        BodyLink& link = s.body->link_;
        const glm::vec3 change =
            link.pendingForce * (deltaSeconds * s.inverseMass) + link.pendingImpulse * s.inverseMass + link.pendingVelocityChange;
        link.pendingForce = link.pendingImpulse = link.pendingVelocityChange = glm::vec3(0.0f);
        if (s.motion == Motion::Kinematic || change == glm::vec3(0.0f)) continue;
        Wake(s);
        s.velocity += s.linearMask * change;
    }
    for (const PendingExplosion& e : explosions_) {
        BodyState& s = bodies_[e.body->link_.index];
        if (s.motion == Motion::Kinematic) continue;
        // Fall-off is measured to the nearest point of the body, so a big body is hit by what
        // reaches its edge; the push comes from a point lowered by upwardsModifier.
        const glm::vec3 nearest = glm::clamp(e.center, s.bounds.min, s.bounds.max);
        const float distance = glm::length(nearest - e.center);
        if (distance > e.radius) continue;
        const float strength = e.force * (1.0f - distance / e.radius);
        glm::vec3 away = s.centerOfMass - (e.center - glm::vec3(0.0f, e.upwardsModifier, 0.0f));
        const float awayLength = glm::length(away);
        away = awayLength > 1e-5f ? away / awayLength : glm::vec3(0, 1, 0);
        Wake(s);
        if (e.mode == ForceMode::VelocityChange) {
            s.velocity += s.linearMask * (away * strength);
            continue;
        }
        const glm::vec3 impulse = away * (e.mode == ForceMode::Force ? strength * deltaSeconds : strength);
        ApplyImpulse(&s, (nearest - s.centerOfMass) * ExplosionSpinShare, impulse);
    }
    explosions_.clear();
}

// ---- a substep --------------------------------------------------------------------------------

void WorldState::Substep(float h, glm::vec3 gravity) {
    // A world where every body sleeps (or there are none) has nothing to move or push.
    bool anyActive = false;
    for (const BodyState& s : bodies_) anyActive = anyActive || s.motion != Motion::Sleeping;
    if (!anyActive) return;
    Integrate(h, gravity);
    UpdateMovedShapes();
    FindContacts();
    SolveContacts(h);
    ResistRolling(h);
    PushApart();
    UpdateSleep(h);
}

void WorldState::Integrate(float h, glm::vec3 gravity) {
    for (int i = 0; i < static_cast<int>(bodies_.size()); ++i) {
        BodyState& s = bodies_[i];
        if (s.motion == Motion::Sleeping) continue;
        const Rigidbody& body = *s.body;
        if (s.motion == Motion::Dynamic) {
            if (body.useGravity) s.velocity += gravity * h;
            s.velocity *= 1.0f / (1.0f + h * std::max(body.linearDamping, 0.0f));
            s.spin *= 1.0f / (1.0f + h * std::max(body.angularDamping, 0.0f));
            s.velocity = ClampLength(s.velocity * s.linearMask, MaxSpeed);
            s.spin = ClampLength(s.spin * s.angularMask, MaxSpin);
        } else if (s.velocity == glm::vec3(0.0f) && s.spin == glm::vec3(0.0f)) {
            continue;  // a kinematic body its transform moves
        }
        const glm::vec3 previous = s.centerOfMass;
        s.centerOfMass += s.velocity * h;
        if (s.spin != glm::vec3(0.0f)) {
            const glm::quat turn(0.0f, s.spin.x, s.spin.y, s.spin.z);
            s.rotation = glm::normalize(s.rotation + (turn * s.rotation) * (0.5f * h));
        }
        s.moves = true;
        if (s.motion == Motion::Dynamic && s.thinness > 0.0f && glm::length(s.centerOfMass - previous) > s.thinness) {
            GuardAgainstTunnelling(i, previous);
        }
    }
}

void WorldState::GuardAgainstTunnelling(int bodyIndex, glm::vec3 previousCenter) {
    // A body moving more than its own thickness in one substep could skip a thin wall: cast its
    // centre along the move against the static solids and stop it short of what it would cross.
    BodyState& s = bodies_[bodyIndex];
    const glm::vec3 move = s.centerOfMass - previousCenter;
    const float length = glm::length(move);
    const glm::vec3 unit = move / length;
    float best = length;
    glm::vec3 normal(0.0f);
    bool found = false;
    for (int index : staticSolids_) {
        const ColliderRecord& record = records_[index];
        if (!RayBounds(previousCenter, unit, best, record.bounds)) continue;
        float distance = 0.0f;
        glm::vec3 n(0.0f);
        if (RayShape(previousCenter, unit, best, record.shape, distance, n) && distance < best) {
            best = distance;
            normal = n;
            found = true;
        }
    }
    if (!found) return;
    s.centerOfMass = previousCenter + unit * std::max(best - s.thinness, 0.0f);
    const float into = glm::dot(s.velocity, normal);
    if (into < 0.0f) s.velocity -= normal * into;
}

void WorldState::UpdateMovedShapes() {
    for (ColliderRecord& record : records_) {
        if (record.body < 0) continue;
        const BodyState& s = bodies_[record.body];
        if (!s.moves) continue;
        record.shape = Moved(record.relative, s.centerOfMass, s.rotation);
        record.bounds = BoundsOf(record.shape);
        record.shapeKnown = false;
        record.shapeWritten = true;
        record.relativeKnown = false;
    }
}

void WorldState::FindContacts() {
    broadPhase_.Clear();
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        const ColliderRecord& record = records_[i];
        if (record.isTrigger) continue;  // triggers never push
        const bool still = record.body < 0 || bodies_[record.body].motion == Motion::Sleeping;
        broadPhase_.Add(i, Grow(record.bounds, kContactMarginMetres), still);
    }
    pairs_.clear();
    broadPhase_.FindPairs(pairs_);
    manifolds_.clear();
    points_.clear();
    Manifold found;
    for (const BroadPhase::Pair& pair : pairs_) {
        const ColliderRecord& ra = records_[pair.a];
        const ColliderRecord& rb = records_[pair.b];
        if (ra.body == rb.body) continue;  // one body's own colliders
        BodyState* a = ra.body >= 0 ? &bodies_[ra.body] : nullptr;
        BodyState* b = rb.body >= 0 ? &bodies_[rb.body] : nullptr;
        if (!IsDynamic(a) && !IsDynamic(b)) {
            // Between bodies that cannot give way only one thing matters: a kinematic body
            // pressing into a sleeper wakes it.
            BodyState* sleeper = a != nullptr && a->motion == Motion::Sleeping ? a : b;
            BodyState* pusher = sleeper == a ? b : a;
            if (sleeper == nullptr || sleeper->motion != Motion::Sleeping || pusher == nullptr ||
                pusher->motion != Motion::Kinematic) {
                continue;
            }
            if (!Collide(ra.shape, rb.shape, found)) continue;
            float deepest = 0.0f;
            for (int k = 0; k < found.count; ++k) deepest = std::max(deepest, found.points[k].depth);
            if (deepest < kWakeDepthMetres && glm::length(pusher->velocity) < WakeSpeed) continue;
            Wake(*sleeper);
        } else if (!Collide(ra.shape, rb.shape, found)) {
            continue;
        }
        int deepestIndex = 0;
        for (int k = 1; k < found.count; ++k) {
            if (found.points[k].depth > found.points[deepestIndex].depth) deepestIndex = k;
        }
        const ContactPoint& deepest = found.points[deepestIndex];
        // Something hitting a sleeper (not merely resting on it) wakes it.
        for (BodyState* sleeper : {a, b}) {
            if (sleeper == nullptr || sleeper->motion != Motion::Sleeping) continue;
            const glm::vec3 closing = VelocityAt(a, deepest.position - (a ? a->centerOfMass : glm::vec3(0.0f))) -
                                      VelocityAt(b, deepest.position - (b ? b->centerOfMass : glm::vec3(0.0f)));
            if (-glm::dot(closing, deepest.normal) > WakeSpeed || deepest.depth > kWakeDepthMetres) Wake(*sleeper);
        }
        const int manifoldIndex = static_cast<int>(manifolds_.size());
        manifolds_.push_back({ra.body, rb.body, std::min(ra.collider->friction, rb.collider->friction),
                              std::max(ra.collider->bounciness, rb.collider->bounciness)});
        for (int k = 0; k < found.count; ++k) {
            const ContactPoint& p = found.points[k];
            SolverPoint point{};
            point.manifold = manifoldIndex;
            point.normal = p.normal;
            point.depth = p.depth;
            point.armA = a != nullptr ? p.position - a->centerOfMass : glm::vec3(0.0f);
            point.armB = b != nullptr ? p.position - b->centerOfMass : glm::vec3(0.0f);
            points_.push_back(point);
        }
    }
}

void WorldState::SolveContacts(float h) {
    for (SolverPoint& p : points_) {
        const ContactManifold& m = manifolds_[p.manifold];
        BodyState* a = m.bodyA >= 0 ? &bodies_[m.bodyA] : nullptr;
        BodyState* b = m.bodyB >= 0 ? &bodies_[m.bodyB] : nullptr;
        // Sleepers and static colliders stand still: the solver sees them as one shared body at
        // rest whose response is zero, so its inner loop has no branches. Kinematic bodies
        // move but never answer a push.
        p.a = a != nullptr && a->motion != Motion::Sleeping ? a : &still_;
        p.b = b != nullptr && b->motion != Motion::Sleeping ? b : &still_;
        const bool aMoves = IsDynamic(a);
        const bool bMoves = IsDynamic(b);
        p.linearA = aMoves ? a->inverseMass * a->linearMask : glm::vec3(0.0f);
        p.linearB = bMoves ? b->inverseMass * b->linearMask : glm::vec3(0.0f);
        const glm::vec3 n = p.normal;
        p.tangent[0] = glm::normalize(std::abs(n.x) < 0.57f ? glm::cross(n, glm::vec3(1, 0, 0)) : glm::cross(n, glm::vec3(0, 1, 0)));
        p.tangent[1] = glm::cross(n, p.tangent[0]);
        const glm::vec3 directions[3] = {n, p.tangent[0], p.tangent[1]};
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 d = directions[k];
            const glm::vec3 crossA = glm::cross(p.armA, d);
            const glm::vec3 crossB = glm::cross(p.armB, d);
            p.turnA[k] = aMoves ? a->inverseInertia * (a->angularMask * crossA) : glm::vec3(0.0f);
            p.turnB[k] = bMoves ? b->inverseInertia * (b->angularMask * crossB) : glm::vec3(0.0f);
            const float give = glm::dot(d, p.linearA * d) + glm::dot(p.turnA[k], crossA) + glm::dot(d, p.linearB * d) +
                               glm::dot(p.turnB[k], crossB);
            p.mass[k] = give > 1e-9f ? 1.0f / give : 0.0f;
        }
        const float approach = glm::dot(VelocityAt(p.a, p.armA) - VelocityAt(p.b, p.armB), n);
        if (p.depth < 0.0f) {
            // Not touching yet: it may close the gap this substep, no more. Holding it where
            // it is instead would leave a box propped on a corner that hangs in the air.
            p.targetSpeed = p.depth / h;
        } else {
            p.targetSpeed = approach < -BounceSpeed ? -m.bounciness * approach : 0.0f;
        }
        p.friction = m.friction;
    }
    auto solve = [](SolverPoint& p) {
        if (p.mass[0] == 0.0f) return;
        BodyState& a = *p.a;
        BodyState& b = *p.b;
        auto relativeVelocity = [&] {
            return a.velocity + glm::cross(a.spin, p.armA) - b.velocity - glm::cross(b.spin, p.armB);
        };
        // Along the normal: never pull, only stop the approach (and bounce).
        const float total =
            std::max(p.normalImpulse + p.mass[0] * (p.targetSpeed - glm::dot(relativeVelocity(), p.normal)), 0.0f);
        const float normalStep = total - p.normalImpulse;
        p.normalImpulse = total;
        a.velocity += p.linearA * (p.normal * normalStep);
        a.spin += p.turnA[0] * normalStep;
        b.velocity -= p.linearB * (p.normal * normalStep);
        b.spin -= p.turnB[0] * normalStep;
        // Along the surface: friction within the circle the normal push allows.
        const glm::vec3 relative = relativeVelocity();
        float t0 = p.tangentImpulse[0] - p.mass[1] * glm::dot(relative, p.tangent[0]);
        float t1 = p.tangentImpulse[1] - p.mass[2] * glm::dot(relative, p.tangent[1]);
        const float limit = p.friction * total;
        const float lengthSquared = t0 * t0 + t1 * t1;
        if (lengthSquared > limit * limit) {
            const float scale = lengthSquared > 0.0f ? limit / std::sqrt(lengthSquared) : 0.0f;
            t0 *= scale;
            t1 *= scale;
        }
        const float step0 = t0 - p.tangentImpulse[0];
        const float step1 = t1 - p.tangentImpulse[1];
        p.tangentImpulse[0] = t0;
        p.tangentImpulse[1] = t1;
        const glm::vec3 slide = p.tangent[0] * step0 + p.tangent[1] * step1;
        a.velocity += p.linearA * slide;
        a.spin += p.turnA[1] * step0 + p.turnA[2] * step1;
        b.velocity -= p.linearB * slide;
        b.spin -= p.turnB[1] * step0 + p.turnB[2] * step1;
    };
    // Every other pass runs backwards: one direction alone hands the first points of a
    // manifold more of the load, and the uneven push tips resting boxes over time.
    for (int iteration = 0; iteration < VelocityIterations; ++iteration) {
        if (iteration % 2 == 0) {
            for (SolverPoint& p : points_) solve(p);
        } else {
            for (std::size_t i = points_.size(); i-- > 0;) solve(points_[i]);
        }
    }
}

void WorldState::ResistRolling(float h) {
    for (const ContactManifold& m : manifolds_) {
        if (m.bodyA >= 0) bodies_[m.bodyA].touching = true;
        if (m.bodyB >= 0) bodies_[m.bodyB].touching = true;
    }
    const float keep = 1.0f / (1.0f + h * TouchingSpinDamping);
    for (BodyState& s : bodies_) {
        if (s.touching && s.motion == Motion::Dynamic) s.spin *= keep;
    }
}

void WorldState::PushApart() {
    // Push-out at each contact point, turning through its lever arm as well as moving, so a
    // tilt is corrected along with the overlap. Lifting a whole box by its deepest corner
    // instead reopens the gap under the others, and it rocks for ever.
    for (BodyState& s : bodies_) {
        s.correction = glm::vec3(0.0f);
        s.correctionTurn = glm::vec3(0.0f);
    }
    auto shift = [](const BodyState* s, glm::vec3 arm) {
        return s != nullptr ? s->correction + glm::cross(s->correctionTurn, arm) : glm::vec3(0.0f);
    };
    for (int pass = 0; pass < PushIterations; ++pass) {
        for (const SolverPoint& p : points_) {
            if (p.mass[0] == 0.0f) continue;
            BodyState* a = p.a != &still_ && IsDynamic(p.a) ? p.a : nullptr;
            BodyState* b = p.b != &still_ && IsDynamic(p.b) ? p.b : nullptr;
            // What earlier points already pushed counts: a box on four corners rises once.
            const float depth = p.depth - glm::dot(shift(a, p.armA) - shift(b, p.armB), p.normal);
            const float push = depth - kSlopMetres;
            if (push <= 0.0f) continue;
            const float share = a != nullptr && b != nullptr ? PushBetweenMoving : PushAgainstStill;
            const float amount = share * push * p.mass[0];
            if (a != nullptr) {
                a->correction += p.linearA * (p.normal * amount);
                a->correctionTurn += p.turnA[0] * amount;
            }
            if (b != nullptr) {
                b->correction -= p.linearB * (p.normal * amount);
                b->correctionTurn -= p.turnB[0] * amount;
            }
        }
    }
    for (BodyState& s : bodies_) {
        if (s.correction == glm::vec3(0.0f) && s.correctionTurn == glm::vec3(0.0f)) continue;
        s.centerOfMass += s.correction;
        const glm::vec3& t = s.correctionTurn;
        s.rotation = glm::normalize(s.rotation + (glm::quat(0.0f, t.x, t.y, t.z) * s.rotation) * 0.5f);
        s.moves = true;
    }
}

void WorldState::UpdateSleep(float h) {
    for (BodyState& s : bodies_) {
        const bool touching = s.touching;
        s.touching = false;
        if (s.motion != Motion::Dynamic) continue;
        BodyLink& link = s.body->link_;
        const float speedSquared = glm::dot(s.velocity, s.velocity);
        const float spinSquared = glm::dot(s.spin, s.spin);
        if (speedSquared < SleepSpeed * SleepSpeed && spinSquared < SleepSpin * SleepSpin) {
            link.restingSeconds += h;
        } else {
            link.restingSeconds = 0.0f;
        }
        if (touching && speedSquared < WedgedSpeed * WedgedSpeed && spinSquared < WedgedSpin * WedgedSpin &&
            link.wedgedSeconds > 0.0f && glm::length(s.centerOfMass - link.wedgedAt) < kWedgedMetres) {
            link.wedgedSeconds += h;
        } else {
            link.wedgedAt = s.centerOfMass;
            link.wedgedSeconds = touching ? h : 0.0f;
        }
        if (link.restingSeconds >= SleepDelaySeconds || link.wedgedSeconds >= WedgedSeconds) {
            s.motion = Motion::Sleeping;
            s.velocity = glm::vec3(0.0f);
            s.spin = glm::vec3(0.0f);
            s.fellAsleep = true;
            link.sleeping = true;
        }
    }
}

// ---- after the substeps -----------------------------------------------------------------------

void WorldState::FinishBodies() {
    UpdateMovedShapes();
    for (BodyState& s : bodies_) {
        Rigidbody& body = *s.body;
        BodyLink& link = body.link_;
        if (s.moves) {
            glm::vec3 pivot = s.centerOfMass + s.rotation * s.pivotOffset;
            // Turning about the centre of mass would carry an off-centre origin along a frozen
            // axis; frozen means exactly where it was.
            if (s.motion != Motion::Kinematic) pivot = glm::mix(s.startPivot, pivot, s.linearMask);
            body.transform().SetPosition(pivot);
            body.transform().SetRotation(s.rotation);
        }
        if (s.motion != Motion::Kinematic) {
            body.velocity = s.velocity;
            body.angularVelocityDegreesPerSecond = glm::degrees(s.spin);
        }
        if (s.fellAsleep) {
            // What a later step compares with to see whether game code moved the sleeper.
            glm::vec3 scale;
            ReadWorldPose(body.transform(), link.lastPosition, link.lastRotation, scale);
        }
        link.lastVelocity = body.velocity;
        link.lastAngularVelocity = body.angularVelocityDegreesPerSecond;
        link.stepped = true;
    }
}

}  // namespace detail
