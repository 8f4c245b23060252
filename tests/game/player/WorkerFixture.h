#pragma once
// A small yard for the player and scrapyard tests: ground, the shell's services, the worker
// (walking body, animator whose working clip strikes, detection volume, carrier with the stack)
// and templates of a part object and a scrap pile. Real frames through Runtime: input sampled,
// fixed 1/60 s frames, a fixed seed, a memory save.
#include <cmath>
#include <initializer_list>
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/player/InputManager.h"
#include "game/player/InteractableDetection.h"
#include "game/player/PlayerController.h"
#include "game/scrapyard/Gear.h"
#include "game/scrapyard/Scrap.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/Inventory.h"
#include "game/shell/PoolingSystem.h"
#include "game/shell/UIManager.h"
#include "tests/game/GameFixture.h"

// Just the running scene, its shell services and the input manager.
struct SceneFixture {
    static constexpr double Dt = 1.0 / 60.0;

    Runtime runtime;
    Scene* scene = nullptr;
    GameObject* systems = nullptr;
    InputManager* input = nullptr;

    SceneFixture() {
        GameFixture::Prepare(runtime, 20240611);
        runtime.UseMemorySave();
        runtime.scenes.Add([](Scene&) {});
        runtime.Start(0);
        scene = &runtime.scene();

        GameObject& ground = scene->CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().size = {80.0f, 1.0f, 80.0f};

        systems = &scene->CreateObject("Systems");
        systems->AddComponent<PoolingSystem>();
        systems->AddComponent<UIManager>();
        systems->AddComponent<Inventory>();
        input = &systems->AddComponent<InputManager>();
    }

    void Frames(int count, double dt = Dt) {
        for (int i = 0; i < count; ++i) runtime.Frame(dt);
    }
    // Whole frames covering `seconds` (rounded to the nearest frame).
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / Dt))); }

    Log& log() { return runtime.context.log; }

    // Pointer helpers, in pixels from the bottom-left of the default 1080 x 1920 screen.
    void Press(glm::vec2 at) { runtime.input.PressPointer(at); }
    void Move(glm::vec2 to) { runtime.input.MovePointer(to); }
    void Release() { runtime.input.ReleasePointer(); }
};

// The yard with the worker.
struct WorkerFixture : SceneFixture {
    GameObject* worker = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    PlayerController* player = nullptr;
    InteractableDetection* detection = nullptr;
    GameObject* carrier = nullptr;
    Stack* stack = nullptr;
    GameObject* gearTemplate = nullptr;
    GameObject* pileTemplate = nullptr;

    static constexpr float WorkClipSeconds = 0.5f;  // one blow per clip, at its middle
    static constexpr float DetectionRadius = 1.5f;

    WorkerFixture() {
        gearTemplate = &scene->CreateTemplate("Gear");
        gearTemplate->AddComponent<SphereCollider>().isTrigger = true;
        gearTemplate->GetComponent<SphereCollider>()->radius = 0.25f;
        gearTemplate->AddComponent<Gear>();
        gearTemplate->SetActive(false);  // pool members come out switched off

        worker = &scene->CreateObject("Worker");
        worker->SetTag("Player");
        worker->transform().SetPosition({0.0f, 1.0f, 0.0f});
        CapsuleCollider& capsule = worker->AddComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        body = &worker->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->linearDamping = 10.0f;
        body->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
        animator = &worker->AddComponent<Animator>();
        animator->AddState("Idle", {"Idle", 1.0f, true});
        animator->AddState("Walk", {"Walk", 0.8f, true}, {{"isMoving", true}});
        animator->AddState("Work", {"Work", WorkClipSeconds, true}, {{"isWorking", true}});
        animator->AddEvent<PlayerController>("Work", WorkClipSeconds * 0.5f, &PlayerController::HitInteractable);

        GameObject& reach = scene->CreateObject("Reach", worker);
        SphereCollider& volume = reach.AddComponent<SphereCollider>();
        volume.isTrigger = true;
        volume.radius = DetectionRadius;
        detection = &reach.AddComponent<InteractableDetection>();

        carrier = &scene->CreateObject("Carrier", worker);
        carrier->transform().SetLocalPosition({0.0f, 0.5f, -0.6f});
        stack = &carrier->AddComponent<Stack>();
        stack->stackObjectPrefab = gearTemplate;
        stack->parent = carrier;
        stack->stackName = "Gear";
        stack->spacing = {0.0f, 0.3f, 0.3f};

        player = &worker->AddComponent<PlayerController>();
        player->gearStack = stack;

        pileTemplate = &scene->CreateTemplate("Pile");
        pileTemplate->AddComponent<BoxCollider>();
        pileTemplate->AddComponent<Scrap>();
    }

    // A pile of `pieces` loose pieces around a 1 m box, cloned at position (its base on the
    // ground when y is 0.5).
    Scrap& AddPile(glm::vec3 position, float totalHealth = 10.0f, int pieces = 0) {
        GameObject& pile = scene->Clone(*pileTemplate, position, glm::quat(1, 0, 0, 0));
        pile.SetName("Pile");
        Scrap& scrap = *pile.GetComponent<Scrap>();
        scrap.totalHealth = totalHealth;
        for (int i = 0; i < pieces; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(pieces);
            GameObject& piece = scene->CreateObject("Piece", &pile);
            piece.transform().SetLocalPosition({0.75f * std::cos(angle), 0.0f, 0.75f * std::sin(angle)});
            piece.AddComponent<BoxCollider>().size = glm::vec3(0.3f);
            Rigidbody& pieceBody = piece.AddComponent<Rigidbody>();
            pieceBody.isKinematic = true;
            scrap.parts.emplace_back(&pieceBody);
        }
        return scrap;
    }

    // Parts of the pool that are switched on and not on the column (scattered or flying off).
    int LooseParts() const {
        int count = 0;
        const auto pool = PoolingSystem::instance->pools.find("Gear");
        if (pool == PoolingSystem::instance->pools.end()) return 0;
        for (const Ref<GameObject>& member : pool->second) {
            if (member && member->activeInHierarchy() && !stack->Contains(*member)) ++count;
        }
        return count;
    }
};

// Approximate equality of vectors, for CHECK.
inline bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) { return glm::length(a - b) <= tolerance; }
inline bool Near(glm::vec2 a, glm::vec2 b, float tolerance = 1e-5f) { return glm::length(a - b) <= tolerance; }
