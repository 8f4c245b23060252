#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"

void NavSurface::OnEnable() { scene().navigation().AddSurface(*this); }

void NavSurface::OnDisable() {
    // FindService, not navigation(): leaving must never make a world.
    if (NavWorld* world = scene().FindService<NavWorld>()) world->RemoveSurface(*this);
}
