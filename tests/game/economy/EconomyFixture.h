#pragma once
// A money stack for the economy tests: the bill pool, one stack on a 2 x 2 spawn area with its
// trigger volume, and a worker to walk into it. Real frames through Runtime (fixed 1/60 s, fixed
// seed); a memory save, or a SQLite file in a temp folder for relaunches (a fresh Runtime).
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "GameFixture.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Runtime.h"
#include "engine/render/Render.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "game/economy/MoneyPool.h"
#include "game/economy/MoneySpawner.h"
#include "game/player/PlayerController.h"
#include "game/shell/CameraController.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"

struct EconomyFixture : GameFixture {
    static constexpr int StackId = 6100;  // fixed identity of the stack component
    static constexpr glm::vec3 AreaSpot{10.0f, 0.0f, 5.0f};
    static constexpr glm::vec3 Away{-20.0f, 0.5f, 0.0f};

    glm::vec3 areaSize{2.0f, 0.1f, 2.0f};  // the spawn mesh's box
    glm::vec3 spacing{0.5f, 0.2f, 0.5f};
    int capacity = 50;

    Scene* scene = nullptr;
    MoneyPool* pool = nullptr;
    MoneySpawner* stack = nullptr;
    GameObject* worker = nullptr;

    EconomyFixture() : GameFixture("scrapworks-economy") {}

    void Launch() {
        Open(61, [this](Scene& s) { Build(s); });
        scene = &runtime->scene();
    }
    void Relaunch() { Launch(); }

    int SavedCount() { return store().GetInt(SaveKeys::ForObject(StackId, SaveKeys::MoneyCountSuffix), -99); }

    // The worker walks into the stack's volume, or away from it.
    void Enter() {
        worker->transform().SetPosition(AreaSpot + glm::vec3(0.0f, 0.5f, 0.0f));
        Frames(1);
    }
    void Leave() {
        worker->transform().SetPosition(Away);
        Frames(1);
    }
    // Bills of the pool that are switched on.
    int BillsOut() const {
        int out = 0;
        for (const Ref<GameObject>& bill : pool->moneyPool) out += bill && bill->activeSelf() ? 1 : 0;
        return out;
    }
    // The grid slot of bill k on the fixture's area: from its minimum corner, at its height.
    glm::vec3 Slot(int x, int level, int z) const {
        return {AreaSpot.x - areaSize.x * 0.5f + spacing.x * static_cast<float>(x), AreaSpot.y + spacing.y * static_cast<float>(level),
                AreaSpot.z - areaSize.z * 0.5f + spacing.z * static_cast<float>(z)};
    }

    // A second stack in the running scene, with its own (run-time) identity.
    MoneySpawner& AddStack(glm::vec3 at) {
        GameObject& area = scene->CreateObject("Area 2");
        area.transform().SetPosition(at);
        MeshRenderer& mesh = area.AddComponent<MeshRenderer>();
        mesh.mesh = Mesh::Box(areaSize);
        GameObject& object = scene->CreateObject("Stack 2");
        object.transform().SetPosition(at);
        MoneySpawner& other = object.AddComponent<MoneySpawner>();
        other.spawnArea = &area;
        other.spawnMesh = &mesh;
        other.spacing = spacing;
        return other;
    }

private:
    void Build(Scene& s) {
        GameObject& systems = s.CreateObject("Systems");
        systems.AddComponent<Inventory>();
        GameObject& bill = s.CreateTemplate("Bill");
        MoneyPool& bills = systems.AddComponent<MoneyPool>();
        bills.moneyPrefab = &bill;

        GameObject& area = s.CreateObject("Spawn Area");
        area.transform().SetPosition(AreaSpot);
        MeshRenderer& mesh = area.AddComponent<MeshRenderer>();
        mesh.mesh = Mesh::Box(areaSize);
        mesh.material = Material::Create();

        GameObject& stackObject = s.CreateObject("Money Stack");
        stackObject.transform().SetPosition(AreaSpot);
        BoxCollider& volume = stackObject.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = {2.0f, 2.0f, 2.0f};
        MoneySpawner& spawner = stackObject.AddComponent<MoneySpawner>();
        spawner.SetFixedId(StackId);
        spawner.spawnArea = &area;
        spawner.spawnMesh = &mesh;
        spawner.spacing = spacing;
        spawner.capacity = capacity;

        GameObject& workerObject = s.CreateObject("Worker");
        workerObject.SetTag("Player");
        workerObject.transform().SetPosition(Away);
        workerObject.AddComponent<SphereCollider>().radius = 0.4f;
        Rigidbody& body = workerObject.AddComponent<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        workerObject.AddComponent<PlayerController>();

        pool = &bills;
        stack = &spawner;
        worker = &workerObject;
    }
};

inline bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) { return glm::length(a - b) <= tolerance; }
