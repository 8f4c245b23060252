#pragma once
// PoolingSystem — named pools of reusable scene objects. A member is free exactly when it is not
// active in the hierarchy; the pool never switches anything on or off itself.
//
//   PoolingSystem& pools = *PoolingSystem::instance;
//   pools.CreatePool(gearTemplate, "Gear", stackObject);   // once
//   GameObject& gear = pools.GetObjectFromPool("Gear");   // a free member, or a new clone
//   gear.SetActive(true);                                 // in use...
//   gear.SetActive(false);                                // ...and given back
//
// A request does not mark what it returns: until the caller activates it, the next request
// returns the same member again. A new member is cloned (as a child of the pool's parent, with
// the template's own active flag) only when every member is in use, so a pool grows to the most
// members in use at once and then stops. Pools never shrink and never destroy a member.
//
// A name with no pool logs "<name> Pool not found!" and returns the placeholder object
// "Pool Error" (made once, again only if it was destroyed), which has no component of any
// template.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"
#include "game/shell/SingleInstance.h"

class PoolingSystem : public Component {
public:
    static inline SingleInstance<PoolingSystem> instance;

    // Members of each pool, in creation order.
    std::map<std::string, std::vector<Ref<GameObject>>, std::less<>> pools;

    // New pools. Without _name the pool is named like the template; without parent, members are
    // made under a new empty root object named like the template. NOTE: a name that already has
    // a pool is refused and nothing changes.
    void CreatePool(GameObject& prefab);
    void CreatePool(GameObject& prefab, std::string_view _name);
    void CreatePool(GameObject& prefab, GameObject& parent);
    void CreatePool(GameObject& prefab, std::string_view _name, GameObject& parent);

    // The first free member of the pool, or a new one; the placeholder when there is no pool.
    GameObject& GetObjectFromPool(std::string_view _name);
    // The same for the pool named like the template, which is made first if there is none.
    GameObject& GetObjectFromPool(GameObject& _prefab);

    // Members of the pool, free or not; 0 when there is no such pool.
    int GetPoolObjectCount(std::string_view _name) const;
    int GetPoolObjectCount(const GameObject& prefab) const;

    // Creation index of the pool, or -1.
    int FindIndex(std::string_view _name) const;

    void Awake() override;  // registers the instance

private:
    GameObject& Placeholder();

    // By creation index: the template and parent of the k-th pool, and its name. Held by the
    // system itself, like the pools, so they begin and end with its scene.
    std::vector<Ref<GameObject>> prefabs;
    std::vector<Ref<GameObject>> parents;
    std::vector<std::string> poolNames_;
    Ref<GameObject> emptyObject;
};
