#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/fx/Effects.h"

namespace {

// A cycle that lands this close to its end has ended: float frame times summed over a cycle
// miss it by a rounding error, and a cycle must not cost one frame more now and then.
constexpr double EndToleranceSeconds = 1e-6;
constexpr float LifeToleranceFraction = 1e-5f;
constexpr float TwoPi = 6.28318530718f;

// A direction and a start point in the object's frame, drawn from random in a fixed order.
struct Birth {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
};

Birth PickBirth(const EmitShape& shape, Random& random) {
    Birth birth;
    switch (shape.kind) {
        case EmitShape::Kind::Point:
            birth.direction = random.OnUnitSphere();
            break;
        case EmitShape::Kind::Sphere: {
            const glm::vec3 p = random.InsideUnitSphere();
            const float length = glm::length(p);
            birth.position = p * shape.radius;
            // NOTE: a point at the very centre has no outward direction; any will do.
            birth.direction = length > 1e-4f ? p / length : random.OnUnitSphere();
            break;
        }
        case EmitShape::Kind::Cone: {
            // Uniform over the cap of directions (not over the angle, which would bunch them up
            // along the axis), and uniform over the disc's area.
            const float halfAngle = glm::radians(std::clamp(shape.angleDegrees, 0.0f, 180.0f));
            const float cosTheta = random.Range(std::cos(halfAngle), 1.0f);
            const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
            const float phi = random.Range(0.0f, TwoPi);
            birth.direction = {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
            const float r = shape.radius * std::sqrt(random.Value());
            const float psi = random.Range(0.0f, TwoPi);
            birth.position = {r * std::cos(psi), 0.0f, r * std::sin(psi)};
            break;
        }
    }
    return birth;
}

}  // namespace

// ---- control ----

void ParticleEffect::Play() {
    cycleSeconds_ = 0.0;
    owedParticles_ = 0.0;
    burstDue_ = true;
    emitting_ = true;
    playing_ = true;
}

void ParticleEffect::Stop() {
    burstDue_ = false;
    emitting_ = false;
}

void ParticleEffect::Clear() { particles_.clear(); }

glm::mat4 ParticleEffect::particleToWorldMatrix() const {
    if (worldSpace) return glm::mat4(1.0f);
    return glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
}

std::size_t ParticleEffect::limit() const {
    return std::min(particles_.capacity(), static_cast<std::size_t>(std::max(0, maxParticles)));
}

// ---- lifecycle ----

void ParticleEffect::Awake() {
    assert(maxParticles >= 0);
    // The one allocation: a copy of a live effect (a clone) brings a vector of the wrong size.
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
}

void ParticleEffect::OnEnable() {
    Clear();
    Play();
}

void ParticleEffect::OnDisable() {
    // Switched off means gone: nothing is left for the renderer to draw from an old play.
    Stop();
    Clear();
    playing_ = false;
}

void ParticleEffect::Update() {
    if (!playing_ && particles_.empty()) return;
    const float deltaSeconds = scene().time().deltaTime();
    Simulate(deltaSeconds);
    if (emitting_) Emit(deltaSeconds);
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
        if (stopAction == StopAction::Disable) gameObject().SetActive(false);
    }
}

// ---- simulation ----

void ParticleEffect::Simulate(float deltaSeconds) {
    // Gravity pulls along the world's axes, whichever frame the particles live in.
    const glm::vec3 pull = worldSpace ? gravity : glm::inverse(transform().rotation()) * gravity;
    std::size_t kept = 0;
    const std::size_t count = particles_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Worked on where it lies; moved down only once one before it has died.
        Particle& p = particles_[i];
        const float age = p.ageSeconds + deltaSeconds;
        // NOTE: float ages summed frame by frame fall a hair short of a whole-frames lifetime
        // (60 frames of 1/60 s make 0.9999997 s); such a particle still dies in its last frame.
        if (age >= p.lifetimeSeconds * (1.0f - LifeToleranceFraction)) continue;
        p.ageSeconds = age;
        p.velocity += pull * deltaSeconds;
        p.position += p.velocity * deltaSeconds;
        const float t = age / p.lifetimeSeconds;
        p.size = p.startSize * (1.0f + (endSizeFactor - 1.0f) * t);
        p.color = glm::mix(startColor, endColor, t);
        if (kept != i) particles_[kept] = p;  // oldest first, as they were
        ++kept;
    }
    particles_.resize(kept);
}

void ParticleEffect::Emit(float deltaSeconds) {
    if (burstDue_) {
        burstDue_ = false;
        Spawn(burstCount);
    }
    const double duration = durationSeconds;
    assert(duration > 0.0 && "an effect needs a duration");
    if (!(duration > 0.0)) {  // a zero-length cycle would loop for ever: play the burst once
        emitting_ = false;
        return;
    }
    double remaining = deltaSeconds;
    // NOTE: a long hitch may cross many cycles. Births beyond the cap are dropped anyway, so
    // more whole cycles than the cap could ever show are skipped.
    const double mostCycles = static_cast<double>(limit()) + 2.0;
    if (looping && remaining > duration * mostCycles) {
        remaining = std::fmod(remaining, duration) + duration * (mostCycles - 1.0);
    }
    while (remaining > 0.0) {
        const double span = std::min(remaining, duration - cycleSeconds_);
        owedParticles_ += static_cast<double>(std::max(0.0f, ratePerSecond)) * span;
        const double born = std::floor(owedParticles_);
        owedParticles_ -= born;
        Spawn(static_cast<int>(std::min(born, static_cast<double>(limit()))));
        cycleSeconds_ += span;
        remaining -= span;
        if (cycleSeconds_ < duration - EndToleranceSeconds) break;
        if (!looping) {
            emitting_ = false;
            return;
        }
        cycleSeconds_ = 0.0;
        if (remaining <= EndToleranceSeconds) {
            burstDue_ = true;  // the next cycle begins with the next frame
            break;
        }
        Spawn(burstCount);
    }
}

void ParticleEffect::Spawn(int count) {
    const std::size_t cap = limit();
    if (count <= 0 || particles_.size() >= cap) return;
    Random& random = scene().random();
    const glm::vec3 origin = transform().position();
    const glm::quat rotation = transform().rotation();
    for (int i = 0; i < count && particles_.size() < cap; ++i) {
        const Birth birth = PickBirth(shape, random);
        const float lifetime = random.Range(lifetimeSeconds.min, lifetimeSeconds.max);
        const float speed = random.Range(startSpeed.min, startSpeed.max);
        const float size = random.Range(startSize.min, startSize.max);
        Particle p;
        p.position = worldSpace ? origin + rotation * birth.position : birth.position;
        p.velocity = (worldSpace ? rotation * birth.direction : birth.direction) * speed;
        p.size = size;
        p.startSize = size;
        p.color = startColor;
        p.ageSeconds = 0.0f;
        p.lifetimeSeconds = lifetime;
        particles_.push_back(p);
    }
}
