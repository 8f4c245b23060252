// The car models of the real game scene get their meshes on first use: a fresh game has made
// none, and parking a model makes that model's (and only that model's), so the parked car is whole.
#include <vector>

#include "engine/render/Render.h"
#include "game/content/ShowTuning.h"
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
