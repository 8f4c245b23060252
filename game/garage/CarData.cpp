#include "game/garage/CarData.h"

// Out of line so the class has one home for its vtable.
CarData::~CarData() = default;

void CarData::MakeLook() {
    if (!makeLook) return;
    const std::function<void(CarData&)> make = std::move(makeLook);
    makeLook = nullptr;
    make(*this);
}
