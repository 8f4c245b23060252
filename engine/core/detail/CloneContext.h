#pragma once
// Internal: what Scene::Clone needs to remap handles that pointed inside the template.
#include <unordered_map>
#include <vector>

class Object;

namespace detail {

class RefBase;

class CloneContext {
public:
    void Map(const Object* original, const Object* copy) { copies_[original] = copy; }
    void NoteCopiedRef(RefBase* ref) { copiedRefs_.push_back(ref); }
    // Points every noted handle whose target was copied at the copy.
    void RemapRefs();

private:
    std::unordered_map<const Object*, const Object*> copies_;
    std::vector<RefBase*> copiedRefs_;
};

extern CloneContext* activeCloneContext;

}  // namespace detail
