// The catalogue and the owned-car list: look-ups, the saved list and its keys, relaunch, and the
// developer keys.
#include <vector>

#include "garage/GarageFixture.h"

namespace {

struct InventoryFixture : GarageFixture {
    InventoryFixture() {
        withRobot = false;
        withWorker = false;
    }
    std::vector<int> SavedList() {
        std::vector<int> saved;
        for (int i = 0; i < Saved(SaveKeys::CarCount, 0); ++i) saved.push_back(Saved(SaveKeys::OwnedCar(i)));
        return saved;
    }
};

}  // namespace

TEST_CASE_FIXTURE(InventoryFixture, "the catalogue finds templates by index and by object name, and only templates") {
    Launch();
    Frames(1);
    CHECK(catalogue->GetCar(0)->_name == "Model 0");
    CHECK(catalogue->GetCar(3)->_name == "Model 3");
    CHECK(catalogue->GetCar(-1) == nullptr);
    CHECK(catalogue->GetCar(4) == nullptr);
    CHECK(catalogue->GetCar("Car2") == catalogue->GetCar(2));
    CHECK(catalogue->GetCar("Model 2") == nullptr);  // the object's name, not the display name
    CHECK(catalogue->GetIndex(catalogue->GetCar(2)) == 2);
    CHECK(catalogue->GetIndex(nullptr) == -1);

    GameObject& clone = scene->Clone(catalogue->GetCar(1)->gameObject());
    CHECK(catalogue->GetIndex(clone.GetComponent<CarData>()) == -1);
    CHECK(CarList::instance == catalogue);
}

TEST_CASE_FIXTURE(InventoryFixture, "the owned-car list is saved after every change") {
    Launch();
    Frames(2);
    CHECK(inventory->cars.empty());
    CHECK_FALSE(store().HasKey(SaveKeys::CarCount));  // nothing written until the first car

    for (int car : {2, 0, 2}) inventory->AddCar(car);
    CHECK(inventory->cars == std::vector<int>{2, 0, 2});
    CHECK(SavedList() == std::vector<int>{2, 0, 2});

    SUBCASE("removing takes the first equal entry and deletes the old last key") {
        inventory->RemoveCar(2);
        CHECK(inventory->cars == std::vector<int>{0, 2});
        CHECK(SavedList() == std::vector<int>{0, 2});
        CHECK_FALSE(store().HasKey(SaveKeys::OwnedCar(2)));
    }
    SUBCASE("removing an index that is not owned changes nothing") {
        inventory->RemoveCar(3);
        CHECK(inventory->cars == std::vector<int>{2, 0, 2});
        CHECK(SavedList() == std::vector<int>{2, 0, 2});
    }
    SUBCASE("removing every car leaves a count of 0 and no entry key") {
        for (int car : {0, 2, 2}) inventory->RemoveCar(car);
        CHECK(inventory->cars.empty());
        CHECK(Saved(SaveKeys::CarCount) == 0);
        for (int i = 0; i < 3; ++i) CHECK_FALSE(store().HasKey(SaveKeys::OwnedCar(i)));
    }
}

TEST_CASE_FIXTURE(InventoryFixture, "a relaunch restores the list in order, duplicates and unknown models included") {
    UseFileSave("owned-list");
    Launch();
    Frames(1);
    // 9 names no model: it is kept, so nothing the player owned is lost if the model comes back.
    for (int car : {3, 1, 3, 9, 0}) inventory->AddCar(car);
    Frames(1);

    Relaunch();
    Frames(1);
    CHECK(inventory->cars == std::vector<int>{3, 1, 3, 9, 0});
    CHECK(SavedList() == std::vector<int>{3, 1, 3, 9, 0});
}

TEST_CASE_FIXTURE(InventoryFixture, "a car added before the list's own start step keeps the saved list") {
    // The robot may finish a saved car in its start step before this component has started.
    UseFileSave("early-add");
    Launch();
    Frames(1);
    inventory->AddCar(1);
    Frames(1);

    Relaunch();            // woken, not started yet
    inventory->AddCar(2);  // as the robot's start step would
    Frames(1);
    CHECK(inventory->cars == std::vector<int>{1, 2});
    CHECK(SavedList() == std::vector<int>{1, 2});
}

TEST_CASE_FIXTURE(InventoryFixture, "keypad keys add cars 0 to 4, in key order within a frame") {
    Launch();
    Frames(1);
    runtime->input.PressKey(Key::Keypad3);
    runtime->input.PressKey(Key::Keypad1);
    Frames(1);
    CHECK(inventory->cars == std::vector<int>{0, 2});
    runtime->input.PressKey(Key::Keypad5);
    Frames(2);
    CHECK(inventory->cars == std::vector<int>{0, 2, 4});
    CHECK(SavedList() == std::vector<int>{0, 2, 4});
}
