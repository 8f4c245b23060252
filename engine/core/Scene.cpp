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
    pendingStarts_.reserve(64);
}

Scene::~Scene() {
    // Components hear OnDisable / OnDestroy while every service still exists; then the services
    // go (ending sequences and tweens), then the objects.
    for (Component* c : components_) {
        if (c->isOn_) {
            c->isOn_ = false;
            c->OnDisable();
        }
    }
    for (Component* c : components_) {
        if (c->awoken_) c->OnDestroy();
        c->removed_ = true;
    }
    services_.clear();
    objects_.clear();
}

// ---- services ----

SceneService* Scene::FindServiceByKey(const void* key) const {
    for (const auto& [k, service] : services_) {
        if (k == key) return service.get();
    }
    return nullptr;
}

SceneService& Scene::AddService(const void* key, std::unique_ptr<SceneService> service) {
    services_.emplace_back(key, std::move(service));
    return *services_.back().second;
}

void Scene::StepServices(FramePhase phase) {
    // By index: a service made during a step (first use) joins from the next phase on.
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->Step(phase);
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

GameObject& Scene::CopyHierarchy(const GameObject& original, GameObject* parent, std::vector<GameObject*>& made) {
    detail::CloneContext context;
    detail::CloneContext* outer = detail::activeCloneContext;
    detail::activeCloneContext = &context;
    GameObject& copy = CopyObject(original, parent, made);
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
    detail::activeCloneContext->Map(&original, &copy);
    made.push_back(&copy);
    for (const auto& component : original.components_) {
        if (component->removed_) continue;
        assert(component->cloner_ != nullptr && "a component on a cloned object must be copyable");
        if (component->cloner_ == nullptr) continue;
        Component* c = component->cloner_(*component);
        c->gameObject_ = &copy;
        copy.components_.emplace_back(c);
        components_.push_back(c);
        detail::activeCloneContext->Map(component.get(), c);
    }
    for (const Transform* child : original.transform_.children_) CopyObject(child->gameObject(), &copy, made);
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
    scratchObjects_.clear();
    CollectSubtree(object, scratchObjects_);
    for (GameObject* o : scratchObjects_) o->destroyPending_ = true;
    scratchObjects_.clear();
    destroyQueue_.push_back(&object);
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
    components_.push_back(&component);
    Refresh(component);
}

void Scene::RefreshComponents(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) Refresh(*object.components_[i]);
}

void Scene::Refresh(Component& c) {
    if (!running_ || c.removed_) return;
    GameObject& object = *c.gameObject_;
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
        if (!object.activeInHierarchy_) {
            for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->OnComponentDeactivated(c);
        }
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
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->isOn_ && c->started_) c->Update();
    }
    StepServices(FramePhase::Sequences);
    StepServices(FramePhase::Tweens);
    StepServices(FramePhase::Animators);
    const std::size_t lateCount = components_.size();
    for (std::size_t i = 0; i < lateCount; ++i) {
        Component* c = components_[i];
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
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->OnComponentRemoved(c);
    if (c.awoken_) c.OnDestroy();
    c.removed_ = true;
}

void Scene::RemoveDestroyed() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
    bool componentsRemoved = false;
    bool objectsRemoved = false;
    // OnDisable / OnDestroy may destroy more; keep going until both queues stay empty.
    std::size_t nextComponent = 0;
    std::size_t nextObject = 0;
    while (nextComponent < componentDestroyQueue_.size() || nextObject < destroyQueue_.size()) {
        for (; nextComponent < componentDestroyQueue_.size(); ++nextComponent) {
            RemoveComponent(*componentDestroyQueue_[nextComponent]);
            componentsRemoved = true;
        }
        for (; nextObject < destroyQueue_.size(); ++nextObject) {
            GameObject& root = *destroyQueue_[nextObject];
            std::vector<GameObject*> subtree;
            CollectSubtree(root, subtree);
            for (GameObject* o : subtree) {
                for (std::size_t k = 0; k < o->components_.size(); ++k) RemoveComponent(*o->components_[k]);
            }
            if (Transform* parent = root.transform_.parent_) {
                auto& siblings = parent->children_;
                siblings.erase(std::find(siblings.begin(), siblings.end(), &root.transform_));
                root.transform_.parent_ = nullptr;
            }
            for (GameObject* o : subtree) o->scene_ = nullptr;  // marks it for removal below
            objectsRemoved = true;
        }
    }
    destroyQueue_.clear();
    componentDestroyQueue_.clear();

    auto removed = [](const Component* c) { return c->removed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), removed), components_.end());
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), removed),
                         pendingStarts_.end());
    if (componentsRemoved) {
        for (auto& object : objects_) {
            auto& list = object->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->removed_; }),
                       list.end());
        }
    }
    if (objectsRemoved) {
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [](const auto& o) { return o->scene_ == nullptr; }),
                       objects_.end());
    }
}
