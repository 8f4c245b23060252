#pragma once
// The inside of one tween: what it moves, its clock and its callbacks. Private to engine_tween.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace detail {

enum class TweenKind : std::uint8_t {
    Position,  // world position
    LocalPosition,
    PositionAxis,  // one axis (axis) of the world position
    LocalPositionAxis,
    Rotation,  // world rotation, mode
    LocalRotation,
    AroundLocalAxis,  // localRotation = start * angleAxis(angle * e, axis)
    Scale,            // local scale
    FloatValue,
    IntValue,
    Jump,  // world position plus hops
};

enum class TweenState : std::uint8_t {
    Free,     // on the free list
    Running,  // made, waiting on its delay or moving
    Ended,    // done; its slot goes back to the free list at the end of the tween step
};

// NOTE: laid out by use. A step of a running tween reads the first 128 bytes (two cache lines):
// the flags, the clock, its target, from / to, and a value tween's setter; the rest is read when
// it begins or ends, by rotations and jumps, or never.
struct alignas(64) TweenSlot {
    std::uint32_t generation = 1;  // moves on each time the slot is freed
    TweenState state = TweenState::Free;
    TweenKind kind = TweenKind::Position;
    Ease ease = Ease::Default;
    LoopType loopType = LoopType::Restart;
    bool hasTarget = false;
    bool started = false;      // the delay has passed, start values captured
    bool backward = false;     // a yoyo's backward leg
    bool hasOnUpdate = false;  // onUpdate is set (read every step; the callback is not)

    // Clock. Times add up in double so that 60 steps of 1/60 s land within 1e-6 s of 1 s.
    float delaySeconds = 0.0f;
    float durationSeconds = 0.0f;
    double delayElapsed = 0.0;
    double loopElapsed = 0.0;
    int loops = 1;      // < 0: for ever
    int loopsDone = 0;  // counted only when loops > 0

    // What it belongs to. target: what KillAll matches. owner: the object whose destruction
    // ends it (the object of a transform tween; the target, or a target component's object).
    Ref<Object> target;
    Ref<GameObject> owner;

    // Values. Vector kinds use from / to (single-axis and value kinds use .x); rotations by
    // quaternion use fromRotation / toRotation; FullTurns uses from / to as Euler angles.
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};

    InlineFunction<void(float)> setFloat;

    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // AroundLocalAxis: unit axis
    float angleDegrees = 0.0f;         // AroundLocalAxis
    float jumpHeight = 0.0f;
    int hopCount = 0;
    int axisIndex = 0;  // PositionAxis / LocalPositionAxis: 0 x, 1 y, 2 z
    RotateMode rotateMode = RotateMode::Shortest;

    InlineFunction<void(int)> setInt;
    InlineFunction<float()> getFloat;
    InlineFunction<int()> getInt;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
};

// Is the tween's target (if any) still there and not destroyed?
bool TargetAlive(const TweenSlot& tween);
// Reads the start values from the target (when the tween begins).
void CaptureStart(TweenSlot& tween);
// Sets the value at legFraction in [0, 1] of the current loop (a yoyo's backward leg mirrored).
void ApplyLeg(TweenSlot& tween, float legFraction);
// Incremental loops: moves start and end on by one loop's change.
void ShiftLoop(TweenSlot& tween);

}  // namespace detail
