#pragma once
// Worker — the one answer to "is this the worker?", for every subsystem.
//
//   void Pad::OnTriggerEnter(Collider& other) {
//       GameObject* worker = Worker::FromCollider(other);
//       if (worker == nullptr) return;                    // a customer, a car, the worker's reach
//       PayInto(worker->transform().position());
//   }
//   if (Worker::Is(object)) ...                           // the object itself is the worker
//
// The worker is the object tagged "Player" (Worker::Tag): its builder sets the tag, and pickups,
// pads, plots and the HUD all recognise it by that tag alone, so no subsystem needs the player's
// own classes to ask. Through a collider, only the worker's solid body counts: its own collider
// or a solid collider on a child of its rigid body (the worker's hands). A trigger never does:
// the worker's reach is a trigger child for finding piles, and taken for the worker it would make
// every pad, stack and plot react metres away, and twice.
#include <string_view>

class Collider;
class GameObject;

class Worker {
public:
    static constexpr std::string_view Tag = "Player";

    static bool Is(const GameObject& object);                // tagged "Player"
    static GameObject* FromCollider(const Collider& other);  // the worker's object, or nullptr
};
