/*
 * Picks one virtual camera and carries its pose to the main camera, at once or over a blend. Step
 * compares the new pick with live_; a change starts a blend from the main camera's present
 * transform, and later steps advance the clock and mix toward the target's current pose. SnapNow
 * makes the same pick but drops the blend, and since it stores live_, the next Step starts none
 * unless the pick changes again.
 */
#include <algorithm>

#include "engine/view/View.h"

namespace {

// NOTE: a blend clock summed from float frame steps can land a hair short of its length;
// this much slack ends it on the frame the author meant.
constexpr double BlendEndToleranceSeconds = 1e-5;

float Ease(BlendCurve curve, float t) {
    switch (curve) {
        case BlendCurve::Cut: return 1.0f;
        case BlendCurve::Linear: return t;
        case BlendCurve::EaseInOut: return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

void Place(Camera& camera, const CameraPose& pose) {
    camera.transform().SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace

VirtualCamera* CameraBrain::activeCamera() const { return live_.Get(); }

float CameraBrain::blendProgress() const {
    if (!blending_ || blendSeconds <= 0.0f) return 1.0f;
    // The cap matters when blendSeconds is shortened mid-blend, which can leave the elapsed time
    // beyond it until the next Step.
    return static_cast<float>(std::min(blendElapsedSeconds_ / blendSeconds, 1.0));
}

VirtualCamera* CameraBrain::PickLive() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : view_->virtualCameras_) {
        VirtualCamera* candidate = ref.Get();
        if (candidate == nullptr || !candidate->isActiveAndEnabled()) continue;
        if (best == nullptr || candidate->priority > best->priority ||
            (candidate->priority == best->priority && candidate->activationOrder() > best->activationOrder())) {
            best = candidate;
        }
    }
    return best;
}

void CameraBrain::SnapNow() {
    VirtualCamera* live = PickLive();
    // Recorded even without a main camera, so one that appears later is placed directly on this
    // view.
    live_ = live;
    blending_ = false;
    Camera* camera = view_->mainCamera();
    if (camera == nullptr || live == nullptr) return;
    Place(*camera, live->pose());
    hasShownView_ = true;
}

void CameraBrain::Step(float deltaSeconds) {
    Camera* camera = view_->mainCamera();
    if (camera == nullptr) return;
    VirtualCamera* live = PickLive();

    if (live != live_.Get()) {
        live_ = live;
        const bool cut = !hasShownView_ || blendCurve == BlendCurve::Cut || blendSeconds <= 0.0f;
        // Losing the last live camera also stops a running blend, leaving the main camera partway.
        blending_ = live != nullptr && !cut;
        if (blending_) {
            const Transform& placed = camera->transform();
            blendFrom_ = {placed.position(), placed.rotation()};
            // The change happened within this frame, so the frame's own step counts (below).
            blendElapsedSeconds_ = 0.0;
        }
    }
    if (live == nullptr) return;  // nothing live: the camera keeps its own transform
    hasShownView_ = true;

    const CameraPose target = live->pose();
    if (!blending_) {
        Place(*camera, target);
        return;
    }
    blendElapsedSeconds_ += deltaSeconds;
    if (blendElapsedSeconds_ >= static_cast<double>(blendSeconds) - BlendEndToleranceSeconds) {
        blending_ = false;
        Place(*camera, target);
        return;
    }
    // With EaseInOut, 0.5 s into a 2 s blend gives t = 0.25 and w = 0.0625 * 2.5 = 0.15625.
    const float w = Ease(blendCurve, static_cast<float>(blendElapsedSeconds_ / blendSeconds));
    Place(*camera, {glm::mix(blendFrom_.position, target.position, w), glm::slerp(blendFrom_.rotation, target.rotation, w)});
}
