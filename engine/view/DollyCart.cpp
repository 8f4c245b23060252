#include "engine/view/View.h"

void DollyCart::Update() {
    const Path* ridden = path.Get();
    if (ridden == nullptr) return;
    position = ridden->Normalize(position + speed * scene().time().deltaTime(), positionUnits);
    // Convert once: the pose is read twice and a distance lookup is the costly part.
    const float native = positionUnits == PathUnits::Native ? position : ridden->ToNative(position);
    transform().SetPositionAndRotation(ridden->PositionAt(native, PathUnits::Native),
                                       ridden->OrientationAt(native, PathUnits::Native));
}
