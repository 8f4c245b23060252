#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Ref.h"
#include "engine/core/detail/CloneContext.h"

void detail::CloneContext::RemapRefs() {
    for (RefBase* ref : copiedRefs_) {
        const Object* target = ref->GetObject();
        if (target == nullptr) continue;
        if (auto it = copies_.find(target); it != copies_.end()) ref->Reset(it->second);
    }
}

Scene::Scene(Context& context) : context_(&context) {
    components_.reserve(256);
    updaters_.reserve(256);
    lateUpdaters_.reserve(256);
    pendingStarts_.reserve(64);
}

Scene::~Scene() {
    // Components hear OnDisable / OnDestroy while every service still exists; then the services
    // go (ending sequences and tweens), then the objects.
    // NOTE: those calls may still make, clone or enable things. Nothing wakes any more, and the
    // lists are walked by index because they may grow under us.
    running_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->isOn_) {
            c->isOn_ = false;
            c->OnDisable();
        }
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->awoken_ && !c->removed_) c->OnDestroy();
        c->removed_ = true;
    }
    // Last made, first gone: a service may lean on one made before it.
    while (!services_.empty()) services_.pop_back();
    objects_.clear();
}

// ---- services ----

SceneService* Scene::FindServiceByKey(const void* key) const {
    for (const ServiceEntry& entry : services_) {
        if (entry.key == key) return entry.service.get();
    }
    return nullptr;
}

namespace {

// A stable insertion sort by place: the lists are sorted but for a few late arrivals, and it
// moves elements in place, so a steady frame allocates nothing.
template <class List, class PlaceOf>
void SortStably(List& list, PlaceOf placeOf) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        for (std::size_t j = i; j > 0 && placeOf(list[j - 1]) > placeOf(list[j]); --j) std::swap(list[j - 1], list[j]);
    }
}

}  // namespace

SceneService& Scene::AddService(const void* key, int place, std::unique_ptr<SceneService> service) {
    // Appended, and put in its place before the next walk: a walk under way (by index) sees
    // every service once.
    if (!services_.empty() && services_.back().place > place) servicesUnsorted_ = true;
    services_.push_back({key, place, std::move(service)});
    return *services_.back().service;
}

void Scene::SortByPlace() {
    if (servicesUnsorted_) {
        servicesUnsorted_ = false;
        SortStably(services_, [](const ServiceEntry& entry) { return entry.place; });
    }
    if (updatersUnsorted_) {
        updatersUnsorted_ = false;
        const auto placeOf = [](const Component* c) { return c->updatePlace_; };
        SortStably(updaters_, placeOf);
        SortStably(lateUpdaters_, placeOf);
    }
}

void Scene::StepServices(FramePhase phase) {
    SortByPlace();
    // By index: a service made during a step (first use) steps last in it, then in its place.
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i].service->Step(phase);
}

// ---- objects ----

GameObject& Scene::CreateObject(std::string_view name, GameObject* parent) {
    const bool isTemplate = parent != nullptr && parent->isTemplate();
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, name, isTemplate)));
    GameObject& object = *objects_.back();
    if (parent != nullptr) {
        object.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&object.transform_);
    }
    object.activeInHierarchy_ = object.ComputeActiveInHierarchy();
    return object;
}

GameObject& Scene::CreateTemplate(std::string_view name) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, name, true)));
    return *objects_.back();
}

GameObject& Scene::Clone(const GameObject& original, GameObject* parent) {
    std::vector<GameObject*> made;
    GameObject& copy = CopyHierarchy(original, parent, made);
    if (parent == nullptr) {
        copy.transform_.SetPositionAndRotation(original.transform_.position(), original.transform_.rotation());
        copy.transform_.SetLocalScale(original.transform_.lossyScale());
    }
    WakeClone(made);
    return copy;
}

GameObject& Scene::Clone(const GameObject& original, glm::vec3 position, glm::quat rotation, GameObject* parent) {
    std::vector<GameObject*> made;
    GameObject& copy = CopyHierarchy(original, parent, made);
    copy.transform_.SetPositionAndRotation(position, rotation);
    WakeClone(made);
    return copy;
}

namespace {

// The objects to copy, parents first, each with the index of its parent in the list.
void CollectForCopy(const GameObject& object, std::size_t parentIndex,
                    std::vector<std::pair<const GameObject*, std::size_t>>& out) {
    const std::size_t index = out.size();
    out.emplace_back(&object, parentIndex);
    for (const Transform* child : object.transform().children()) CollectForCopy(child->gameObject(), index, out);
}

}  // namespace

GameObject& Scene::CopyHierarchy(const GameObject& original, GameObject* parent, std::vector<GameObject*>& made) {
    // NOTE: list what to copy before making anything: the copy may be placed inside original
    // (a spawner cloning itself under itself), and must not copy itself while it grows.
    std::vector<std::pair<const GameObject*, std::size_t>> sources;
    CollectForCopy(original, 0, sources);
    detail::CloneContext context;
    detail::CloneContext* outer = detail::activeCloneContext;
    detail::activeCloneContext = &context;
    const std::size_t base = made.size();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        CopyObject(*sources[i].first, i == 0 ? parent : made[base + sources[i].second], made);
    }
    GameObject& copy = *made[base];
    detail::activeCloneContext = outer;
    context.RemapRefs();
    copy.SetName(original.name() + "(Clone)");
    return copy;
}

GameObject& Scene::CopyObject(const GameObject& original, GameObject* parent, std::vector<GameObject*>& made) {
    GameObject& copy = CreateObject(original.name(), parent);
    copy.tag_ = original.tag_;
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = copy.ComputeActiveInHierarchy();
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    copy.transform_.MarkStale();
    detail::activeCloneContext->Map(&original, &copy);
    made.push_back(&copy);
    for (const auto& component : original.components_) {
        if (component->removed_) continue;
        assert(component->cloner_ != nullptr && "a component on a cloned object must be copyable");
        if (component->cloner_ == nullptr) continue;
        Component* c = component->cloner_(*component);
        c->gameObject_ = &copy;
        c->updates_ = component->updates_;
        c->lateUpdates_ = component->lateUpdates_;
        c->typeIndex_ = component->typeIndex_;
        c->updatePlace_ = component->updatePlace_;
        copy.components_.emplace_back(c);
        ListComponent(*c);
        detail::activeCloneContext->Map(component.get(), c);
    }
    return copy;
}

void Scene::WakeClone(const std::vector<GameObject*>& made) {
    if (!running_) return;
    // The copy of a template (inactive in the world) may itself be live: work out each object's
    // state again, parents first, then wake it.
    for (GameObject* object : made) {
        object->activeInHierarchy_ = object->ComputeActiveInHierarchy();
        RefreshComponents(*object);
    }
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyPending_) return;
    // Each object below is queued too: one moved out of the subtree before the end of the frame
    // has read as destroyed since now, so it goes all the same.
    const std::size_t first = destroyQueue_.size();
    CollectSubtree(object, destroyQueue_);
    for (std::size_t i = first; i < destroyQueue_.size(); ++i) destroyQueue_[i]->destroyPending_ = true;
}

void Scene::Destroy(Component& component) {
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), &component) ==
        componentDestroyQueue_.end()) {
        componentDestroyQueue_.push_back(&component);
    }
}

GameObject* Scene::FindObject(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->activeInHierarchy() && object->name() == name) return object.get();
    }
    return nullptr;
}

void Scene::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform_.children_) CollectSubtree(*child->owner_, out);
}

// ---- lifecycle ----

void Scene::OnComponentAttached(Component& component) {
    ListComponent(component);
    Refresh(component);
}

void Scene::ListComponent(Component& component) {
    components_.push_back(&component);
    // Appended, and put in its class's place before the next walk (SortByPlace).
    if (component.updates_) {
        if (!updaters_.empty() && updaters_.back()->updatePlace_ > component.updatePlace_) updatersUnsorted_ = true;
        updaters_.push_back(&component);
    }
    if (component.lateUpdates_) {
        if (!lateUpdaters_.empty() && lateUpdaters_.back()->updatePlace_ > component.updatePlace_) updatersUnsorted_ = true;
        lateUpdaters_.push_back(&component);
    }
}

void Scene::RefreshComponents(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) Refresh(*object.components_[i]);
}

void Scene::Refresh(Component& c) {
    GameObject& object = *c.gameObject_;
    // An object on its way out wakes and enables nothing more.
    if (!running_ || c.removed_ || object.removing_) return;
    if (object.activeInHierarchy_ && !c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    const bool on = object.activeInHierarchy_ && c.enabled_ && c.awoken_ && !c.removed_;
    if (on && !c.isOn_) {
        c.isOn_ = true;
        c.OnEnable();
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.push_back(&c);
        }
    } else if (!on && c.isOn_) {
        c.isOn_ = false;
        c.OnDisable();
    }
}

void Scene::OnObjectDeactivated(GameObject& object) {
    // Every awake component hears of it, a disabled one too: services keep state per component
    // (contacts, agents) whether or not the component is enabled.
    if (!running_ || object.removing_) return;
    for (std::size_t k = 0; k < object.components_.size(); ++k) {
        // NOTE: an OnComponentDeactivated may switch the object back on; then it is not inactive.
        if (object.activeInHierarchy_) return;
        Component& c = *object.components_[k];
        if (!c.awoken_ || c.removed_) continue;
        for (std::size_t i = 0; i < services_.size(); ++i) services_[i].service->OnComponentDeactivated(c);
    }
}

void Scene::Begin() {
    assert(!running_ && "Begin runs once");
    running_ = true;
    // Creation order, parents before children: every component wakes before any starts.
    for (std::size_t i = 0; i < objects_.size(); ++i) RefreshComponents(*objects_[i]);
}

void Scene::RunPendingStarts() {
    // By index: a Start that clones adds components that start in this same step.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (c == nullptr) continue;
        c->startQueued_ = false;
        if (c->isOn_ && !c->started_ && !c->removed_) {
            c->started_ = true;
            c->Start();
        }
    }
    pendingStarts_.clear();
}

void Scene::RunFrame() {
    if (!running_) Begin();
    RunPendingStarts();
    StepServices(FramePhase::Physics);
    // Walk only what existed when the step began; later additions run from the next frame.
    // The lists hold the components with an Update (a LateUpdate), by their class's place, then
    // in creation order: skipping the others skips calls that would do nothing.
    const std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updaters_[i];
        if (c->isOn_ && c->started_) c->Update();
    }
    StepServices(FramePhase::Sequences);
    StepServices(FramePhase::Tweens);
    StepServices(FramePhase::Animators);
    const std::size_t lateCount = lateUpdaters_.size();
    for (std::size_t i = 0; i < lateCount; ++i) {
        Component* c = lateUpdaters_[i];
        if (c->isOn_ && c->started_) c->LateUpdate();
    }
    StepServices(FramePhase::Draw);
    StepServices(FramePhase::EndOfFrame);
    RemoveDestroyed();
}

void Scene::RemoveComponent(Component& c) {
    if (c.removed_) return;
    if (c.isOn_) {
        c.isOn_ = false;
        c.OnDisable();
    }
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i].service->OnComponentRemoved(c);
    if (c.awoken_) c.OnDestroy();
    c.removed_ = true;
}

void Scene::RemoveDestroyed() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
    // First every OnDisable / OnDestroy. They may destroy more, make objects under a dying one, or
    // move objects in or out of a dying subtree, so keep going until a pass finds nothing new.
    dying_.clear();
    std::size_t nextComponent = 0;
    std::size_t nextObject = 0;
    for (;;) {
        for (; nextComponent < componentDestroyQueue_.size(); ++nextComponent) {
            RemoveComponent(*componentDestroyQueue_[nextComponent]);
        }
        for (; nextObject < destroyQueue_.size(); ++nextObject) {
            GameObject& object = *destroyQueue_[nextObject];
            if (object.removing_) continue;  // queued twice, or with an ancestor
            object.removing_ = true;
            dying_.push_back(&object);
            for (std::size_t k = 0; k < object.components_.size(); ++k) RemoveComponent(*object.components_[k]);
        }
        // Whatever now hangs under a dying object goes with it, and so does a component added to
        // one while it was going.
        for (std::size_t i = 0; i < dying_.size(); ++i) {
            GameObject& object = *dying_[i];
            for (std::size_t k = 0; k < object.components_.size(); ++k) RemoveComponent(*object.components_[k]);
            for (std::size_t k = 0; k < object.transform_.children_.size(); ++k) {
                GameObject& child = *object.transform_.children_[k]->owner_;
                if (!child.destroyPending_) {
                    child.destroyPending_ = true;
                    destroyQueue_.push_back(&child);
                }
            }
        }
        if (nextComponent == componentDestroyQueue_.size() && nextObject == destroyQueue_.size()) break;
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();

    // Then let go. Every child of a dying object is dying, so only the links up to survivors
    // need cutting.
    for (GameObject* object : dying_) {
        if (Transform* parent = object->transform_.parent_; parent != nullptr && !parent->owner_->removing_) {
            auto& siblings = parent->children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), &object->transform_));
            object->transform_.parent_ = nullptr;
            object->transform_.MarkStale();
        }
    }
    auto removed = [](const Component* c) { return c->removed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), removed), components_.end());
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), removed), updaters_.end());
    lateUpdaters_.erase(std::remove_if(lateUpdaters_.begin(), lateUpdaters_.end(), removed), lateUpdaters_.end());
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), removed),
                         pendingStarts_.end());
    for (auto& object : objects_) {
        if (object->removing_) continue;  // its components go with it
        auto& list = object->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->removed_; }), list.end());
    }
    if (!dying_.empty()) {
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->removing_; }),
                       objects_.end());
        dying_.clear();
    }
}
