#include "game/player/InteractableDetection.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "game/scrapyard/Interactable.h"

namespace {

bool IsGone(const Ref<Interactable>& entry) {
    const Interactable* interactable = entry.Get();
    return interactable == nullptr || interactable->gameObject().isDestroyed();
}

}  // namespace

void InteractableDetection::Awake() {
    instance = this;
    interactables.reserve(16);
}

void InteractableDetection::Update() {
    interactables.erase(std::remove_if(interactables.begin(), interactables.end(), IsGone), interactables.end());
    currentInteractable = interactables.empty() ? nullptr : interactables.front().Get();
}

Interactable* InteractableDetection::FindInteractable(const Collider& other) {
    // The pile is the collider's own object or the body it belongs to. NOTE: not a search up
    // the parents: a pile's loose pieces are its children, and one of them leaving the volume
    // must not drop the pile.
    if (Interactable* own = other.gameObject().GetComponent<Interactable>()) return own;
    const Rigidbody* body = other.attachedRigidbody();
    return body != nullptr ? body->gameObject().GetComponent<Interactable>() : nullptr;
}

int InteractableDetection::IndexOf(const Interactable& interactable) const {
    for (std::size_t i = 0; i < interactables.size(); ++i) {
        if (interactables[i] == &interactable) return static_cast<int>(i);
    }
    return -1;
}

void InteractableDetection::OnTriggerEnter(Collider& other) {
    Interactable* interactable = FindInteractable(other);
    if (interactable == nullptr || interactable->isDead || interactable->gameObject().isDestroyed()) return;
    if (IndexOf(*interactable) < 0) interactables.emplace_back(interactable);
}

void InteractableDetection::OnTriggerExit(Collider& other) {
    const Interactable* interactable = FindInteractable(other);
    if (interactable == nullptr) return;
    const int index = IndexOf(*interactable);
    if (index >= 0) interactables.erase(interactables.begin() + index);
}
