#pragma once
// CarInventory — the owned-car list: catalogue indexes of the cars built and not parked, in the
// order their cards show. Saved after every change, loaded when the scene starts.
//
//   CarInventory::instance->AddCar(2);       // a finished car, or one displaced from a slot
//   CarInventory::instance->RemoveCar(2);    // parked: one entry equal to 2 goes
//
// Saved as "CarCount" and "Car0", "Car1", ... Entries are not checked against the catalogue: an
// index that names no model is kept (saved and loaded as it is) and left to whoever lists the
// cars, which skips it.
//
// The list holds at most MaxCars entries, far more than play can build. Loading reads a saved
// count below 0 as 0 and above MaxCars as MaxCars, and skips a position whose key is missing.
// A car added to a full list is refused with an error line (the robot starts no car then).
//
// NOTE: start order between components is not fixed, so a car may be added (the robot finishing
// a car that was complete when the game closed) before this component's own start step has
// loaded the list. The saved list is therefore loaded before the first change, whichever comes
// first, so such an add never writes over the saved list.
//
// Developer keys: keypad 1 to 5 add cars 0 to 4.
#include <vector>

#include "engine/core/Core.h"
#include "game/shell/SingleInstance.h"

class CarInventory : public Component {
public:
    static inline SingleInstance<CarInventory> instance;  // set when it wakes

    static constexpr int MaxCars = 1000;  // most entries the list holds

    std::vector<int> cars;  // the owned-car list; duplicates allowed, new entries at the end

    bool isFull() const { return static_cast<int>(cars.size()) >= MaxCars; }

    void AddCar(int carIndex);  // appends, then saves; refused (error line) when the list is full
    void RemoveCar(int index);  // index is a catalogue index: removes its first entry, then saves
    void SaveCars();            // writes "CarCount" and "Car" + i for every position
    void LoadCars();            // appends the saved list to `cars`, bounded as above

    void Awake() override;   // registers the instance
    void Start() override;   // loads the saved list (unless a change already did)
    void Update() override;  // the developer keys

private:
    void EnsureLoaded();
    bool isLoaded_ = false;
};
