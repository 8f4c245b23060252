#pragma once
// WorkerPose — moves the worker's joints to match what its Animator plays: a breath when idle,
// strides when running, and the hammer swing when working, whose blow lands at the moment the
// working clip strikes (tuning::WorkImpactSeconds). A change of state fades over a few frames.
//
// The Animator keeps the time; this turns the pieces, late in the frame (after the animators
// have moved on), so the picture and the blows agree.
#include "engine/core/Core.h"

class Animator;

class WorkerPose : public Component {
public:
    static constexpr float FadeSeconds = 0.12f;

    Ref<Animator> animator;
    Ref<GameObject> body;   // the whole figure: rises and falls
    Ref<GameObject> torso;  // leans
    Ref<GameObject> head;
    Ref<GameObject> leftArm;
    Ref<GameObject> rightArm;  // the hammer arm
    Ref<GameObject> leftLeg;
    Ref<GameObject> rightLeg;

    void LateUpdate() override;

    // Joint angles in degrees about each joint's x axis (negative swings a limb forward), and
    // the figure's rise in world units.
    struct Pose {
        float lift = 0.0f;
        float lean = 0.0f;
        float nod = 0.0f;
        float leftArm = 0.0f;
        float rightArm = 0.0f;
        float leftLeg = 0.0f;
        float rightLeg = 0.0f;
        float armSpread = 6.0f;  // arms held a little away from the body
    };
    static Pose IdlePose(float phase);
    static Pose RunPose(float phase);
    static Pose WorkPose(float phase);

private:
    void Apply(const Pose& pose);
    int lastState_ = -2;
    float fadeSeconds_ = FadeSeconds;
    Pose shown_;
    Pose fadeFrom_;
};
