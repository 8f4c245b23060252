#pragma once
// A small scene for physics tests: fixed 1/60 s frames, a ground box, and a journal that trigger
// listeners write to (it outlives the objects, so it can tell what a destroyed one heard).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

struct PhysicsScene {
    Context context;
    Scene scene{context};

    // One 1/60 s frame at a time, the way the runner drives the game.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            context.time.Advance(1.0 / 60.0);
            scene.RunFrame();
        }
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // A 40 x 40 m slab whose top face is y = 0.
    GameObject& Ground() {
        GameObject& ground = scene.CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().size = {40.0f, 1.0f, 40.0f};
        return ground;
    }

    GameObject& Crate(const char* name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
        GameObject& crate = scene.CreateObject(name);
        crate.transform().SetPosition(position);
        crate.AddComponent<BoxCollider>().size = size;
        crate.AddComponent<Rigidbody>();
        return crate;
    }
};

// Writes "Listener: enter Other" / "Listener: exit Other" lines; onEnter / onExit run after.
class TriggerJournal : public Component {
public:
    std::vector<std::string>* lines = nullptr;
    std::function<void(Collider&)> onEnter;
    std::function<void(Collider&)> onExit;

    void OnTriggerEnter(Collider& other) override {
        lines->push_back(gameObject().name() + ": enter " + other.gameObject().name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        lines->push_back(gameObject().name() + ": exit " + other.gameObject().name());
        if (onExit) onExit(other);
    }
};
