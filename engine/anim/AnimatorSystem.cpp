#include <algorithm>
#include <cassert>

#include "engine/anim/Animator.h"

AnimatorSystem::AnimatorSystem(Scene& scene) : scene_(&scene) { animators_.reserve(64); }

void AnimatorSystem::Register(Animator& animator) {
    assert(std::find(animators_.begin(), animators_.end(), &animator) == animators_.end());
    // Room for every animator ever enabled, so a pooled crowd switched on and off grows nothing.
    if (!animator.counted_.value) {
        animator.counted_.value = true;
        ++everRegistered_;
        if (animators_.capacity() < everRegistered_) animators_.reserve(std::max(everRegistered_, 2 * animators_.capacity()));
    }
    animators_.push_back(&animator);
    ++count_;
}

void AnimatorSystem::Unregister(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    --count_;
    // NOTE: during a step the list is being walked (an event switched this animator off): leave
    // a hole and close it once the walk is over, so no animator is skipped or advanced twice.
    if (stepping_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimatorSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Animators) return;
    const float deltaSeconds = scene_->time().deltaTime();
    stepping_ = true;
    // Only those enabled when the step began; one enabled by an event waits for the next frame.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = animators_[i];
        if (animator == nullptr || animator->gameObject().isDestroyed()) continue;
        animator->Advance(deltaSeconds);
    }
    stepping_ = false;
    if (holes_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        holes_ = false;
    }
}
