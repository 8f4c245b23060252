#pragma once
// Shop — a place with viewing points of its own, registered with the customer manager at start.
//
// Scene data: points (each with its money stack).
#include <vector>

#include "engine/core/Core.h"

class Point;

class Shop : public Component {
public:
    std::vector<Ref<Point>> points;
    std::vector<bool> isPointAvailable;  // one true per point at start; customers do not read it

    void Start() override;
};
