#pragma once
// PlayerController — the worker: walks as the finger steers, and, standing next to a live scrap
// pile, turns to it and works on it. The working clip calls HitInteractable at each impact, so
// the clip sets the rate of blows.
//
//   animator.AddEvent<PlayerController>("Work", 0.3f, &PlayerController::HitInteractable);
//   Stack& column = *PlayerController::instance->gearStack;   // the parts on its back
//
// Each frame: steering (InputManager delta longer than 0) sets the body's velocity to
// clampedLastDelta * speed on the ground (screen x -> world x, screen y -> world z, whatever the
// camera) and faces it; standing leaves the velocity alone (the body's damping stops it) and
// turns towards the detection's target while it lives. Animator bools "isMoving" and
// "isWorking" follow: walking true / false, working false / true, idle false / false.
//
// Other parts recognise the worker by this component on the entering body (triggers) or by the
// tag "Player" on its object (pickups). Scene data on the worker's object: Animator, Rigidbody
// (a walking body: rotation frozen, damping to stop it), the detection volume on a child.
#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"
#include "game/shell/SingleInstance.h"

class Animator;
class InteractableDetection;
class Rigidbody;
class Stack;

class PlayerController : public Component {
public:
    static constexpr float StackRebuildDelaySeconds = 0.15f;  // the stack has made its pool by then
    static constexpr float TurnRate = 8.0f;                   // share of the turn per second (t = dt * 8)

    static inline SingleInstance<PlayerController> instance;

private:
    Ref<Animator> anim;                                // on the worker's own object
    Ref<Rigidbody> rb;                                 // on the worker's own object
    Ref<InteractableDetection> interactableDetection;  // the detection's instance, at start
public:
    float hitDamage = 1.0f;  // health taken from a pile per blow
    float speed = 5.0f;      // world units per second at full steering
    Ref<Stack> gearStack;    // the carried stack of engine parts

    // One blow on the current target, if there is one (dead piles ignore it).
    void HitInteractable();

    void Awake() override;   // registers the instance
    void Start() override;   // takes its parts, then rebuilds the carried stack after 0.15 s
    void Update() override;  // walk, or stand and work

private:
    Sequence StartRoutine();
    void SetAnimation(bool isMoving, bool isWorking);
};
