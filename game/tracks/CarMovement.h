#pragma once
// CarMovement — the driving look of a parked car on a cart: the front wheels steer towards a
// point a little ahead on the path and all four wheels spin with the cart's speed. The car's
// own place and heading come from the cart it is a child of; this moves only wheels.
//
//   CarMovement& drive = car.AddComponent<CarMovement>();   // the track, at parking
//   drive.dolly = cart;                                      // before its start
//
// At start it puts a steering pivot ("FLParent", "FRParent") above each front wheel, in the
// wheel's place, and makes two steering targets ("FLTarget", "FRTarget") under the car; all four
// live and go with the car. Spin: speed x 360 degrees per second about each wheel's own x axis
// (speed in the cart's units), so a cart at speed 1 turns the wheels once a second.
#include <cstdint>

#include "engine/core/Core.h"

class CarData;
class DollyCart;
class Path;

class CarMovement : public Component {
public:
    static constexpr float LookAheadDistance = 1.5f;  // distance units ahead of the cart

    Ref<Path> path;        // the cart's path, taken at start
    Ref<DollyCart> dolly;  // the cart that carries the car; set by the track

    // Turns wheel about world up only, to face target (no pitch, no roll).
    void RotateFrontWheel(GameObject& wheel, const GameObject& target);
    // Spins the four wheels by this frame's share of the cart's speed.
    void RotateWheels();

    void Start() override;
    void Update() override;

private:
    GameObject* MakePivot(const char* name, GameObject& wheel);

    Ref<GameObject> FLWheelTarget;
    Ref<GameObject> FRWheelTarget;
    Ref<GameObject> FLWheelParent;
    Ref<GameObject> FRWheelParent;
    Ref<CarData> data;
    // The look-ahead's native position, for this path as measured this many times.
    const Path* lookAheadPath_ = nullptr;
    std::uint64_t lookAheadMeasure_ = 0;
    float lookAheadNative_ = 0.0f;
};
