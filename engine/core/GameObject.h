#pragma once
// GameObject — a node of the scene graph: name, tag, active flag, transform and components.
//
//   GameObject& pile = scene.CreateObject("Pile");
//   pile.SetTag("Scrap");
//   pile.transform().SetParent(&yard.transform());
//   auto& health = pile.AddComponent<Health>();
//   Health* h = other.GetComponentInParent<Health>();
//
// activeSelf is the object's own flag; activeInHierarchy is true when it and all its ancestors
// are active (and it is a live object, not a template). Objects are made and removed by their
// Scene only.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view tag) { tag_ = tag; }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);                          // OnEnable / OnDisable run at once
    bool isTemplate() const { return isTemplate_; }       // a template object: cloned, never run
    bool isDestroyed() const { return destroyPending_; }  // removal requested (end of frame)

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Adds a component; in a running scene it wakes (and is enabled) at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    // Component lookup. The InChildren / InParent forms include the object itself; inactive
    // objects are skipped unless includeInactive.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // c as a T, or nullptr: what dynamic_cast<T*> answers, a table read once its class was asked.
    template <class T>
    static T* ComponentAs(Component* c) { return As<T>(c); }

private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string_view name, bool isTemplate);
    Component& Attach(std::unique_ptr<Component> component, Component::Cloner cloner);
    void OnParentChanged();
    void RefreshActiveInHierarchy();
    // c as a T, or nullptr: what dynamic_cast<T*> answers, remembered per class of component.
    template <class T>
    static T* As(Component* c);
    bool ComputeActiveInHierarchy() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool destroyPending_ = false;
    bool removing_ = false;  // its OnDisable / OnDestroy calls have begun (end of frame)
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

namespace detail {
// True when T leaves Update (LateUpdate) as Component's own, which does nothing: &T::Update then
// still names Component's. A T that declares its own (even privately, out of reach here) is not.
template <class T>
concept KeepsPlainUpdate = requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; };
template <class T>
concept KeepsPlainLateUpdate =
    requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; };

// Component classes are numbered on first use (1, 2, ...); a lookup of type T keeps, per number,
// whether that class is a T. A class is a T or not for all its objects, so after the first
// dynamic_cast a lookup is a table read. Numbers past the table fall back to dynamic_cast.
constexpr std::size_t CastTableSize = 512;
std::uint16_t NextComponentTypeIndex();
template <class T>
std::uint16_t ComponentTypeIndex() {
    static const std::uint16_t index = NextComponentTypeIndex();
    return index;
}
template <class T>
std::uint8_t* CastTable() {  // per class number: 0 not asked yet, 1 a T, 2 not a T
    static std::uint8_t table[CastTableSize];
    return table;
}
}  // namespace detail

template <class T>
T* GameObject::As(Component* c) {
    if constexpr (requires { static_cast<T*>(c); }) {
        const std::uint16_t index = c->typeIndex_;
        if (index == 0 || index >= detail::CastTableSize) return dynamic_cast<T*>(c);
        std::uint8_t& known = detail::CastTable<T>()[index];
        if (known == 0) known = dynamic_cast<T*>(c) != nullptr ? 1 : 2;
        return known == 1 ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        cloner = [](const Component& original) -> Component* {
            return new T(static_cast<const T&>(original));
        };
    }
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->updates_ = !detail::KeepsPlainUpdate<T>;
    component->lateUpdates_ = !detail::KeepsPlainLateUpdate<T>;
    component->typeIndex_ = detail::ComponentTypeIndex<T>();
    if constexpr (requires { { T::updatePlace } -> std::convertible_to<int>; }) component->updatePlace_ = T::updatePlace;
    return static_cast<T&>(Attach(std::move(component), cloner));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = As<T>(c.get()); t != nullptr && !c->removed_) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transform_.children()) {
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy_) continue;
        if (T* found = o.GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (auto* t = As<T>(c.get()); t != nullptr && !c->removed_) out.push_back(t);
    }
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (const Transform* child : transform_.children()) {
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
}
