#include "game/tracks/CarMovement.h"

#include <cmath>

#include "engine/view/View.h"
#include "game/garage/CarData.h"

void CarMovement::Start() {
    if (dolly) path = dolly->path;
    data = gameObject().GetComponent<CarData>();
    FLWheelTarget = &scene().CreateObject("FLTarget", &gameObject());
    FRWheelTarget = &scene().CreateObject("FRTarget", &gameObject());
    if (data && data->wheel_FL) FLWheelParent = MakePivot("FLParent", *data->wheel_FL);
    if (data && data->wheel_FR) FRWheelParent = MakePivot("FRParent", *data->wheel_FR);
}

GameObject* CarMovement::MakePivot(const char* name, GameObject& wheel) {
    Transform* wheelParent = wheel.transform().parent();
    GameObject& pivot = scene().CreateObject(name, wheelParent != nullptr ? &wheelParent->gameObject() : nullptr);
    pivot.transform().SetPositionAndRotation(wheel.transform().position(), wheel.transform().rotation());
    wheel.transform().SetParent(&pivot.transform(), true);
    return &pivot;
}

void CarMovement::Update() {
    if (!dolly || !path || !FLWheelTarget || !FRWheelTarget) return;
    // The cart has just worked out its native position on this path: it is read back, not
    // converted again.
    const float cartNative = dolly->positionUnits == PathUnits::Native ? dolly->position
                             : dolly->path.Get() == path.Get()         ? dolly->NativePosition()
                                                                       : path->ToNative(dolly->position);
    // NOTE: native positions added as plain numbers: the look-ahead is the native position of a
    // point 1.5 units from the path's start, so it is 1.5 units only where waypoints are even.
    // It only changes when the path is measured again.
    const std::uint64_t measure = path->measureCount();
    if (lookAheadPath_ != path.Get() || lookAheadMeasure_ != measure) {
        lookAheadPath_ = path.Get();
        lookAheadMeasure_ = measure;
        lookAheadNative_ = path->ToNative(LookAheadDistance);
    }
    const float p = cartNative + lookAheadNative_;

    Transform& fl = FLWheelTarget->transform();
    Transform& fr = FRWheelTarget->transform();
    const glm::vec3 ahead = path->PositionAt(p, PathUnits::Native);
    // Two targets under the same parent get the same local position from the same point, and
    // read the same world position back: worked out once.
    const bool twins = &fl != &fr && fl.parent() == fr.parent();
    fl.SetPosition(ahead);
    if (twins) {
        fr.SetLocalPosition(fl.localPosition());
    } else {
        fr.SetPosition(ahead);
    }
    // NOTE: a native position measured against a length in distance units, as numbers; past
    // it the targets keep the rotation they had (both always share one).
    if (p < path->length()) {
        const glm::quat facing = path->OrientationAt(p, PathUnits::Native);
        fl.SetRotation(facing);
        fr.SetRotation(facing);
    }
    const glm::vec3 forward = fl.forward();
    const glm::vec3 flAt = fl.position();
    if (FLWheelParent) {
        const glm::vec3 offset = FLWheelParent->transform().localPosition();
        fl.SetPosition(flAt + fl.right() * offset.x + forward * offset.z);
    }
    if (FRWheelParent) {
        const glm::vec3 offset = FRWheelParent->transform().localPosition();
        fr.SetPosition((twins ? flAt : fr.position()) + fr.right() * offset.x + forward * offset.z);
    }
    if (FLWheelParent) RotateFrontWheel(*FLWheelParent, *FLWheelTarget);
    if (FRWheelParent) RotateFrontWheel(*FRWheelParent, *FRWheelTarget);
    RotateWheels();
}

void CarMovement::RotateFrontWheel(GameObject& wheel, const GameObject& target) {
    const glm::vec3 to = target.transform().position() - wheel.transform().position();
    // Straight above or below: no heading to take, keep the last one.
    if (to.x * to.x + to.z * to.z < 1e-12f) return;
    // A positive turn about +y takes +z towards +x.
    const float yaw = std::atan2(to.x, to.z);
    wheel.transform().SetRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void CarMovement::RotateWheels() {
    if (!dolly || !data) return;
    const float angle = dolly->speed * 360.0f * scene().time().deltaTime();
    if (angle == 0.0f) return;
    // One turn about the axle for all four, made once.
    const glm::quat turn = EulerToQuat({angle, 0.0f, 0.0f});
    const Ref<GameObject>* wheels[] = {&data->wheel_RL, &data->wheel_RR, &data->wheel_FL, &data->wheel_FR};
    for (const Ref<GameObject>* wheel : wheels) {
        if (*wheel) (*wheel)->transform().Rotate(turn);
    }
}
