#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"

void NavObstacle::OnEnable() { scene().navigation().AddObstacle(*this); }

void NavObstacle::OnDisable() {
    // FindService, not navigation(): leaving must never make a world.
    if (NavWorld* world = scene().FindService<NavWorld>()) world->RemoveObstacle(*this);
}
