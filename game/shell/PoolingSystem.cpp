/*
 * Keeps four records per pool: the members in a map by name, and the template, parent and name at
 * one shared index in three vectors. The CreatePool overloads all end in the last one, which adds
 * the four together, so the indexes stay aligned. A request finds the members by name and turns to
 * the vectors, through FindIndex, only when it has to clone.
 */
#include "game/shell/PoolingSystem.h"

#include <string>

void PoolingSystem::Awake() {
    instance = this;
}

void PoolingSystem::CreatePool(GameObject& prefab) { CreatePool(prefab, std::string_view(prefab.name())); }

void PoolingSystem::CreatePool(GameObject& prefab, std::string_view _name) {
    // Tested here as well as in the full overload, or a refused name would still leave a new empty
    // parent object in the scene.
    if (pools.find(_name) != pools.end()) return;
    // Named like the template, not like the pool.
    CreatePool(prefab, _name, scene().CreateObject(prefab.name()));
}

void PoolingSystem::CreatePool(GameObject& prefab, GameObject& parent) {
    CreatePool(prefab, std::string_view(prefab.name()), parent);
}

void PoolingSystem::CreatePool(GameObject& prefab, std::string_view _name, GameObject& parent) {
    if (pools.find(_name) != pools.end()) return;
    prefabs.emplace_back(&prefab);
    pools.emplace(std::string(_name), std::vector<Ref<GameObject>>());
    parents.emplace_back(&parent);
    poolNames_.emplace_back(_name);
}

GameObject& PoolingSystem::GetObjectFromPool(std::string_view _name) {
    const auto pool = pools.find(_name);
    if (pool == pools.end()) {
        GameObject& placeholder = Placeholder();
        std::string line(_name);
        line += " Pool not found!";
        scene().log().Error(line);
        return placeholder;
    }
    std::vector<Ref<GameObject>>& members = pool->second;
    for (const Ref<GameObject>& member : members) {
        GameObject* object = member.Get();
        // NOTE: a member someone else destroyed is skipped, never handed out again.
        if (object != nullptr && !object->isDestroyed() && !object->activeInHierarchy()) return *object;
    }
    // The map is sorted by name, so a position in it can't index the vectors. With "Gear" created
    // first and "Car" second, the map holds Car before Gear, while FindIndex gives 0 for Gear.
    const int k = FindIndex(_name);
    GameObject* prefab = k >= 0 && k < static_cast<int>(prefabs.size()) ? prefabs[k].Get() : nullptr;
    if (prefab == nullptr) return Placeholder();  // its template was destroyed: nothing to copy
    GameObject* parent = k < static_cast<int>(parents.size()) ? parents[k].Get() : nullptr;
    GameObject& clone = scene().Clone(*prefab, parent);
    members.emplace_back(&clone);
    return clone;
}

GameObject& PoolingSystem::GetObjectFromPool(GameObject& _prefab) {
    // Only the name is compared: two templates with one name share a pool, and new members copy
    // the one registered first.
    if (pools.find(std::string_view(_prefab.name())) == pools.end()) CreatePool(_prefab);
    return GetObjectFromPool(std::string_view(_prefab.name()));
}

int PoolingSystem::GetPoolObjectCount(std::string_view _name) const {
    const auto pool = pools.find(_name);
    return pool != pools.end() ? static_cast<int>(pool->second.size()) : 0;
}

int PoolingSystem::GetPoolObjectCount(const GameObject& prefab) const {
    return GetPoolObjectCount(std::string_view(prefab.name()));
}

int PoolingSystem::FindIndex(std::string_view _name) const {
    for (std::size_t k = 0; k < poolNames_.size(); ++k) {
        if (poolNames_[k] == _name) return static_cast<int>(k);
    }
    return -1;
}

GameObject& PoolingSystem::Placeholder() {
    GameObject* placeholder = emptyObject.Get();
    if (placeholder == nullptr || placeholder->isDestroyed()) {
        placeholder = &scene().CreateObject("Pool Error");
        emptyObject = placeholder;
    }
    return *placeholder;
}
