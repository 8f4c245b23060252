#include "game/shell/ParticleManager.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/fx/Effects.h"

namespace {

// The turn that takes the object's up axis onto direction (the shortest one).
glm::quat UpTo(glm::vec3 direction) {
    const float length = glm::length(direction);
    if (length <= 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 from(0.0f, 1.0f, 0.0f);
    const glm::vec3 to = direction / length;
    const float cosine = glm::dot(from, to);
    if (cosine < -0.999999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));  // upside down
    const glm::vec3 axis = glm::cross(from, to);
    const float s = std::sqrt((1.0f + cosine) * 2.0f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

}  // namespace

void ParticleManager::Awake() { instance = this; }

void ParticleManager::Start() { EnsurePools(); }

void ParticleManager::EnsurePools() {
    // Also on a call before the manager has started: the pools must exist by then.
    if (!pools.empty()) return;
    for (int type = 0; type < ParticleTypeCount; ++type) pools[type];
}

void ParticleManager::WarmPools(int perType) {
    EnsurePools();
    for (int type = 0; type < ParticleTypeCount && type < static_cast<int>(particlePrefabs.size()); ++type) {
        GameObject* prefab = particlePrefabs[type].Get();
        if (prefab == nullptr) continue;
        std::vector<Ref<GameObject>>& pool = pools[type];
        while (static_cast<int>(pool.size()) < perType) {
            GameObject& clone = scene().Clone(*prefab);
            // Woken now (an effect reserves its particles when it wakes), then put away.
            clone.SetActive(true);
            clone.SetActive(false);
            pool.emplace_back(&clone);
        }
    }
}

GameObject* ParticleManager::GetParticleFromPool(ParticleType type) { return Take(static_cast<int>(type)); }

GameObject* ParticleManager::Take(int typeIndex) {
    EnsurePools();
    const auto pool = pools.find(typeIndex);
    if (pool == pools.end()) return nullptr;
    for (const Ref<GameObject>& member : pool->second) {
        GameObject* effect = member.Get();
        if (effect != nullptr && !effect->isDestroyed() && !effect->activeInHierarchy()) return effect;
    }
    if (typeIndex < 0 || typeIndex >= static_cast<int>(particlePrefabs.size())) return nullptr;
    GameObject* prefab = particlePrefabs[typeIndex].Get();
    if (prefab == nullptr) return nullptr;
    GameObject& clone = scene().Clone(*prefab);
    pool->second.emplace_back(&clone);
    return &clone;
}

void ParticleManager::FreeFromHiddenParent(GameObject& effect) {
    Transform* parent = effect.transform().parent();
    if (parent != nullptr && !parent->gameObject().activeInHierarchy()) effect.transform().SetParent(nullptr, true);
}

void ParticleManager::PlayParticle(glm::vec3 position, ParticleType type) {
    GameObject* effect = GetParticleFromPool(type);
    if (effect == nullptr) return;
    FreeFromHiddenParent(*effect);
    effect->transform().SetPosition(position);
    effect->SetActive(true);
}

void ParticleManager::PlayParticle(glm::vec3 position, glm::vec3 up, ParticleType type) {
    GameObject* effect = GetParticleFromPool(type);
    if (effect == nullptr) return;
    FreeFromHiddenParent(*effect);
    effect->transform().SetPosition(position);
    effect->transform().SetRotation(UpTo(up));
    effect->SetActive(true);
}

void ParticleManager::PlayParticle(glm::vec3 position, GameObject& parent, int typeIndex, float scale) {
    GameObject* effect = Take(typeIndex);
    if (effect == nullptr) return;
    Transform& t = effect->transform();
    // NOTE: off its last parent first, so the scale is its own and not times that parent's.
    t.SetParent(nullptr, true);
    // Effects that played out under this parent go back to the root, so a customer holds only
    // what plays on it now and its list of children stops growing.
    const std::vector<Transform*>& children = parent.transform().children();
    for (std::size_t i = children.size(); i-- > 0;) {
        GameObject& child = children[i]->gameObject();
        if (!child.activeSelf() && child.GetComponent<ParticleEffect>() != nullptr) children[i]->SetParent(nullptr, true);
    }
    t.SetPosition(position);
    t.SetLocalScale(glm::vec3(scale));
    t.SetParent(&parent.transform(), true);
    effect->SetActive(true);
}
