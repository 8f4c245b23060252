#pragma once
// CustomerPoint — a group of viewing points, for scenes that want to hand out a group's points
// in order. Nothing in the game calls it; customers pick points through the manager.
#include <vector>

#include "engine/core/Core.h"

class Customer;
class Point;

class CustomerPoint : public Component {
public:
    std::vector<Ref<Point>> points;
    std::vector<Ref<Customer>> customers;
    bool isAvailable = true;

    Point* GetAvailablePoint();  // the first free point in list order, or nullptr
};
