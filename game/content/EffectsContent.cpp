// The emotes customers show when they pay: a face that floats up over the head and fades, with a
// few sparks around it. One template per emote type, in ParticleType order.
#include "engine/fx/Effects.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Palette.h"
#include "game/shell/ParticleManager.h"
#include "game/shell/ParticleType.h"

namespace {

// Faces the renderer draws, by ParticleEffect::faceIndex.
enum Face : int {
    Happy = 0,
    Sad = 1,
    Angry = 2,
    Surprised = 3,
    Love = 4
};

struct Emote {
    const char* name;
    int face;
    glm::vec4 color;
};

// By ParticleType value.
constexpr Emote Emotes[] = {
    {"EmoteThumbsUp", Happy, palette::EmoteLime},
    {"EmoteCool", Happy, palette::EmoteSky},
    {"EmoteCute", Love, palette::EmotePink},
    {"EmoteHappy", Happy, palette::EmoteYellow},
    {"EmoteSilly", Surprised, palette::EmoteLime},
    {"EmoteSmile", Happy, palette::EmoteOrange},
    {"EmoteStarStruck", Love, palette::EmoteYellow},
};
static_assert(sizeof(Emotes) / sizeof(Emotes[0]) == ParticleTypeCount, "one emote template per ParticleType value");

glm::vec4 Faded(glm::vec4 color) { return {color.r, color.g, color.b, 0.0f}; }

GameObject& EmoteTemplate(Scene& scene, const Emote& emote) {
    GameObject& root = scene.CreateTemplate(emote.name);
    root.SetActive(false);
    ParticleEffect& face = root.AddComponent<ParticleEffect>();
    face.maxParticles = 1;
    face.durationSeconds = 0.1f;
    face.burstCount = 1;
    face.lifetimeSeconds = {1.6f, 1.6f};
    face.startSpeed = {0.9f, 0.9f};
    face.shape = {EmitShape::Kind::Cone, 0.0f, 0.0f};  // straight up
    // NOTE: effects ignore their object's scale, so the face is sized here, for the height it
    // floats at over a customer's head.
    face.startSize = {0.9f, 0.9f};
    face.endSizeFactor = 1.2f;
    face.startColor = emote.color;
    face.endColor = Faded(emote.color);
    face.worldSpace = false;  // rides along with whoever shows it
    face.look = ParticleLook::Face;
    face.faceIndex = emote.face;
    face.stopAction = StopAction::Disable;  // back to the pool once it has faded

    GameObject& sparks = scene.CreateObject("Sparks", &root);
    ParticleEffect& burst = sparks.AddComponent<ParticleEffect>();
    burst.maxParticles = 8;
    burst.durationSeconds = 0.1f;
    burst.burstCount = 6;
    burst.lifetimeSeconds = {0.4f, 0.7f};
    burst.startSpeed = {1.2f, 2.2f};
    burst.startSize = {0.12f, 0.2f};
    burst.endSizeFactor = 0.4f;
    burst.startColor = palette::GoldSpark;
    burst.endColor = Faded(palette::GoldSpark);
    burst.shape = {EmitShape::Kind::Sphere, 0.2f, 0.0f};
    burst.worldSpace = false;
    burst.look = ParticleLook::Spark;
    return root;
}

}  // namespace

void BuildEmotes(Scene& scene) {
    ParticleManager& manager = scene.CreateObject("Emotes").AddComponent<ParticleManager>();
    for (const Emote& emote : Emotes) manager.particlePrefabs.emplace_back(&EmoteTemplate(scene, emote));
}
