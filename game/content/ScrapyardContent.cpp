// The scrapyard: the spawner on its 8 spots, the three pile templates it clones (two ordinary
// kinds and the rare gold one) and the engine-part template every pickup and carried part is
// a clone of.
#include <string>

#include "engine/fx/Effects.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/Palette.h"
#include "game/content/Tuning.h"
#include "game/scrapyard/Gear.h"
#include "game/scrapyard/Scrap.h"
#include "game/scrapyard/ScrapyardSpawner.h"

namespace {

// Each spot turns its pile a little differently, so a full yard does not look stamped out.
constexpr float SpotYawDegrees[] = {0.0f, 35.0f, -20.0f, 70.0f, 15.0f, -50.0f, 110.0f, -5.0f};

void AddLook(GameObject& object, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
    MeshRenderer& look = object.AddComponent<MeshRenderer>();
    look.mesh = mesh;
    look.material = material;
}

// Sparks that keep rising off the gold pile, so it catches the eye from across the yard.
void AddShine(Scene& scene, GameObject& pile) {
    GameObject& shine = scene.CreateObject("Shine", &pile);
    shine.transform().SetLocalPosition({0.0f, 0.4f, 0.0f});
    ParticleEffect& fx = shine.AddComponent<ParticleEffect>();
    fx.maxParticles = 24;
    fx.looping = true;
    fx.durationSeconds = 1.0f;
    fx.ratePerSecond = 12.0f;
    fx.lifetimeSeconds = {0.7f, 1.2f};
    fx.startSpeed = {0.6f, 1.4f};
    fx.startSize = {0.22f, 0.38f};
    fx.endSizeFactor = 0.3f;
    fx.startColor = palette::GoldSpark;
    fx.endColor = {palette::GoldSpark.r, palette::GoldSpark.g, palette::GoldSpark.b, 0.0f};
    fx.shape = {EmitShape::Kind::Cone, 0.8f, 20.0f};
    fx.look = ParticleLook::Spark;
}

GameObject& BuildPileTemplate(Scene& scene, const char* name, const PileModel& model,
                              const std::shared_ptr<Material>& material, const tuning::PileKind& kind) {
    GameObject& pile = scene.CreateTemplate(name);
    AddLook(pile, model.heap, material);
    // No body of its own: the heap stands still, the worker walks round it, and the reach
    // volume (which moves with the worker's body) finds it.
    BoxCollider& solid = pile.AddComponent<BoxCollider>();
    solid.center = model.colliderCenter;
    solid.size = model.colliderSize;

    Scrap& scrap = pile.AddComponent<Scrap>();
    scrap.totalHealth = kind.totalHealth;
    scrap.minPartCount = kind.minPartCount;
    scrap.maxPartCount = kind.maxPartCount;
    scrap.suspensionPartCount = kind.suspensionPartCount;

    int index = 0;
    for (const LoosePieceModel& piece : model.pieces) {
        // Children of the pile, so they go with it when it has sunk away.
        GameObject& loose = scene.CreateObject("Loose" + std::to_string(index++), &pile);
        loose.transform().SetLocalPosition(piece.position);
        loose.transform().SetLocalEulerAngles(piece.eulerDegrees);
        AddLook(loose, piece.mesh, material);
        loose.AddComponent<BoxCollider>().size = piece.colliderSize;
        Rigidbody& body = loose.AddComponent<Rigidbody>();
        body.isKinematic = true;  // held in place until a blow frees it
        body.mass = 0.12f;        // light, so the pile's push throws it clear
        body.angularDamping = 0.4f;
        scrap.parts.emplace_back(&body);
    }
    return pile;
}

}  // namespace

GameObject& BuildEnginePartTemplate(Scene& scene, const ContentKit& kit) {
    GameObject& part = scene.CreateTemplate("EnginePart");
    part.SetActive(false);  // pool members come out switched off; the stack switches them on
    AddLook(part, GearMesh(kit), kit.painted);
    SphereCollider& trigger = part.AddComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 0.36f;
    // A body of its own, moved only by the tweens, so a part riding the column never counts as
    // a piece of the worker's body.
    Rigidbody& body = part.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    part.AddComponent<Gear>();
    return part;
}

void BuildScrapyard(Scene& scene, const ContentKit& kit) {
    GameObject& yard = scene.CreateObject("Scrapyard");
    yard.transform().SetPosition(layout::YardCentre);
    ScrapyardSpawner& spawner = yard.AddComponent<ScrapyardSpawner>();
    spawner.scrapCount = tuning::ScrapCount;
    spawner.goldScrapSpawnCount = tuning::GoldScrapSpawnCount;

    int index = 0;
    for (int row = 0; row < layout::SpawnRows; ++row) {
        for (int column = 0; column < layout::SpawnColumns; ++column) {
            GameObject& spot = scene.CreateObject("SpawnSpot" + std::to_string(index), &yard);
            spot.transform().SetPosition(layout::SpawnSpot(column, row));
            spot.transform().SetEulerAngles({0.0f, SpotYawDegrees[index], 0.0f});
            spawner.spawnPositions.emplace_back(&spot);
            ++index;
        }
    }

    spawner.scrapPrefabs.emplace_back(&BuildPileTemplate(scene, "JunkPile", JunkPileModel(kit), kit.painted, tuning::JunkPile));
    spawner.scrapPrefabs.emplace_back(&BuildPileTemplate(scene, "WheelPile", WheelPileModel(kit), kit.painted, tuning::WheelPile));
    GameObject& gold = BuildPileTemplate(scene, "GoldPile", GoldPileModel(kit), kit.goldPainted, tuning::GoldPile);
    AddShine(scene, gold);
    spawner.scrapPrefabs.emplace_back(&gold);
}
