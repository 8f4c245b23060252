/*
 * Hands out the first free point of a list, skipping empty references.
 */
#include "game/economy/CustomerPoint.h"

#include "game/economy/Point.h"

Point* CustomerPoint::GetAvailablePoint() {
    for (const Ref<Point>& point : points) {
        if (point && point->isAvailable()) return point.Get();
    }
    return nullptr;
}
