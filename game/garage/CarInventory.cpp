#include "game/garage/CarInventory.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "game/shell/SaveKeys.h"

void CarInventory::AddCar(int carIndex) {
    EnsureLoaded();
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
    for (int i = 0; i < store.GetInt(SaveKeys::CarCount, 0); ++i) cars.push_back(store.GetInt(SaveKeys::OwnedCar(i), 0));
}

void CarInventory::EnsureLoaded() {
    if (!isLoaded_) LoadCars();
}

CarInventory* CarInventory::LiveInstance() { return live_.Get(); }

void CarInventory::Awake() {
    instance = this;
    live_ = this;
}

void CarInventory::Start() { EnsureLoaded(); }

void CarInventory::Update() {
    if (scene().context().input == nullptr) return;
    static constexpr Key Keys[] = {Key::Keypad1, Key::Keypad2, Key::Keypad3, Key::Keypad4, Key::Keypad5};
    const Input& input = scene().input();
    for (int i = 0; i < 5; ++i) {
        if (input.KeyDown(Keys[i])) AddCar(i);
    }
}
