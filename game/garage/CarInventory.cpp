#include "game/garage/CarInventory.h"

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "game/shell/SaveKeys.h"

void CarInventory::AddCar(int carIndex) {
    EnsureLoaded();
    if (isFull()) {
        // Memory and save stay in step: a list the next launch could not read whole is never made.
        scene().log().Error("CarInventory: the owned-car list is full (" + std::to_string(MaxCars) + " cars); car " +
                            std::to_string(carIndex) + " was not added");
        return;
    }
    cars.push_back(carIndex);
    SaveCars();
}

void CarInventory::RemoveCar(int index) {
    EnsureLoaded();
    KeyValueStore& store = scene().store();
    // Deleted first so the key of the old last position does not outlive the shorter list.
    for (int i = 0; i < static_cast<int>(cars.size()); ++i) store.DeleteKey(SaveKeys::OwnedCar(i));
    if (const auto found = std::find(cars.begin(), cars.end(), index); found != cars.end()) cars.erase(found);
    SaveCars();
}

void CarInventory::SaveCars() {
    KeyValueStore& store = scene().store();
    const int count = static_cast<int>(cars.size());
    store.SetInt(SaveKeys::CarCount, count);
    for (int i = 0; i < count; ++i) store.SetInt(SaveKeys::OwnedCar(i), cars[static_cast<std::size_t>(i)]);
}

void CarInventory::LoadCars() {
    isLoaded_ = true;
    const KeyValueStore& store = scene().store();
    // The saved count says how far to look, never how much to make: at most MaxCars positions,
    // and a position without its key is no car (it is skipped, not read as model 0).
    const int count = std::clamp(store.GetInt(SaveKeys::CarCount, 0), 0, MaxCars);
    for (int i = 0; i < count && !isFull(); ++i) {
        const SaveKeys::Key key = SaveKeys::OwnedCar(i);
        if (store.HasKey(key)) cars.push_back(store.GetInt(key, -1));
    }
}

void CarInventory::EnsureLoaded() {
    if (!isLoaded_) LoadCars();
}

void CarInventory::Awake() { instance = this; }

void CarInventory::Start() { EnsureLoaded(); }

void CarInventory::Update() {
    if (scene().context().input == nullptr) return;
    static constexpr Key Keys[] = {Key::Keypad1, Key::Keypad2, Key::Keypad3, Key::Keypad4, Key::Keypad5};
    const Input& input = scene().input();
    for (int i = 0; i < 5; ++i) {
        if (input.KeyDown(Keys[i])) AddCar(i);
    }
}
