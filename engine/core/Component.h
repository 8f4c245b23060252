#pragma once
// Component — a piece of behaviour attached to a scene object.
//
//   class Spinner : public Component {
//   public:
//       float degreesPerSecond = 90;                   // tuning value, set by the content
//       void Update() override { transform().Rotate({0, degreesPerSecond * scene().time().deltaTime(), 0}); }
//   };
//   object.AddComponent<Spinner>().degreesPerSecond = 45;
//
// Lifecycle, in the order the scene calls it:
//   Awake       once, when the object is first active in a running scene (scene load wakes every
//               component before any starts; a clone made during play wakes at once)
//   OnEnable    each time the component becomes enabled on an object active in the hierarchy
//   Start       once, before its first Update (frame step 2)
//   Update      every frame while enabled and active (step 4)
//   LateUpdate  every frame after sequences, tweens and animators (step 8)
//   OnDisable   when it stops being enabled-and-active, and before it is removed
//   OnDestroy   once, when its object is removed at the end of the frame
//   OnTriggerEnter / OnTriggerExit   from the physics service
//
// Order: within a frame step, Update (and LateUpdate) run in creation order, except that a class
// may take an earlier or later place in the step than the others (0). It says so where it is
// declared, and the scene keeps its lists in that order whatever the build order was:
//
//   class Joystick : public Component {
//   public:
//       static constexpr int updatePlace = -100;  // read by the walkers' Update in the same frame
//   };
//
// Components are copied with their object when a template is cloned: keep references to other
// objects in Ref<T> fields (they are remapped into the clone), never in raw pointers.
#include <cstdint>

#include "engine/core/Object.h"

class Collider;
class GameObject;
class Scene;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }  // the object it is attached to
    Transform& transform() const;                            // that object's transform
    Scene& scene() const;                                    // the scene that owns it

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return isOn_; }  // enabled on an active object, awake

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

private:
    friend class GameObject;
    friend class Scene;
    using Cloner = Component* (*)(const Component&);

    GameObject* gameObject_ = nullptr;
    Cloner cloner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool isOn_ = false;  // OnEnable delivered and not yet undone by OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool removed_ = false;  // on its way out at the end of the frame
    // Whether its class overrides Update / LateUpdate: the scene walks only those that do.
    bool updates_ = true;
    bool lateUpdates_ = true;
    std::uint16_t typeIndex_ = 0;  // its class's number for lookups (GameObject::As), 0: none
    int updatePlace_ = 0;          // its class's updatePlace: where its Update runs in the step
};
