#include "game/garage/CarData.h"

// Out of line so the class has one home for its vtable.
CarData::~CarData() = default;
