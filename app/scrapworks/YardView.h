#pragma once
// What the scrapyard shows a player who looks at it: the piles still standing and the engine
// parts lying about (not yet picked up, not on the worker's column). For scripted players, which
// read the world only to decide where to drag.
//
//   for (GameObject* part : yard_view::LooseEngineParts()) ...
//   GameObject* pile = yard_view::Nearest(yard_view::StandingPiles(), worker.position());
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/scrapyard/Gear.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/PoolingSystem.h"

namespace yard_view {

inline float GroundDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

inline std::vector<GameObject*> StandingPiles() {
    std::vector<GameObject*> piles;
    for (const Ref<GameObject>& entry : ScrapyardSpawner::instance->scraps) {
        GameObject* pile = entry.Get();
        if (pile != nullptr && !pile->isDestroyed() && !pile->GetComponent<Interactable>()->isDead) piles.push_back(pile);
    }
    return piles;
}

inline std::vector<GameObject*> LooseEngineParts() {
    std::vector<GameObject*> loose;
    // NOTE: find, not []: looking before the pool exists must not make an empty one, or the
    // column's pool would be refused under its taken name and every part would be a placeholder.
    const auto pool = PoolingSystem::instance->pools.find("EnginePart");
    if (pool == PoolingSystem::instance->pools.end()) return loose;
    for (const Ref<GameObject>& member : pool->second) {
        GameObject* part = member.Get();
        if (part == nullptr || !part->activeInHierarchy() || Stack::instance->Contains(*part)) continue;
        if (!part->GetComponent<Gear>()->isPickedUp) loose.push_back(part);
    }
    return loose;
}

// The first of the nearest on the ground to `from`, or none.
inline GameObject* Nearest(const std::vector<GameObject*>& objects, glm::vec3 from) {
    GameObject* best = nullptr;
    for (GameObject* object : objects) {
        if (best == nullptr || GroundDistance(object->transform().position(), from) < GroundDistance(best->transform().position(), from)) {
            best = object;
        }
    }
    return best;
}

}  // namespace yard_view
