#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

std::uint16_t detail::NextComponentTypeIndex() {
    // Past the table's size the number only says "not kept"; it never wraps back to a kept one.
    static std::uint16_t next = 0;
    if (next < CastTableSize) ++next;
    return next;
}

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
    if (!now) scene_->OnObjectDeactivated(*this);
    // NOTE: an OnEnable / OnDisable below may move children in or out of this list while we walk
    // it. Walking on by index would then skip the child that slid into the freed slot and leave
    // it running under an inactive parent, so start again whenever the slot we just did changed;
    // children already brought up to date return at once.
    const std::vector<Transform*>& children = transform_.children_;
    for (std::size_t i = 0; i < children.size();) {
        Transform* child = children[i];
        child->owner_->RefreshActiveInHierarchy();
        i = (i < children.size() && children[i] == child) ? i + 1 : 0;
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
