#pragma once
// A small garage for the garage tests: a catalogue of car templates with model pieces, the
// owned-car list, a robot with its panels and trigger volume, and a worker that carries parts.
// Real frames through Runtime (fixed 1/60 s, fixed seed). The save is in memory, or a SQLite file
// in a temp folder when a test relaunches: Relaunch ends the game (committing the save) and
// starts a fresh Runtime on the same file, as the next launch would.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "GameFixture.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarList.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/player/PlayerController.h"
#include "game/scrapyard/Gear.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/Inventory.h"
#include "game/shell/PoolingSystem.h"
#include "game/shell/SaveKeys.h"

struct CarModel {
    int price = 20;
    int pieces = 4;
};

struct GarageFixture : GameFixture {
    static constexpr int RobotId = 4100;  // fixed identity: its keys survive a relaunch
    static constexpr glm::vec3 RobotSpot{0.0f, 0.5f, 0.0f};
    static constexpr glm::vec3 Away{20.0f, 0.5f, 0.0f};

    // What the next launch builds.
    std::vector<CarModel> models{{20, 4}, {10, 2}, {5, 1}, {8, 3}};
    bool withRobot = true;
    bool withWorker = true;
    bool inventoryFirst = true;  // the owned-car list before the robot in start order
    int carButtons = 4;

    // The scene's parts, refound at every launch.
    Scene* scene = nullptr;
    CarList* catalogue = nullptr;
    CarInventory* inventory = nullptr;
    CarRobot* robot = nullptr;
    CarRobotUI* ui = nullptr;
    GameObject* worker = nullptr;
    Stack* stack = nullptr;

    GarageFixture() : GameFixture("scrapworks-garage") {}

    // A file save (UseFileSave) records analytics beside it.
    void Launch() {
        Open(
            4242, [this](Scene& s) { Build(s); }, true);
        scene = &runtime->scene();
    }
    void Relaunch() { Launch(); }

    int Saved(std::string_view key, int fallback = -99) { return store().GetInt(key, fallback); }
    int SavedCarIndex() { return Saved(SaveKeys::ForObject(RobotId, SaveKeys::CarIndexSuffix)); }
    int SavedRemaining() { return Saved(SaveKeys::ForObject(RobotId, SaveKeys::EnginePartAmountSuffix)); }

    // The worker walks into the robot's volume (and out again): real trigger events.
    void Enter() {
        worker->transform().SetPosition(RobotSpot);
        Frames(1);
    }
    void Leave() {
        worker->transform().SetPosition(Away);
        Frames(1);
    }

    // Model pieces of the car under construction that show.
    int ShownPieces() const {
        int shown = 0;
        for (const Ref<GameObject>& piece : robot->carParts) shown += piece && piece->activeSelf() ? 1 : 0;
        return shown;
    }
    // Live clones of car templates in the scene (templates themselves excluded).
    int CarClones() const {
        std::vector<CarData*> found;
        scene->FindComponents<CarData>(found, true);
        int clones = 0;
        for (CarData* car : found) clones += car->gameObject().isDestroyed() ? 0 : 1;
        return clones;
    }
    std::string Analytics() const {
        std::ifstream in(std::filesystem::path(savePath).parent_path() / "analytics.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // How many design events of that name the analytics file holds.
    int EventCount(const std::string& name) const {
        const std::string all = Analytics();
        const std::string needle = "\"name\":\"" + name + "\",";
        int count = 0;
        for (std::size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) ++count;
        return count;
    }

private:
    void Build(Scene& s) {
        worker = nullptr;
        stack = nullptr;
        GameObject& systems = s.CreateObject("Systems");
        systems.AddComponent<PoolingSystem>();
        systems.AddComponent<Inventory>();

        GameObject& catalogueObject = s.CreateObject("Catalogue");
        CarList& list = catalogueObject.AddComponent<CarList>();
        for (std::size_t m = 0; m < models.size(); ++m) {
            const std::string index = std::to_string(m);
            GameObject& model = s.CreateTemplate("Car" + index);
            CarData& data = model.AddComponent<CarData>();
            data._name = "Model " + index;
            data.icon = "icon" + index;
            data.moneyCount = static_cast<int>(m) + 1;
            data.enginePartAmount = models[m].price;
            for (int p = 0; p < models[m].pieces; ++p) {
                GameObject& piece = s.CreateObject("Piece" + std::to_string(p), &model);
                data.parts.emplace_back(&piece);
            }
            list.cars.emplace_back(&data);
        }

        if (inventoryFirst) s.CreateObject("Owned").AddComponent<CarInventory>();
        if (withRobot) BuildRobot(s);
        if (!inventoryFirst) s.CreateObject("Owned").AddComponent<CarInventory>();
        if (withWorker) BuildWorker(s);

        catalogue = &list;
        inventory = s.FindComponent<CarInventory>();
        robot = s.FindComponent<CarRobot>();
        ui = s.FindComponent<CarRobotUI>();
    }

    void BuildRobot(Scene& s) {
        GameObject& robotObject = s.CreateObject("Robot");
        robotObject.SetFixedId(RobotId);
        robotObject.transform().SetPosition(RobotSpot);
        robotObject.AddComponent<BoxCollider>().isTrigger = true;
        robotObject.GetComponent<BoxCollider>()->size = glm::vec3(2.0f);
        GameObject& spot = s.CreateObject("Build Spot", &robotObject);
        spot.transform().SetLocalPosition({0.0f, 0.0f, 3.0f});
        CarRobot& carRobot = robotObject.AddComponent<CarRobot>();
        carRobot.carSpawnPosition = &spot;

        GameObject& uiObject = s.CreateObject("Robot UI");
        CarRobotUI& panel = uiObject.AddComponent<CarRobotUI>();
        panel.robot = &carRobot;
        GameObject& carPanel = s.CreateObject("Car Panel", &uiObject);
        GameObject& fillPanel = s.CreateObject("Fill Panel", &uiObject);
        carPanel.SetActive(false);
        fillPanel.SetActive(false);
        panel.carPanel = &carPanel;
        panel.fillPanel = &fillPanel;
        for (int b = 0; b < carButtons; ++b) {
            GameObject& button = s.CreateObject("Car Button " + std::to_string(b), &carPanel);
            UiButton& press = button.AddComponent<UiButton>();
            const Ref<CarRobot> target = &carRobot;
            press.AddListener([target, b] {
                if (target) target->SetCar(b);
            });
            panel.carButtons.emplace_back(&press);
        }
        GameObject& bar = s.CreateObject("Engine Fill", &fillPanel);
        bar.transform().SetLocalScale({0.0f, 1.0f, 1.0f});
        panel.engineFill = &bar;
        panel.engineAmountText = &s.CreateObject("Engine Amount", &fillPanel).AddComponent<UiText>();
        carRobot.ui = &panel;
    }

    void BuildWorker(Scene& s) {
        GameObject& gear = s.CreateTemplate("Gear");
        gear.AddComponent<SphereCollider>().isTrigger = true;
        gear.AddComponent<Gear>();
        gear.SetActive(false);

        GameObject& workerObject = s.CreateObject("Worker");
        workerObject.SetTag("Player");
        workerObject.transform().SetPosition(Away);
        workerObject.AddComponent<SphereCollider>().radius = 0.4f;
        Rigidbody& body = workerObject.AddComponent<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        GameObject& carrier = s.CreateObject("Carrier", &workerObject);
        Stack& column = carrier.AddComponent<Stack>();
        column.stackObjectPrefab = &gear;
        column.parent = &carrier;
        column.stackName = "Gear";
        PlayerController& player = workerObject.AddComponent<PlayerController>();
        player.gearStack = &column;
        worker = &workerObject;
        stack = &column;
    }
};
