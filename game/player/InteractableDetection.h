#pragma once
// InteractableDetection — the trigger volume around the worker that knows which scrap piles are
// within reach, and names the one to work on: the pile that entered earliest among those still
// inside (not the nearest).
//
// After each frame step currentInteractable is the first pile of the list, or none when it is
// empty, and no entry is a destroyed pile. Dead piles never join; a pile that dies inside stays
// (and stays the target) until it leaves the volume or is destroyed, so the worker waits idle by
// a broken pile until it has sunk away.
//
// Scene data: a trigger collider on the same object, moving with the worker (a child of it), on
// an object that is not tagged "Player" (pickups would take it for the worker).
#include <vector>

#include "engine/core/Core.h"
#include "game/shell/SingleInstance.h"

class Interactable;

class InteractableDetection : public Component {
public:
    static inline SingleInstance<InteractableDetection> instance;

    Ref<Interactable> currentInteractable;  // the pile to work on, or none

    int interactableCount() const { return static_cast<int>(interactables.size()); }  // piles in the list

    void Awake() override;   // registers the instance; reserves the list
    void Update() override;  // drops destroyed piles, names the first
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    std::vector<Ref<Interactable>> interactables;  // piles inside, in the order they entered

    static Interactable* FindInteractable(const Collider& other);
    int IndexOf(const Interactable& interactable) const;
};
