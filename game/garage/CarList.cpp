/*
 * Looks car models up in the catalogue by position, by scene object name or by address; the static
 * helpers go through the registered instance and give 0 until Awake has set it.
 */
#include "game/garage/CarList.h"

int CarList::ModelCount() {
    const CarList* catalogue = instance;
    return catalogue != nullptr ? static_cast<int>(catalogue->cars.size()) : 0;
}

int CarList::PriceOf(int model) {
    const CarList* catalogue = instance;
    const CarData* car = catalogue != nullptr ? catalogue->GetCar(model) : nullptr;
    return car != nullptr ? car->enginePartAmount : 0;
}

CarData* CarList::GetCar(int index) const {
    if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
    return cars[static_cast<std::size_t>(index)].Get();
}

CarData* CarList::GetCar(std::string_view _name) const {
    for (const Ref<CarData>& car : cars) {
        if (const CarData* model = car.Get(); model != nullptr && model->gameObject().name() == _name) return car.Get();
    }
    return nullptr;
}

// Compares addresses, not contents, so a clone gives -1 even when its figures match its
// template's.
int CarList::GetIndex(const CarData* car) const {
    if (car == nullptr) return -1;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        if (cars[i].Get() == car) return static_cast<int>(i);
    }
    return -1;
}

void CarList::Awake() { instance = this; }
