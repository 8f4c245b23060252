#include <cstring>

#include "engine/view/View.h"

void DollyCart::Update() {
    const Path* ridden = path.Get();
    if (ridden == nullptr) return;
    position = ridden->Normalize(position + speed * scene().time().deltaTime(), positionUnits);
    // Convert once: the pose is read twice and a distance lookup is the costly part.
    const float native = positionUnits == PathUnits::Native ? position : ridden->ToNative(position);
    keptPath_ = ridden;
    keptPosition_ = position;
    keptUnits_ = positionUnits;
    keptMeasure_ = ridden->measureCount();
    keptNative_ = native;
    transform().SetPositionAndRotation(ridden->PositionAt(native, PathUnits::Native),
                                       ridden->OrientationAt(native, PathUnits::Native));
}

float DollyCart::NativePosition() const {
    const Path* ridden = path.Get();
    if (ridden == nullptr) return 0.0f;
    if (positionUnits == PathUnits::Native) return position;
    // The same bits of the same position on the same curve convert to the same native position.
    if (ridden == keptPath_ && keptUnits_ == positionUnits && std::memcmp(&keptPosition_, &position, sizeof(float)) == 0 &&
        keptMeasure_ == ridden->measureCount()) {
        return keptNative_;
    }
    return ridden->ToNative(position);
}
