#pragma once
// ParticleManager — plays emote effects at a point in the world from one pool per emote type.
//
//   ParticleManager::instance->PlayParticle(p + glm::vec3(0, 2, 0), customer, emote, 3.0f);
//
// An effect object is free when it is not active in the hierarchy: it switched itself off once
// played (its template must do that: the manager never switches effects off), or something
// above it is off (a customer that walked away). A request takes the first free object of the
// type, in creation order, and clones the type's template only when every object of that type
// is still playing. Effects are never destroyed.
//
// A type value outside 0 .. 6, or one without a template, plays nothing.
#include <map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Core.h"
#include "game/shell/ParticleType.h"
#include "game/shell/SingleInstance.h"

class ParticleManager : public Component {
public:
    static inline SingleInstance<ParticleManager> instance;

    std::vector<Ref<GameObject>> particlePrefabs;       // entry k: the template of type value k
    std::map<int, std::vector<Ref<GameObject>>> pools;  // type value -> its effects, creation order

    // A free effect of the type, or a new clone of its template (placed where the template is,
    // at the root, switched on as cloned); nullptr when the type has no pool or no template.
    GameObject* GetParticleFromPool(ParticleType type);

    // Plays at a world position. NOTE: an effect taken from under a switched-off parent is
    // moved to the root first (keeping its place), or it could not be seen.
    void PlayParticle(glm::vec3 position, ParticleType type);
    // ...turned so that its own up axis points along up.
    void PlayParticle(glm::vec3 position, glm::vec3 up, ParticleType type);
    // ...at scale times its template size, then hung under parent keeping its world pose, so it
    // follows the parent and goes back to the pool when the parent is switched off.
    void PlayParticle(glm::vec3 position, GameObject& parent, int typeIndex, float scale);

    // Clones switched-off effects until each type with a template holds perType, so effects
    // played in steady play come from the pool.
    void WarmPools(int perType);

    void Awake() override;  // registers the instance
    void Start() override;  // one empty pool per type value

private:
    void EnsurePools();
    GameObject* Take(int typeIndex);
    static void FreeFromHiddenParent(GameObject& effect);
};
