#pragma once
// Scene — owns its objects and runs the frame.
//
//   Scene scene(context);
//   GameObject& worker = scene.CreateObject("Worker");
//   worker.AddComponent<Walker>();
//   GameObject& pileTemplate = scene.CreateTemplate("Pile");   // cloned, never run
//   scene.Begin();                                             // every component wakes
//   GameObject& pile = scene.Clone(pileTemplate, {3, 0, 4}, glm::quat(1, 0, 0, 0));
//   scene.RunFrame();
//   scene.Destroy(pile);                                       // gone at the end of the frame
//
// The frame (fixed order; the runner samples input before and commits the store after):
//    2. pending Start calls          3. physics step, trigger enter / leave
//    4. Update                       5. sequences due this frame resumed
//    6. tweens advanced              7. animators advanced, clip events
//    8. LateUpdate                   9. draw
//   10. end-of-frame sequences      11. destroyed objects removed
//
// Services (tweens, sequences, physics, ...) are per scene, reached through accessors such as
// scene.tweens(), made on first use, and stepped in the phases above, each at its own place in
// the phase (ServicePlace). Update and LateUpdate run in creation order within a class's place
// (Component.h, updatePlace).
#include <concepts>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"

class NavWorld;
class PhysicsWorld;
class SequenceRunner;
class TweenEngine;

enum class FramePhase {
    Physics,
    Sequences,
    Tweens,
    Animators,
    Draw,
    EndOfFrame
};

// Where a service steps among the others in every phase, and the order in which the services
// hear of deactivated and removed components: lower first; services of one place in the order
// they were made. A service class names its place where it is declared (Service<T> refuses one
// that does not):
//
//   class Radar final : public SceneService {
//   public:
//       static constexpr int framePlace = ServicePlace::Game;
//       explicit Radar(Scene& scene);
//   };
//
// The engine's own, in the order they step (only the physics phase has several at work):
struct ServicePlace {
    static constexpr int Render = 100;      // the render environment; steps in no phase
    static constexpr int View = 200;        // physics: takes the screen size; draw: places the camera
    static constexpr int Ui = 300;          // physics: layouts, the pointer and its clicks, layouts
    static constexpr int DebugPanel = 400;  // physics: its key and the taps on its buttons
    static constexpr int Physics = 500;     // physics: the step, then trigger exits and enters
    static constexpr int Navigation = 600;  // physics: path searches, then the agents move
    static constexpr int Animators = 700;   // animators
    static constexpr int Tweens = 800;      // tweens
    static constexpr int Sequences = 900;   // sequences, end of frame
    static constexpr int Game = 1000;       // a game's own services: after the engine's
};

// A per-scene service. The scene owns it and calls it in every phase of every frame.
class SceneService {
public:
    virtual ~SceneService() = default;
    virtual void Step(FramePhase /*phase*/) {}
    // The component's object stopped being active in the hierarchy.
    virtual void OnComponentDeactivated(Component& /*component*/) {}
    // The component is about to be deleted (its object was destroyed, or it was).
    virtual void OnComponentRemoved(Component& /*component*/) {}
};

class Scene {
public:
    explicit Scene(Context& context);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // What lives across scenes.
    Context& context() const { return *context_; }
    Time& time() const { return context_->time; }
    Random& random() const { return context_->random; }
    Log& log() const { return context_->log; }
    KeyValueStore& store() const { return *context_->store; }  // the runner must have set one
    Input& input() const { return *context_->input; }          // the runner must have set one
    SceneManager& sceneManager() const { return *context_->sceneManager; }
    Audio* audio() const { return context_->audio; }        // none when the runner has no sound
    Haptics* haptics() const { return context_->haptics; }  // none when the runner has no motor

    // Per-scene services (each defined by its own library).
    SequenceRunner& sequences();
    TweenEngine& tweens();
    PhysicsWorld& physics();
    NavWorld& navigation();
    template <class T>
    T& Service();  // finds or makes the service of type T
    template <class T>
    T* FindService() const;  // the service if it was made

    // Objects.
    GameObject& CreateObject(std::string_view name, GameObject* parent = nullptr);
    GameObject& CreateTemplate(std::string_view name);  // inactive in the world, whatever its flag
    // Deep copy of original and its children with their components; Refs that pointed inside
    // original point inside the copy. Under parent the local pose is kept; as a root, the world
    // pose. The copy keeps original's own active flag and, in a running scene, wakes at once.
    GameObject& Clone(const GameObject& original, GameObject* parent = nullptr);
    GameObject& Clone(const GameObject& original, glm::vec3 position, glm::quat rotation,
                      GameObject* parent = nullptr);
    // With its children (those it has now, and those it has then), at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);                   // at the end of the frame
    GameObject* FindObject(std::string_view name) const;  // first active object so named
    template <class T>
    T* FindComponent() const;  // first on an active object
    template <class T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const;
    std::size_t objectCount() const { return objects_.size(); }

    // Running.
    void Begin();  // wakes (and enables) every component; once, after building
    bool isRunning() const { return running_; }
    void RunFrame();  // steps 2 to 11 of the frame

private:
    friend class GameObject;
    friend class Component;

    void OnComponentAttached(Component& component);
    void ListComponent(Component& component);
    void RefreshComponents(GameObject& object);
    void Refresh(Component& component);
    void OnObjectDeactivated(GameObject& object);
    GameObject& CopyHierarchy(const GameObject& original, GameObject* parent, std::vector<GameObject*>& made);
    GameObject& CopyObject(const GameObject& original, GameObject* parent, std::vector<GameObject*>& made);
    void WakeClone(const std::vector<GameObject*>& made);
    void StepServices(FramePhase phase);
    void RunPendingStarts();
    void RemoveDestroyed();
    void RemoveComponent(Component& component);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
    SceneService* FindServiceByKey(const void* key) const;
    SceneService& AddService(const void* key, int place, std::unique_ptr<SceneService> service);
    void SortByPlace();

    Context* context_;
    bool running_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> components_;                // creation order; walked by index
    std::vector<Component*> updaters_;                  // those with an Update, in the same order
    std::vector<Component*> lateUpdaters_;              // those with a LateUpdate, likewise
    bool updatersUnsorted_ = false;                     // one was listed before a lower place
    std::vector<Component*> pendingStarts_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> dying_;  // kept to reuse its memory
    struct ServiceEntry {
        const void* key;
        int place;
        std::unique_ptr<SceneService> service;
    };
    std::vector<ServiceEntry> services_;  // by place, then made order
    bool servicesUnsorted_ = false;       // one was made after a service of a higher place
};

// ---- templates ----

namespace detail {
template <class T>
const void* ServiceKey() {
    static const char key = 0;
    return &key;
}
}  // namespace detail

template <class T>
T& Scene::Service() {
    static_assert(
        requires { { T::framePlace } -> std::convertible_to<int>; },
        "a scene service names its place in the frame: static constexpr int framePlace");
    if (SceneService* found = FindServiceByKey(detail::ServiceKey<T>())) return static_cast<T&>(*found);
    return static_cast<T&>(AddService(detail::ServiceKey<T>(), T::framePlace, std::make_unique<T>(*this)));
}

template <class T>
T* Scene::FindService() const {
    return static_cast<T*>(FindServiceByKey(detail::ServiceKey<T>()));
}

template <class T>
T* Scene::FindComponent() const {
    for (const auto& object : objects_) {
        if (!object->activeInHierarchy()) continue;
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void Scene::FindComponents(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& object : objects_) {
        if (object->isTemplate() || (!includeInactive && !object->activeInHierarchy())) continue;
        object->GetComponents<T>(out);
    }
}
