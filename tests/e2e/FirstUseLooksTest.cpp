// Meshes of the real game scene made on first use: a fresh game has made no car model's and no
// closed building's open look; parking a model makes that model's (and only that model's), so
// the parked car is whole, and opening a building makes its open look's.
#include <vector>

#include "engine/render/Render.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/garage/CarData.h"
#include "game/garage/CarList.h"
#include "game/tracks/DragTrack.h"
#include "tests/e2e/GameDriver.h"

namespace {

// How many of the object's renderers (itself and below, inactive ones too) have a mesh, of how many.
struct Looks {
    int withMesh = 0;
    int all = 0;
};

Looks CountLooks(const GameObject& object) {
    std::vector<MeshRenderer*> renderers;
    object.GetComponentsInChildren<MeshRenderer>(renderers, true);
    Looks looks;
    for (const MeshRenderer* r : renderers) {
        ++looks.all;
        if (r->mesh) ++looks.withMesh;
    }
    return looks;
}

}  // namespace

TEST_CASE("car models: the meshes of a model are made when its first car is parked") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    game.Launch();
    game.Seconds(1.0);
    REQUIRE(CarList::instance != nullptr);
    for (int i = 0; i < show::CarCount; ++i) {
        CAPTURE(i);
        const Looks looks = CountLooks(CarList::instance->GetCar(i)->gameObject());
        CHECK(looks.all == 9);  // chassis, body, hood, cabin, trim and four wheels
        CHECK(looks.withMesh == 0);
    }

    DragTrack* strip = game.runtime.scene().FindComponent<DragTrack>();
    REQUIRE(strip != nullptr);
    strip->selectedSlot = 0;
    strip->SetCar(2);
    game.Frames(1);
    REQUIRE(strip->cars.size() >= 1);
    REQUIRE(strip->cars[0]);
    const Looks car = CountLooks(strip->cars[0]->gameObject());
    CHECK(car.all == 9);
    CHECK(car.withMesh == 9);
    for (int i = 0; i < show::CarCount; ++i) {
        CAPTURE(i);
        CHECK(CountLooks(CarList::instance->GetCar(i)->gameObject()).withMesh == (i == 2 ? 9 : 0));
    }
}

TEST_CASE("buildings: the open look's meshes are made when the building opens") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    game.Launch();
    game.Seconds(1.0);
    std::vector<Building*> buildings;
    for (const char* name : {"Snack Bar", "Souvenirs", "Donut Arena", "Circuit"}) {
        GameObject* object = game.runtime.scene().FindObject(name);
        REQUIRE(object != nullptr);
        Building* building = object->GetComponent<Building>();
        REQUIRE(building != nullptr);
        REQUIRE_FALSE(building->isOpened());
        buildings.push_back(building);
        CAPTURE(name);
        const Looks open = CountLooks(*building->openObject);
        CHECK(open.withMesh < open.all);  // the kiosk, or the show's road, tyre wall and pad
    }
    Building& arena = *buildings[2];
    arena.Open();
    game.Frames(1);
    const Looks open = CountLooks(*arena.openObject);
    CHECK(open.all > 0);
    CHECK(open.withMesh == open.all);
    CHECK(CountLooks(*buildings[3]->openObject).withMesh < CountLooks(*buildings[3]->openObject).all);
}
