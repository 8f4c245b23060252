// The save is a file anyone can edit. Every key the game reads, at the edges of what it can hold
// (the smallest and largest int, 0, just past the catalogue or the capacity): the real game
// launched on a save holding that one value, the worker stepping onto the place that reads it, a
// few seconds of play, and everything the value drives stays within bounds: how many objects
// and entries exist, and what the counters, bars and labels show.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "game/content/EconomyTuning.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/UIManager.h"
#include "game/tracks/TrackBase.h"
#include "tests/e2e/GameDriver.h"

namespace {

// Where the worker goes after the start: the trigger volume that reads the key.
enum class Visit {
    Nowhere,
    Robot,
    DragStrip,
    DonutArena,
    Stack,
    Building
};

struct Edit {
    std::string key;
    int value;
};

// One key and the value just past its range (a price, a capacity, the catalogue's end).
struct KeyCase {
    std::string key;
    int past;
    Visit visit;
    int objectId = 0;             // the stack or building visited
    std::vector<Edit> with = {};  // what else the save holds for the key to matter
};

std::string Key(int id, std::string_view suffix) { return std::string(SaveKeys::ForObject(id, suffix).view()); }
std::string Slot(int id, int slot) { return std::string(SaveKeys::ForSlot(id, slot).view()); }

const Edit ShopOpen{Key(economy::SnackBarId, SaveKeys::IsOpenedSuffix), 1};
const Edit ArenaOpen{Key(economy::DonutArenaId, SaveKeys::IsOpenedSuffix), 1};
const Edit CircuitOpen{Key(economy::CircuitId, SaveKeys::IsOpenedSuffix), 1};
const Edit ParkedTinCan{Slot(show::DragStripId, 0), 0};  // a bill on the strip's stack is worth 1

// More owned cars than the list can hold, every one a real model.
std::vector<Edit> FullGarage() {
    std::vector<Edit> cars;
    for (int i = 0; i < CarInventory::MaxCars + 5; ++i) cars.push_back({std::string(SaveKeys::OwnedCar(i).view()), i % show::CarCount});
    return cars;
}

std::vector<KeyCase> Keys() {
    const int catalogue = show::CarCount;
    const int price = show::Cars[0].price;
    const int bills = show::StackCapacity + 2;
    return {
        {"gold", INT_MAX, Visit::Building, economy::SnackBarId},
        {"enginePartCount", INT_MAX, Visit::Robot},
        {"CarCount", CarInventory::MaxCars + 1, Visit::DragStrip, 0, FullGarage()},  // the strip's panel shows the cards
        {"Car0", catalogue, Visit::DragStrip, 0, {{"CarCount", 1}}},
        {Key(show::RobotId, SaveKeys::CarIndexSuffix), catalogue, Visit::Robot, 0, {{Key(show::RobotId, SaveKeys::EnginePartAmountSuffix), 5}}},
        {Key(show::RobotId, SaveKeys::EnginePartAmountSuffix), price + 1, Visit::Robot, 0, {{Key(show::RobotId, SaveKeys::CarIndexSuffix), 0}, {"enginePartCount", 6}}},
        {Slot(show::DragStripId, 1), catalogue, Visit::DragStrip, 0, {{"CarCount", 1}, {"Car0", 1}}},
        {Slot(show::DonutArenaId, 2), catalogue, Visit::DonutArena, 0, {ArenaOpen, {"CarCount", 1}, {"Car0", 2}}},
        {Slot(show::CircuitId, 3), catalogue, Visit::Nowhere, 0, {CircuitOpen}},
        {Key(show::DragStackId, SaveKeys::MoneyCountSuffix), bills, Visit::Stack, show::DragStackId, {ParkedTinCan}},
        {Key(economy::SnackBarStackId, SaveKeys::MoneyCountSuffix), bills, Visit::Stack, economy::SnackBarStackId, {ShopOpen}},
        {Key(economy::SnackBarId, SaveKeys::RemainingCostSuffix), economy::SnackBarCost + 1, Visit::Building, economy::SnackBarId, {{"gold", 100}}},
        {Key(economy::SnackBarId, SaveKeys::IsOpenedSuffix), 2, Visit::Building, economy::SnackBarId, {{"gold", 100}}},
        {std::string(SaveKeys::CamActivated(1).view()), 2, Visit::Nowhere},
        {std::string(SaveKeys::FirstCarBuilt), 2, Visit::Robot},
        {std::string(SaveKeys::FirstCarPlaced), 2, Visit::Nowhere, 0, {{std::string(SaveKeys::FirstCarBuilt), 1}}},
        {std::string(SaveKeys::FirstMoneyCollected), 2, Visit::Stack, show::DragStackId, {ParkedTinCan}},
    };
}

int Number(const std::string& text, std::size_t from = 0) {
    int value = -1;
    std::sscanf(text.c_str() + std::min(from, text.size()), "%d", &value);
    return value;
}

// The worker stands in the trigger volume of `where` from the next physics step.
void StepInto(GameDriver& game, Component& where) {
    std::vector<Collider*> colliders;
    where.gameObject().GetComponents(colliders);
    const Collider* volume = nullptr;
    for (const Collider* collider : colliders) {
        if (collider->isTrigger) volume = collider;
    }
    REQUIRE(volume != nullptr);
    glm::vec3 at = volume->bounds().center();
    at.y = game.WorkerPosition().y;
    game.Worker().transform().SetPosition(at);
}

const MoneySpawner& FindStack(GameDriver& game, int id) {
    std::vector<MoneySpawner*> stacks;
    game.runtime.scene().FindComponents(stacks, true);
    const auto stack = std::find_if(stacks.begin(), stacks.end(), [&](const MoneySpawner* s) { return s->id() == id; });
    REQUIRE(stack != stacks.end());
    return **stack;
}

void Go(GameDriver& game, const KeyCase& keyCase) {
    Scene& scene = game.runtime.scene();
    switch (keyCase.visit) {
        case Visit::Nowhere: return;
        case Visit::Robot: StepInto(game, *scene.FindComponent<CarRobot>()); return;
        case Visit::DragStrip:
        case Visit::DonutArena: {
            std::vector<TrackBase*> tracks;
            scene.FindComponents(tracks);
            const int id = keyCase.visit == Visit::DragStrip ? show::DragStripId : show::DonutArenaId;
            const auto track = std::find_if(tracks.begin(), tracks.end(), [id](const TrackBase* t) { return t->id() == id; });
            REQUIRE(track != tracks.end());
            StepInto(game, **track);
            return;
        }
        case Visit::Stack: {
            std::vector<MoneySpawner*> stacks;
            scene.FindComponents(stacks);
            const auto stack = std::find_if(stacks.begin(), stacks.end(), [&](const MoneySpawner* s) { return s->id() == keyCase.objectId; });
            REQUIRE(stack != stacks.end());
            StepInto(game, **stack);
            return;
        }
        case Visit::Building: {
            std::vector<Building*> buildings;
            scene.FindComponents(buildings);
            const auto building = std::find_if(buildings.begin(), buildings.end(),
                                               [&](const Building* b) { return b->gameObject().id() == keyCase.objectId; });
            REQUIRE(building != buildings.end());
            StepInto(game, **building);
            return;
        }
    }
}

constexpr std::size_t ObjectsPerCard = 8;
constexpr std::size_t ObjectsPerCar = 60;

// Everything a saved number can drive, within its bounds.
void CheckBounded(GameDriver& game, std::size_t freshObjects) {
    Scene& scene = game.runtime.scene();
    const CarInventory& owned = *CarInventory::instance;
    CHECK(owned.cars.size() <= static_cast<std::size_t>(CarInventory::MaxCars));

    const UIManager& hud = *UIManager::instance;
    CHECK(Number(hud.goldText->text) >= 0);
    CHECK(Number(hud.enginePartText->text) >= 0);
    CHECK(Inventory::gold() >= 0);
    CHECK(Inventory::enginePartCount() >= 0);
    CHECK(Stack::instance->ItemCount() <= tuning::StackHeight);

    std::vector<CarInventoryPanel*> panels;
    scene.FindComponents(panels, true);
    for (const CarInventoryPanel* panel : panels) CHECK(panel->cards.size() <= owned.cars.size());

    const CarRobot& robot = *scene.FindComponent<CarRobot>();
    if (robot.isWorking) {
        CHECK(robot.enginePartAmount() >= 0);
        CHECK(robot.enginePartAmount() <= robot.totalEnginePartAmount);
        const std::string& label = robot.ui->engineAmountText->text;  // "delivered/price"
        const int delivered = Number(label);
        CHECK(delivered >= 0);
        CHECK(delivered <= Number(label, label.find('/') + 1));
        const float bar = robot.ui->engineFill->transform().localScale().x;
        CHECK(bar >= 0.0f);
        CHECK(bar <= 1.0f);
    }

    std::vector<MoneySpawner*> stacks;
    scene.FindComponents(stacks, true);
    for (const MoneySpawner* stack : stacks) {
        CAPTURE(stack->id());
        CHECK(stack->moneys.size() <= static_cast<std::size_t>(stack->capacity + 1));
        CHECK(stack->moneyCount() >= 0);
        CHECK(stack->moneyCount() <= stack->capacity + 1);
    }

    std::vector<Building*> buildings;
    scene.FindComponents(buildings, true);
    for (const Building* building : buildings) {
        CAPTURE(building->gameObject().name());
        CHECK(building->remainingCost() >= 0);
        CHECK(building->remainingCost() <= building->cost);
        if (building->isOpened()) continue;
        const std::string& label = building->costText->text;  // "Cost:paid/cost"
        const int paid = Number(label, 5);
        CHECK(paid >= 0);
        CHECK(paid <= building->cost);
    }

    std::vector<TrackBase*> tracks;
    scene.FindComponents(tracks, true);
    for (const TrackBase* track : tracks) CHECK(track->cars.size() <= static_cast<std::size_t>(track->slotCount));

    // What saved numbers can add to a fresh game: a card per owned car, the bills of full stacks,
    // a car (with its wheels, effects and pieces) per slot; play itself adds a few customers,
    // popups and parts.
    std::size_t allowance = 100 + ObjectsPerCard * owned.cars.size();
    for (const MoneySpawner* stack : stacks) allowance += static_cast<std::size_t>(stack->capacity + 1);
    for (const TrackBase* track : tracks) allowance += ObjectsPerCar * static_cast<std::size_t>(track->slotCount);
    CHECK(scene.objectCount() <= freshObjects + allowance);
}

// A launch, a second for the saved piles of bills to come back, the visit, and what it sets off
// (a delivery's pops, a collection's flight, a count-down) played out.
void Play(GameDriver& game, const KeyCase& keyCase) {
    game.Launch();
    game.Seconds(1.0);
    Go(game, keyCase);
    game.Seconds(1.5);
}

std::size_t FreshObjects() {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    Play(game, {"none", 0, Visit::Nowhere});
    return game.runtime.scene().objectCount();
}

}  // namespace

TEST_CASE("saved values: every key at the edges of an int plays a bounded game") {
    const std::size_t freshObjects = FreshObjects();
    for (const KeyCase& keyCase : Keys()) {
        for (const int value : {INT_MIN, 0, keyCase.past, INT_MAX}) {
            CAPTURE(keyCase.key);
            CAPTURE(value);
            TempDir dir;
            GameDriver game(dir.File("save.db"));
            for (const Edit& edit : keyCase.with) game.runtime.store->SetInt(edit.key, edit.value);
            game.runtime.store->SetInt(keyCase.key, value);
            game.Launch();
            // The saved bills are back on their piles by the end of the rebuild's delay, in frames,
            // and everything is in bounds before the worker can collect or pay anything.
            game.Frames(static_cast<int>(MoneySpawner::RebuildDelaySeconds / GameDriver::Dt) + 2);
            if (keyCase.key.ends_with(SaveKeys::MoneyCountSuffix)) {
                const MoneySpawner& stack = FindStack(game, keyCase.objectId);
                CHECK(stack.moneys.size() == static_cast<std::size_t>(std::clamp(value, 0, stack.capacity + 1)));
            }
            CheckBounded(game, freshObjects);
            game.Seconds(1.0 - game.runtime.context.time.timeAsDouble());
            Go(game, keyCase);
            game.Seconds(1.5);
            CheckBounded(game, freshObjects);
        }
    }
}

TEST_CASE("saved values: the owned-car list reads what its keys hold, up to its capacity") {
    struct Row {
        const char* name;
        int carCount;
        int keys;           // "Car0" .. "Car<keys - 1>" hold model 1
        std::size_t owned;  // the list after the start
    };
    const Row rows[] = {
        {"a count with no keys behind it owns nothing", 100000000, 0, 0},
        {"keys past the count are not read", 2, 5, 2},
        {"a count past the capacity reads the capacity", INT_MAX, CarInventory::MaxCars + 3, CarInventory::MaxCars},
        {"a negative count owns nothing", -3, 3, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        TempDir dir;
        GameDriver game(dir.File("save.db"));
        game.runtime.store->SetInt(SaveKeys::CarCount, row.carCount);
        for (int i = 0; i < row.keys; ++i) game.runtime.store->SetInt(SaveKeys::OwnedCar(i), 1);
        game.Launch();
        game.Frames(2);
        const CarInventory& inventory = *CarInventory::instance;
        CHECK(inventory.cars.size() == row.owned);
        CHECK(std::all_of(inventory.cars.begin(), inventory.cars.end(), [](int car) { return car == 1; }));
    }
}

TEST_CASE("saved values: a position of the owned-car list without its key is no car, and the next save closes the gap") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    KeyValueStore& store = *game.runtime.store;
    store.SetInt(SaveKeys::CarCount, 3);
    store.SetInt(SaveKeys::OwnedCar(0), 2);
    store.SetInt(SaveKeys::OwnedCar(2), 4);
    game.Launch();
    game.Frames(2);
    CarInventory& inventory = *CarInventory::instance;
    CHECK(inventory.cars == std::vector<int>{2, 4});
    inventory.AddCar(1);
    CHECK(store.GetInt(SaveKeys::CarCount) == 3);
    CHECK(store.GetInt(SaveKeys::OwnedCar(1)) == 4);
    CHECK(store.GetInt(SaveKeys::OwnedCar(2)) == 1);
}

TEST_CASE("saved values: a full owned-car list takes no more cars, and the robot starts none") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    KeyValueStore& store = *game.runtime.store;
    store.SetInt(SaveKeys::CarCount, CarInventory::MaxCars);
    for (int i = 0; i < CarInventory::MaxCars; ++i) store.SetInt(SaveKeys::OwnedCar(i), 0);
    store.SetInt(SaveKeys::EnginePartCount, 100);
    game.Launch();
    game.Frames(2);
    CarInventory& inventory = *CarInventory::instance;
    REQUIRE(inventory.isFull());
    inventory.AddCar(3);
    CHECK(inventory.cars.size() == static_cast<std::size_t>(CarInventory::MaxCars));
    CHECK(store.GetInt(SaveKeys::CarCount) == CarInventory::MaxCars);
    CHECK(game.runtime.context.log.lines().back().level == Log::Level::Error);

    CarRobot& robot = *game.runtime.scene().FindComponent<CarRobot>();
    robot.SetCar(0);
    CHECK_FALSE(robot.isWorking);
    CHECK(Inventory::enginePartCount() == 100);  // nothing paid for a car that could not be kept
}

TEST_CASE("saved values: a robot owed more than the price needs the price, and shows it") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    const int price = show::Cars[2].price;
    game.runtime.store->SetInt(SaveKeys::ForObject(show::RobotId, SaveKeys::CarIndexSuffix), 2);
    game.runtime.store->SetInt(SaveKeys::ForObject(show::RobotId, SaveKeys::EnginePartAmountSuffix), price * 3);
    game.Launch();
    game.Seconds(0.5);
    const CarRobot& robot = *game.runtime.scene().FindComponent<CarRobot>();
    REQUIRE(robot.isWorking);
    CHECK(robot.enginePartAmount() == price);
    CHECK(robot.ui->engineAmountText->text == "0/" + std::to_string(price));
    CHECK(robot.ui->engineFill->transform().localScale().x == doctest::Approx(0.0f));
    for (const Ref<GameObject>& piece : robot.carParts) CHECK_FALSE(piece->activeSelf());
}
