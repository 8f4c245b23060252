#pragma once
// CarList — the car catalogue: the car templates in a fixed order. A model is known everywhere
// by its catalogue index, its 0-based position here; -1 means no car.
//
//   CarData* model = CarList::instance->GetCar(carIndex);   // nullptr outside the catalogue
//   int index = CarList::instance->GetIndex(model);         // -1 for a clone or a stranger
//
// The scene fills `cars`; the catalogue never changes at run time. Index 0 is the only model the
// robot offers before the first car is built.
#include <string_view>
#include <vector>

#include "engine/core/Core.h"
#include "game/garage/CarData.h"
#include "game/shell/SingleInstance.h"

class CarList : public Component {
public:
    static inline SingleInstance<CarList> instance;  // set when it wakes

    std::vector<Ref<CarData>> cars;  // the templates, in catalogue order

    // The template at index; nullptr when index is negative, past the end, or its template is gone.
    CarData* GetCar(int index) const;
    // The first template whose scene object (not its _name) is named exactly _name; nullptr if none.
    CarData* GetCar(std::string_view _name) const;
    // The first catalogue position of car; -1 when it is not a template of the catalogue.
    int GetIndex(const CarData* car) const;

    void Awake() override;  // registers the instance

    // Through the live catalogue: how many models it has, and a model's price in engine parts
    // (0 with no catalogue, or for an index that names no model).
    static int ModelCount();
    static int PriceOf(int model);
};
