/*
 * Turns the Animator's current state and phase into joint angles and writes them to the figure's
 * transforms. LateUpdate picks one of three pose functions, which depend on phase alone, mixes the
 * result with the pose shown when the state last changed, and hands it to Apply. The mixed pose
 * stays in shown_, so the next change of state can start from it.
 */
#include "game/content/WorkerPose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "game/content/Tuning.h"

namespace {

constexpr float Tau = 6.2831853f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
float EaseIn(float t) { return t * t; }
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// The result is filled by position, so the order must follow Pose's fields; a field left out would
// take its default instead of being blended.
WorkerPose::Pose Mix(const WorkerPose::Pose& a, const WorkerPose::Pose& b, float t) {
    return {Lerp(a.lift, b.lift, t), Lerp(a.lean, b.lean, t), Lerp(a.nod, b.nod, t),
            Lerp(a.leftArm, b.leftArm, t), Lerp(a.rightArm, b.rightArm, t), Lerp(a.leftLeg, b.leftLeg, t),
            Lerp(a.rightLeg, b.rightLeg, t), Lerp(a.armSpread, b.armSpread, t)};
}

// Replaces the joint's whole local rotation, with yaw 0; an unset joint is skipped.
void Turn(const Ref<GameObject>& joint, float pitch, float roll = 0.0f) {
    if (GameObject* j = joint.Get()) j->transform().SetLocalEulerAngles({pitch, 0.0f, roll});
}

}  // namespace

WorkerPose::Pose WorkerPose::IdlePose(float phase) {
    const float breath = std::sin(Tau * phase);
    Pose pose;
    pose.lift = 0.015f * breath;
    pose.nod = 2.0f * breath;
    pose.leftArm = 3.0f * breath;
    pose.rightArm = -8.0f + 3.0f * breath;
    return pose;
}

WorkerPose::Pose WorkerPose::RunPose(float phase) {
    const float stride = std::sin(Tau * phase);
    Pose pose;
    // Highest as the legs pass each other and lowest at full stride, so the body bobs twice per
    // cycle.
    pose.lift = 0.07f * std::abs(std::cos(Tau * phase));
    pose.lean = 9.0f;
    pose.nod = -4.0f;
    pose.leftLeg = 38.0f * stride;
    pose.rightLeg = -38.0f * stride;
    // Each arm opposes the leg on its own side: at phase 0.25 the left leg is at 38 and the left
    // arm at -34, the right leg at -38 and the right arm at 18.
    pose.leftArm = -34.0f * stride;
    pose.rightArm = 28.0f * stride - 10.0f;
    pose.armSpread = 10.0f;
    return pose;
}

// Each stretch of the swing starts on the values where the one before ended, and phase 1 matches
// phase 0 (arm -40, lean 4, nod 0), so repeated swings join without a jump.
WorkerPose::Pose WorkerPose::WorkPose(float phase) {
    // Wind up over the head, strike down in front to land exactly on the clip's blow, recover.
    constexpr float Impact = tuning::WorkImpactSeconds / tuning::WorkClipSeconds;
    constexpr float WindUpEnd = Impact - 0.15f;
    constexpr float Raised = -172.0f;
    constexpr float Struck = -72.0f;
    constexpr float Rest = -40.0f;
    Pose pose;
    pose.leftArm = -28.0f;
    pose.leftLeg = -14.0f;
    pose.rightLeg = 12.0f;
    if (phase < WindUpEnd) {
        const float t = EaseOut(phase / WindUpEnd);
        pose.rightArm = Lerp(Rest, Raised, t);
        pose.lean = Lerp(4.0f, -7.0f, t);
        pose.nod = Lerp(0.0f, -8.0f, t);
    } else if (phase < Impact) {
        // Squaring makes the arm fastest at the blow: halfway through the strike t is 0.25 and the
        // arm has only come from -172 to -147.
        const float t = EaseIn((phase - WindUpEnd) / (Impact - WindUpEnd));
        pose.rightArm = Lerp(Raised, Struck, t);
        pose.lean = Lerp(-7.0f, 15.0f, t);
        pose.nod = Lerp(-8.0f, 8.0f, t);
        pose.lift = -0.04f * t;
    } else {
        const float t = Smooth((phase - Impact) / (1.0f - Impact));
        pose.rightArm = Lerp(Struck, Rest, t);
        pose.lean = Lerp(15.0f, 4.0f, t);
        pose.nod = Lerp(8.0f, 0.0f, t);
        pose.lift = Lerp(-0.04f, 0.0f, t);
    }
    return pose;
}

void WorkerPose::LateUpdate() {
    const Animator* anim = animator.Get();
    if (anim == nullptr || anim->currentStateIndex() < 0) return;
    const int state = anim->currentStateIndex();
    const float phase = anim->normalizedTime();
    const std::string_view name = anim->currentState();
    const Pose target = name == "Run" ? RunPose(phase) : name == "Work" ? WorkPose(phase)
                                                                        : IdlePose(phase);

    if (state != lastState_) {
        // From wherever the figure is now, even in the middle of another fade.
        fadeFrom_ = shown_;
        // -2 means no state has been shown yet: the fade counts as finished, so the first pose
        // appears at once instead of easing out of the default one.
        fadeSeconds_ = lastState_ == -2 ? FadeSeconds : 0.0f;
        lastState_ = state;
    }
    fadeSeconds_ = std::min(FadeSeconds, fadeSeconds_ + scene().time().deltaTime());
    // At a quarter of the fade the target weighs about 0.16; once the time is capped at
    // FadeSeconds the weight stays 1 and the target is followed directly.
    shown_ = Mix(fadeFrom_, target, Smooth(fadeSeconds_ / FadeSeconds));
    Apply(shown_);
}

void WorkerPose::Apply(const Pose& pose) {
    if (GameObject* b = body.Get()) b->transform().SetLocalPosition({0.0f, pose.lift, 0.0f});
    Turn(torso, pose.lean);
    Turn(head, pose.nod);
    Turn(leftArm, pose.leftArm, -pose.armSpread);
    Turn(rightArm, pose.rightArm, pose.armSpread);
    Turn(leftLeg, pose.leftLeg);
    Turn(rightLeg, pose.rightLeg);
}
