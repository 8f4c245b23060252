// The worker: a walking body the finger steers, the animation whose working clip lands the
// blows, the reach volume that picks the pile to work on, and the pack whose tray carries the
// column of engine parts.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/fx/Effects.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/Palette.h"
#include "game/content/Tuning.h"
#include "game/content/WorkerPose.h"
#include "game/player/InteractableDetection.h"
#include "game/player/PlayerController.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/Worker.h"

namespace {

constexpr const char* HitDustName = "HitDust";
constexpr const char* EnginePartPoolName = "EnginePart";

GameObject& Joint(Scene& scene, const char* name, GameObject& parent, glm::vec3 localPosition,
                  const std::shared_ptr<Mesh>& mesh, const ContentKit& kit) {
    GameObject& joint = scene.CreateObject(name, &parent);
    joint.transform().SetLocalPosition(localPosition);
    if (mesh) {
        MeshRenderer& look = joint.AddComponent<MeshRenderer>();
        look.mesh = mesh;
        look.material = kit.painted;
    }
    return joint;
}

// The body: a pill that stands just off the ground (so it never rubs it), slides along fences
// and piles, and stops by its own damping when the finger lifts; the game turns it itself.
void AddBody(GameObject& worker) {
    CapsuleCollider& capsule = worker.AddComponent<CapsuleCollider>();
    capsule.radius = 0.42f;
    capsule.height = 1.8f;
    capsule.center = {0.0f, 1.0f, 0.0f};
    capsule.friction = 0.0f;
    Rigidbody& body = worker.AddComponent<Rigidbody>();
    body.mass = 5.0f;  // shoulders loose scrap aside
    body.useGravity = false;
    body.linearDamping = tuning::WorkerDamping;
    body.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
}

// A puff of dust and sparks where the hammer lands.
void PlayHitDust(GameObject& worker) {
    Transform* dust = worker.transform().Find(HitDustName);
    const InteractableDetection* detection = InteractableDetection::instance;
    const Interactable* target = detection != nullptr ? detection->currentInteractable.Get() : nullptr;
    if (dust == nullptr || target == nullptr) return;
    glm::vec3 at = (worker.transform().position() + target->transform().position()) * 0.5f;
    at.y = 0.9f;
    dust->SetPosition(at);
    GameObject& effect = dust->gameObject();
    if (!effect.activeSelf()) {
        effect.SetActive(true);  // plays from the start
    } else if (ParticleEffect* fx = effect.GetComponent<ParticleEffect>()) {
        fx->Play();
    }
}

void AddAnimation(GameObject& worker) {
    Animator& animator = worker.AddComponent<Animator>();
    animator.crossfadeSeconds = WorkerPose::FadeSeconds;
    animator.AddState("Idle", {"Idle", tuning::IdleClipSeconds, true});
    animator.AddState("Run", {"Run", tuning::RunClipSeconds, true}, {{"isMoving", true}});
    animator.AddState("Work", {"Work", tuning::WorkClipSeconds, true}, {{"isWorking", true}});
    // One blow per swing, at the moment the hammer lands.
    animator.AddEvent<PlayerController>("Work", tuning::WorkImpactSeconds, &PlayerController::HitInteractable);
    animator.AddEvent("Work", tuning::WorkImpactSeconds, [](GameObject& self) { PlayHitDust(self); });
}

void AddHitDust(Scene& scene, GameObject& worker) {
    GameObject& dust = scene.CreateObject(HitDustName, &worker);
    dust.SetActive(false);  // switched on by the first blow
    ParticleEffect& fx = dust.AddComponent<ParticleEffect>();
    fx.maxParticles = 24;
    fx.durationSeconds = 0.2f;
    fx.burstCount = 7;
    fx.lifetimeSeconds = {0.35f, 0.6f};
    fx.startSpeed = {1.5f, 3.0f};
    fx.startSize = {0.25f, 0.45f};
    fx.endSizeFactor = 1.8f;
    fx.startColor = palette::Dust;
    fx.endColor = {palette::Dust.r, palette::Dust.g, palette::Dust.b, 0.0f};
    fx.gravity = {0.0f, -3.0f, 0.0f};
    fx.shape = {EmitShape::Kind::Sphere, 0.2f, 0.0f};
    fx.look = ParticleLook::Smoke;
}

// The figure's joints (see WorkerModel.cpp) and the pose driver that turns them.
void AddFigure(Scene& scene, GameObject& worker, const ContentKit& kit) {
    const WorkerMeshes meshes = MakeWorkerMeshes(kit);
    GameObject& figure = Joint(scene, "Figure", worker, {0, 0, 0}, nullptr, kit);
    GameObject& torso = Joint(scene, "Torso", figure, {0, 0.72f, 0}, meshes.torso, kit);
    GameObject& head = Joint(scene, "Head", torso, {0, 0.72f, 0}, meshes.head, kit);
    GameObject& leftArm = Joint(scene, "LeftArm", torso, {-0.41f, 0.62f, 0}, meshes.arm, kit);
    GameObject& rightArm = Joint(scene, "RightArm", torso, {0.41f, 0.62f, 0}, meshes.hammerArm, kit);
    GameObject& leftLeg = Joint(scene, "LeftLeg", figure, {-0.15f, 0.72f, 0}, meshes.leg, kit);
    GameObject& rightLeg = Joint(scene, "RightLeg", figure, {0.15f, 0.72f, 0}, meshes.leg, kit);
    Joint(scene, "Backpack", worker, {0, 0, 0}, meshes.backpack, kit);

    WorkerPose& pose = worker.AddComponent<WorkerPose>();
    pose.animator = worker.GetComponent<Animator>();
    pose.body = &figure;
    pose.torso = &torso;
    pose.head = &head;
    pose.leftArm = &leftArm;
    pose.rightArm = &rightArm;
    pose.leftLeg = &leftLeg;
    pose.rightLeg = &rightLeg;
}

// The reach: a ball around the worker. NOTE: on an untagged child, so pickups never take it
// for the worker's own body.
void AddReach(Scene& scene, GameObject& worker) {
    GameObject& reach = scene.CreateObject("Reach", &worker);
    reach.transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
    SphereCollider& volume = reach.AddComponent<SphereCollider>();
    volume.isTrigger = true;
    volume.radius = tuning::ReachRadius;
    reach.AddComponent<InteractableDetection>();
}

Stack& AddCarrier(Scene& scene, GameObject& worker, GameObject& enginePartTemplate) {
    // The tray of the pack, behind the worker's back: the column grows up from here.
    GameObject& carrier = scene.CreateObject("Carrier", &worker);
    carrier.transform().SetLocalPosition({0.0f, 0.86f, -0.5f});
    Stack& stack = carrier.AddComponent<Stack>();
    stack.stackObjectPrefab = &enginePartTemplate;
    stack.parent = &carrier;
    stack.spacing = tuning::StackSpacing;
    stack.stackHeight = tuning::StackHeight;
    stack.stackName = EnginePartPoolName;
    return stack;
}

}  // namespace

WorkerObjects BuildWorker(Scene& scene, const ContentKit& kit, GameObject& enginePartTemplate) {
    GameObject& worker = scene.CreateObject("Worker");
    worker.SetTag(Worker::Tag);
    worker.transform().SetPosition(layout::WorkerStart);

    AddBody(worker);
    AddAnimation(worker);
    AddFigure(scene, worker, kit);
    AddReach(scene, worker);
    AddHitDust(scene, worker);
    Stack& stack = AddCarrier(scene, worker, enginePartTemplate);

    PlayerController& player = worker.AddComponent<PlayerController>();
    player.hitDamage = tuning::HitDamage;
    player.speed = tuning::WorkerSpeed;
    player.gearStack = &stack;
    return {&worker, &stack};
}
