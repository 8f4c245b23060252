/*
 * Appends its points behind those already in the manager's list; with no manager, only the flags
 * get filled.
 */
#include "game/economy/Shop.h"

#include "game/economy/CustomerManager.h"

void Shop::Start() {
    for (std::size_t i = 0; i < points.size(); ++i) isPointAvailable.push_back(true);
    if (CustomerManager* customers = CustomerManager::instance) {
        for (const Ref<Point>& point : points) customers->customerPoints.push_back(point);
    }
}
