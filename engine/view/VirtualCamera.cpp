#include "engine/view/View.h"

namespace {

// Below this the view sits on the point it looks at and has no direction to face.
constexpr float MinLookDistance = 1e-4f;

}  // namespace

void VirtualCamera::Awake() { scene().Service<ViewSystem>().Register(*this); }

void VirtualCamera::OnEnable() {
    // Ties in priority go to the camera switched on last.
    activationOrder_ = scene().Service<ViewSystem>().NextActivationOrder();
}

CameraPose VirtualCamera::pose() const {
    const Transform& own = transform();
    CameraPose result{own.position(), own.rotation()};
    const GameObject* followed = follow.Get();
    if (followed != nullptr) result.position = followed->transform().position() + followOffset;

    const GameObject* faced = lookAt.Get();
    if (faced == nullptr) faced = followed;
    if (faced != nullptr) {
        const glm::vec3 toTarget = faced->transform().position() - result.position;
        if (glm::length(toTarget) > MinLookDistance) result.rotation = LookRotation(toTarget);
    }
    return result;
}
