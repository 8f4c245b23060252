#pragma once
// A building for the economy tests: the wallet, the bill pool, a building with its trigger
// volume, closed and open looks (a price label on the closed one, a money stack inside the open
// one), an effect object, and a worker to walk in. Real frames through Runtime (fixed 1/60 s,
// fixed seed); a memory save, or a SQLite file in a temp folder for relaunches (a fresh Runtime).
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "GameFixture.h"
#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Runtime.h"
#include "engine/render/Render.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "game/economy/Building.h"
#include "game/economy/MoneyPool.h"
#include "game/economy/MoneySpawner.h"
#include "game/player/PlayerController.h"
#include "game/shell/CameraController.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"

struct BuildingFixture : GameFixture {
    static constexpr int BuildingId = 6300;
    static constexpr int StackId = 6301;
    static constexpr glm::vec3 Spot{0.0f, 0.0f, 10.0f};
    static constexpr glm::vec3 Away{-20.0f, 0.5f, 0.0f};
    static constexpr glm::vec3 KioskLocal{0.0f, 0.0f, 3.0f};  // a walled booth in the open look

    int cost = 500;
    bool stackStartsOn = false;  // the open look's money stack, as the scene leaves it

    Scene* scene = nullptr;
    MoneyPool* pool = nullptr;
    Building* building = nullptr;
    MoneySpawner* stack = nullptr;
    UiText* label = nullptr;
    GameObject* worker = nullptr;

    BuildingFixture() : GameFixture("scrapworks-building") {}

    // Launches (or relaunches: a fresh Runtime on the same save) and runs the first frame.
    void Launch(int gold = -1) {
        Open(63, [this](Scene& s) { Build(s); });
        scene = &runtime->scene();
        if (gold >= 0) Inventory::SetGold(gold);
        Frames(1);
    }

    int SavedRemaining() { return store().GetInt(SaveKeys::ForObject(BuildingId, SaveKeys::RemainingCostSuffix), -99); }
    int SavedOpened() { return store().GetInt(SaveKeys::ForObject(BuildingId, SaveKeys::IsOpenedSuffix), -99); }

    // The worker walks in (the entry is seen in the next frame's physics step), or out.
    void Enter() {
        worker->transform().SetPosition(Spot + glm::vec3(0.0f, 0.5f, 0.0f));
        Frames(1);
    }
    void Leave() {
        worker->transform().SetPosition(Away);
        Frames(1);
    }
    int BillsOut() const {
        int out = 0;
        for (const Ref<GameObject>& bill : pool->moneyPool) out += bill && bill->activeSelf() ? 1 : 0;
        return out;
    }
    int Logged(const std::string& line) const { return runtime->context.log.Count(line); }

private:
    void Build(Scene& s) {
        GameObject& systems = s.CreateObject("Systems");
        systems.AddComponent<Inventory>();
        GameObject& bill = s.CreateTemplate("Bill");
        pool = &systems.AddComponent<MoneyPool>();
        pool->moneyPrefab = &bill;

        GameObject& root = s.CreateObject("Garage Shop");
        root.SetFixedId(BuildingId);
        root.transform().SetPosition(Spot);
        BoxCollider& volume = root.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = {2.0f, 2.0f, 2.0f};

        GameObject& closed = s.CreateObject("Closed", &root);
        GameObject& labelObject = s.CreateObject("Label", &closed);
        labelObject.AddComponent<UiRect>();
        label = &labelObject.AddComponent<UiText>();

        GameObject& open = s.CreateObject("Open", &root);
        GameObject& stackObject = s.CreateObject("Shop Stack", &open);
        stackObject.transform().SetLocalPosition({3.0f, 0.0f, 0.0f});
        MeshRenderer& mesh = stackObject.AddComponent<MeshRenderer>();
        mesh.mesh = Mesh::Box({2.0f, 0.1f, 2.0f});
        stack = &stackObject.AddComponent<MoneySpawner>();
        stack->SetFixedId(StackId);
        stack->spawnArea = &stackObject;
        stack->spawnMesh = &mesh;
        stackObject.SetActive(stackStartsOn);

        s.CreateObject("Walkable").AddComponent<NavSurface>().size = {60.0f, 60.0f};
        GameObject& kiosk = s.CreateObject("Kiosk", &open);
        kiosk.transform().SetLocalPosition(KioskLocal);
        kiosk.AddComponent<NavObstacle>().size = {2.0f, 2.0f, 2.0f};

        GameObject& effect = s.CreateObject("Confetti", &root);
        effect.SetActive(false);

        building = &root.AddComponent<Building>();
        building->cost = cost;
        building->closedObject = &closed;
        building->openObject = &open;
        building->particles = &effect;
        building->costText = label;

        worker = &s.CreateObject("Worker");
        worker->SetTag("Player");
        worker->transform().SetPosition(Away);
        worker->AddComponent<SphereCollider>().radius = 0.4f;
        Rigidbody& body = worker->AddComponent<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        worker->AddComponent<PlayerController>();
    }
};
