#pragma once
// A small fair for the customer tests: walkable ground, the bill pool, money stacks with their
// viewing points, the customer manager with its entry and exit, and a customer template (agent,
// animator, Customer). Built into a running scene; real frames through Runtime (fixed 1/60 s,
// fixed seed, memory save).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"
#include "engine/platform/Runtime.h"
#include "engine/render/Render.h"
#include "engine/sequence/Sequence.h"
#include "game/economy/Customer.h"
#include "game/economy/CustomerManager.h"
#include "game/economy/MoneyPool.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/Point.h"
#include "game/player/PlayerController.h"
#include "game/shell/CameraController.h"
#include "game/shell/Inventory.h"
#include "game/shell/ParticleManager.h"
#include "game/shell/SaveKeys.h"
#include "tests/game/GameFixture.h"

struct CustomerFixture {
    static constexpr double Dt = 1.0 / 60.0;
    static constexpr glm::vec3 Entry{0.0f, 0.0f, -10.0f};
    static constexpr glm::vec3 ExitSpot{0.0f, 0.0f, -16.0f};

    Runtime runtime;
    Scene* scene = nullptr;
    MoneyPool* pool = nullptr;
    CustomerManager* manager = nullptr;
    GameObject* customerPrefab = nullptr;
    GameObject* systems = nullptr;

    CustomerFixture() {
        GameFixture::Prepare(runtime, 62);
        runtime.UseMemorySave();
        runtime.scenes.Add([](Scene&) {});
        runtime.Start(0);
        scene = &runtime.scene();
        scene->CreateObject("Wallet").AddComponent<Inventory>();  // the wallet, as in the game

        GameObject& ground = scene->CreateObject("Ground");
        NavSurface& surface = ground.AddComponent<NavSurface>();
        surface.size = {60.0f, 60.0f};

        systems = &scene->CreateObject("Systems");
        GameObject& bill = scene->CreateTemplate("Bill");
        pool = &systems->AddComponent<MoneyPool>();
        pool->moneyPrefab = &bill;

        customerPrefab = &scene->CreateTemplate("Customer");
        NavAgent& agent = customerPrefab->AddComponent<NavAgent>();
        agent.speed = 6.0f;
        agent.acceleration = 30.0f;
        customerPrefab->AddComponent<Animator>();
        customerPrefab->AddComponent<Customer>();
    }

    // The manager: templates (none: the waves bring nobody and tests release customers by hand).
    CustomerManager& AddManager(int templates = 0) {
        GameObject& object = scene->CreateObject("Customer Manager");
        object.SetActive(false);  // wakes once it is wired
        manager = &object.AddComponent<CustomerManager>();
        GameObject& entry = scene->CreateObject("Entry");
        entry.transform().SetPosition(Entry);
        GameObject& exit = scene->CreateObject("Exit");
        exit.transform().SetPosition(ExitSpot);
        manager->entryPoint = &entry;
        manager->exitPoint = &exit;
        for (int i = 0; i < templates; ++i) manager->customerPrefabs.emplace_back(customerPrefab);
        object.SetActive(true);
        return *manager;
    }

    MoneySpawner& AddStack(glm::vec3 at) {
        GameObject& area = scene->CreateObject("Area");
        area.transform().SetPosition(at);
        MeshRenderer& mesh = area.AddComponent<MeshRenderer>();
        mesh.mesh = Mesh::Box({2.0f, 0.1f, 2.0f});
        GameObject& object = scene->CreateObject("Stack");
        object.transform().SetPosition(at);
        MoneySpawner& stack = object.AddComponent<MoneySpawner>();
        stack.spawnArea = &area;
        stack.spawnMesh = &mesh;
        return stack;
    }

    // A viewing point facing yawDegrees, paying into stack, registered with the manager.
    Point& AddPoint(glm::vec3 at, MoneySpawner& stack, float yawDegrees = 0.0f, bool registered = true) {
        GameObject& object = scene->CreateObject("Point");
        object.transform().SetPosition(at);
        object.transform().SetEulerAngles({0.0f, yawDegrees, 0.0f});
        Point& point = object.AddComponent<Point>();
        point.moneySpawner = &stack;
        if (registered) manager->customerPoints.emplace_back(&point);
        return point;
    }

    // A customer released by hand at the entry (not one of the manager's pool).
    Customer& Release() {
        GameObject& object = scene->Clone(*customerPrefab, Entry, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return *object.GetComponent<Customer>();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Frame(Dt);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / Dt))); }
    double Now() const { return runtime.context.time.timeAsDouble(); }

    // Frames until done() holds, at most maxSeconds; false when it never did.
    template <class Done>
    bool RunUntil(Done done, double maxSeconds) {
        const int frames = static_cast<int>(std::lround(maxSeconds / Dt));
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            runtime.Frame(Dt);
        }
        return done();
    }

    int ActiveCustomers() const {
        int on = 0;
        for (const Ref<Customer>& c : manager->customerPool) on += c && c->gameObject().activeInHierarchy() ? 1 : 0;
        return on;
    }
};
