#pragma once
// Effects — particle effects: puffs, sparkles, bursts and emotes that play when their object is
// switched on and (if asked) switch it off again when they are done.
//
//   GameObject& puff = scene.CreateTemplate("Puff");
//   ParticleEffect& fx = puff.AddComponent<ParticleEffect>();
//   fx.burstCount = 12;                                   // all at once, at the start
//   fx.lifetimeSeconds = {0.4f, 0.8f};
//   fx.startSpeed = {1.0f, 2.5f};
//   fx.shape = {EmitShape::Kind::Cone, 0.1f, 30.0f};      // up the object's +y, 30 degrees wide
//   fx.gravity = {0, -4, 0};
//   fx.look = ParticleLook::Smoke;
//   fx.stopAction = StopAction::Disable;                  // a pooled one switches itself off
//
//   effect.transform().SetPosition(spot);                 // place it, then switch it on:
//   effect.SetActive(true);                               // plays from the start
//   for (const Particle& p : fx.particles()) Draw(fx.look, p.position, p.size, p.color);
//
// Contents, top to bottom:
//   FloatRange        a min / max pair, picked uniformly per particle
//   EmitShape         where particles start and which way they go
//   ParticleLook      the sprite the renderer draws
//   StopAction        what a finished effect does to its object
//   Particle          one live particle, as the renderer reads it
//   ParticleEffect    the component: settings, Play / Stop / Clear, the live particles
//
// Playing (the rules game code and tests rely on):
//   - An effect plays from the start each time it is enabled (its object activated, or the
//     component enabled), and switching it off clears it: an effect never shows particles from
//     an old play. Play() restarts it by hand and keeps the particles already alive. Stop() ends
//     emission; the live ones live out their lives. Clear() removes the live ones at once.
//   - The effect simulates in its own Update (frame step 4) by scene.time().deltaTime(): first
//     the live particles age and move, and those at the end of their life go; then the new ones
//     are born, at age 0, where the object is now. So an effect activated before its Update
//     shows its burst after that frame's Update, and one activated later in the frame (or a new
//     one, which first starts) after the next frame's. Place the object before the frame's
//     Update, not necessarily before SetActive.
//   - A cycle lasts durationSeconds. Each cycle begins with burstCount particles and emits
//     ratePerSecond more while it runs (fractions carry over between frames). A looping effect
//     begins a new cycle, burst included, every durationSeconds for ever; a non-looping one
//     emits for one cycle.
//   - Done means: emission is over (a non-looping cycle has ended, or Stop() was called) and
//     the last particle has died. In the Update where it becomes done the effect stops playing
//     and, with StopAction::Disable, switches its own object off (SetActive(false)); activating
//     the object again plays it again.
//   - A particle dies in the Update where its age reaches its lifetime; one whose lifetime is a
//     whole number of frames lives exactly that many frames after the one it was born in.
//   - isPlaying() is true from Play (or enabling) until done; isEmitting() while particles are
//     still being born.
//   - At most maxParticles live at once; particles due beyond that are not born (and are not
//     owed later). The storage is allocated once, when the component wakes: set maxParticles
//     before that (a later change can only lower the cap).
//   - Randomness comes from scene().random(), in a fixed order per particle: the same seed and
//     the same frames give the same particles.
//
// Space:
//   - worldSpace (the default): particles are born at the object's world pose and then move on
//     their own — they stay behind when the object moves. positions are world positions.
//   - Otherwise they move with the object: positions are in the object's own frame (rotation and
//     position, not scale). Draw them with particleToWorldMatrix(), which also serves world
//     space (it is then the identity). Gravity stays a world direction in both.
//   - Shapes ignore the object's scale.
//
// Sizes are diameters in world units; size and colour go linearly over a particle's life from
// startSize and startColor to startSize * endSizeFactor and endColor. NOTE: the colours and
// endSizeFactor are read every frame, so changing them recolours the live particles too.
//
// Costs: waking allocates the particle storage; a frame (emitting, ageing, dying, stopping,
// playing again) allocates nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

// ---- FloatRange -------------------------------------------------------------------------------

// A value picked uniformly between min and max (both included) for each particle.
struct FloatRange {
    float min = 0.0f;  // lowest
    float max = 0.0f;  // highest (equal to min for a fixed value)
};

// ---- EmitShape --------------------------------------------------------------------------------

// Where particles are born and which way they fly, in the object's frame.
struct EmitShape {
    enum class Kind : std::uint8_t {
        Point,   // at the object's position, in every direction alike
        Sphere,  // anywhere inside the sphere of radius, flying out from its centre
        Cone,    // on the disc of radius across the object's up (+y), flying up to angleDegrees off +y
    };
    Kind kind = Kind::Point;     // which of the above
    float radius = 0.0f;         // world units (Sphere, Cone)
    float angleDegrees = 25.0f;  // half-angle of the cone, 0 (straight up) to 180 (Cone)
};

// ---- ParticleLook -----------------------------------------------------------------------------

// The sprite the renderer draws for every particle of an effect.
enum class ParticleLook : std::uint8_t {
    Soft,      // a round, soft-edged dot
    Smoke,     // a puff of smoke
    Spark,     // a bright streak
    Confetti,  // a small tumbling paper
    Face,      // an emote picture, picked by ParticleEffect::faceIndex
};

// ---- StopAction -------------------------------------------------------------------------------

// What the effect does to its own object once it is done.
enum class StopAction : std::uint8_t {
    None,     // nothing: it stays active, and silent
    Disable,  // SetActive(false) on its object
};

// ---- Particle ---------------------------------------------------------------------------------

// One live particle. World space or the object's frame, as ParticleEffect::worldSpace says.
struct Particle {
    glm::vec3 position{0.0f};      // world units
    glm::vec3 velocity{0.0f};      // world units per second
    float size = 0.0f;             // diameter now, world units
    float startSize = 0.0f;        // diameter at birth
    glm::vec4 color{1.0f};         // RGBA now
    float ageSeconds = 0.0f;       // since birth
    float lifetimeSeconds = 0.0f;  // it dies when its age reaches this
};

// ---- ParticleEffect ---------------------------------------------------------------------------

// The component. Public fields are its settings; change them freely while it plays, except
// maxParticles (see above).
class ParticleEffect final : public Component {
public:
    // -- emission --
    float durationSeconds = 1.0f;  // one cycle (> 0)
    bool looping = false;          // cycles for ever
    int burstCount = 0;            // born at once at the start of each cycle
    float ratePerSecond = 0.0f;    // born steadily while a cycle runs
    int maxParticles = 64;         // alive at once; storage made on waking

    // -- each new particle --
    FloatRange lifetimeSeconds{1.0f, 1.0f};  // how long it lives
    FloatRange startSpeed{1.0f, 1.0f};       // world units per second, along its direction
    FloatRange startSize{0.2f, 0.2f};        // diameter at birth, world units
    float endSizeFactor = 1.0f;              // diameter at death, times its start one
    glm::vec4 startColor{1.0f};              // RGBA at birth
    glm::vec4 endColor{1.0f};                // RGBA at death
    glm::vec3 gravity{0.0f};                 // world units per second squared, world axes
    EmitShape shape;                         // where it is born, which way it flies
    bool worldSpace = true;                  // stays behind when the object moves

    // -- drawing and ending --
    ParticleLook look = ParticleLook::Soft;    // the sprite
    int faceIndex = 0;                         // which picture, for ParticleLook::Face
    StopAction stopAction = StopAction::None;  // once done

    void Play();                                   // from the start of a cycle: the burst is due, live particles are kept
    void Stop();                                   // no more births; the live ones live out their lives
    void Clear();                                  // the live particles vanish now
    bool isPlaying() const { return playing_; }    // from Play until done (see above)
    bool isEmitting() const { return emitting_; }  // still giving birth

    std::span<const Particle> particles() const { return particles_; }  // the live ones
    std::size_t particleCount() const { return particles_.size(); }     // how many
    std::size_t capacity() const { return particles_.capacity(); }      // the most there can be
    glm::mat4 particleToWorldMatrix() const;                            // takes particle positions into the world

    // -- lifecycle (the scene calls these) --
    void Awake() override;      // makes the storage
    void OnEnable() override;   // clears, and plays from the start
    void OnDisable() override;  // stops and clears
    void Update() override;     // ages, moves, kills, gives birth; may switch its object off

private:
    void Simulate(float deltaSeconds);
    void Emit(float deltaSeconds);
    void Spawn(int count);
    std::size_t limit() const;

    std::vector<Particle> particles_;  // oldest first; reserved once, never grows after
    double cycleSeconds_ = 0.0;        // into the current cycle
    double owedParticles_ = 0.0;       // the fraction of a particle the rate has run up
    bool burstDue_ = false;
    bool emitting_ = false;
    bool playing_ = false;
};
