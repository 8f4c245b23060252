#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

GameObject::GameObject(Scene& scene, std::string_view name, bool isTemplate)
    : scene_(&scene), name_(name), isTemplate_(isTemplate), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

bool GameObject::ComputeActiveInHierarchy() const {
    if (isTemplate_ || !activeSelf_) return false;
    const Transform* parent = transform_.parent();
    return parent == nullptr || parent->gameObject().activeInHierarchy_;
}

void GameObject::RefreshActiveInHierarchy() {
    const bool now = ComputeActiveInHierarchy();
    if (now == activeInHierarchy_) return;  // the children depend only on this and their own flags
    activeInHierarchy_ = now;
    scene_->RefreshComponents(*this);
    // By index: an OnEnable / OnDisable above may re-parent children while we walk them.
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        transform_.children_[i]->owner_->RefreshActiveInHierarchy();
    }
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

Component& GameObject::Attach(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component& c = *component;
    c.gameObject_ = this;
    c.cloner_ = cloner;
    components_.push_back(std::move(component));
    scene_->OnComponentAttached(c);
    return c;
}
