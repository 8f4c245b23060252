/*
 * Gives the agent's remaining path distance, or -1 when no path can be measured.
 */
#include "game/economy/ExtensionMethods.h"

#include "engine/nav/Navigation.h"

float ExtensionMethods::GetPathRemainingDistance(const NavAgent& agent) {
    if (agent.pathPending() || agent.pathStatus() == NavPathStatus::Invalid || agent.corners().empty()) return -1.0f;
    return agent.remainingDistance();
}
