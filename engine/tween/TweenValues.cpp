// What each kind of tween reads when it begins and writes as it goes.
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/detail/TweenSlot.h"

namespace detail {

namespace {

// Exact at both ends (a * 0 + b * 1 == b), which "lands exactly on the end value" needs.
float Lerp(float a, float b, float e) { return a * (1.0f - e) + b * e; }
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float e) { return a * (1.0f - e) + b * e; }

// The ends return their inputs untouched, because glm::slerp may negate one quaternion to take the
// short way, and its arithmetic can round.
glm::quat Slerp(glm::quat a, glm::quat b, float e) {
    if (e == 0.0f) return a;
    if (e == 1.0f) return b;
    return glm::slerp(a, b, e);  // takes the short way round
}

// The axis must be of unit length, since glm::angleAxis does not normalize it.
glm::quat AroundAxis(glm::vec3 axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }

// Dereferences the owner unchecked, so the kinds that move a transform need a live owner before
// CaptureStart or ApplyLeg is called.
Transform& TransformOf(const TweenSlot& tween) { return tween.owner.Get()->transform(); }

}  // namespace

// A tween without a target counts as alive, so nothing here ends it.
bool TargetAlive(const TweenSlot& tween) {
    if (!tween.hasTarget) return true;
    if (tween.target.Get() == nullptr) return false;
    // Destroy() takes effect at the end of the frame; the tween already treats it as gone.
    if (const GameObject* owner = tween.owner.Get()) return !owner->isDestroyed();
    // The target resolves but no owner does, so the target alone decides.
    return true;
}

// Must run before ApplyLeg and ShiftLoop, which work from the values stored here. The end value in
// to has to be set already, as the Shortest rotations convert it here.
void CaptureStart(TweenSlot& tween) {
    switch (tween.kind) {
        case TweenKind::Position:
        case TweenKind::Jump: tween.from = TransformOf(tween).position(); break;
        case TweenKind::LocalPosition: tween.from = TransformOf(tween).localPosition(); break;
        // The single value goes in x whichever axis it came from: with axisIndex 1 and position
        // (3, 5, 7), from.x becomes 5.
        case TweenKind::PositionAxis: tween.from.x = TransformOf(tween).position()[tween.axisIndex]; break;
        case TweenKind::LocalPositionAxis: tween.from.x = TransformOf(tween).localPosition()[tween.axisIndex]; break;
        case TweenKind::Rotation:
        case TweenKind::LocalRotation: {
            const Transform& t = TransformOf(tween);
            const bool world = tween.kind == TweenKind::Rotation;
            // Euler angles keep whole turns. As quaternions, 0 and 720 degrees are the same
            // orientation, so a Slerp between them would not turn at all.
            if (tween.rotateMode == RotateMode::FullTurns) {
                tween.from = world ? t.eulerAngles() : t.localEulerAngles();
            } else {
                tween.fromRotation = world ? t.rotation() : t.localRotation();
                tween.toRotation = EulerToQuat(tween.to);
            }
            break;
        }
        case TweenKind::AroundLocalAxis: tween.fromRotation = TransformOf(tween).localRotation(); break;
        case TweenKind::Scale: tween.from = TransformOf(tween).localScale(); break;
        // Without a getter the value starts from 0.
        case TweenKind::FloatValue: tween.from.x = tween.getFloat ? tween.getFloat() : 0.0f; break;
        case TweenKind::IntValue: tween.from.x = tween.getInt ? static_cast<float>(tween.getInt()) : 0.0f; break;
    }
}

// Works from the stored start and end, not from the last value written, so repeated or skipped
// steps add no drift.
void ApplyLeg(TweenSlot& tween, float legFraction) {
    // A yoyo's backward leg is the forward one played backwards in time, ease and all.
    const float s = tween.backward ? 1.0f - legFraction : legFraction;
    const float e = Evaluate(tween.ease, s);
    switch (tween.kind) {
        case TweenKind::Position: TransformOf(tween).SetPosition(Lerp(tween.from, tween.to, e)); break;
        case TweenKind::LocalPosition: TransformOf(tween).SetLocalPosition(Lerp(tween.from, tween.to, e)); break;
        case TweenKind::PositionAxis: {
            Transform& t = TransformOf(tween);
            // Reads the current position so that the other two axes keep whatever else has moved
            // them since the last step.
            glm::vec3 p = t.position();
            p[tween.axisIndex] = Lerp(tween.from.x, tween.to.x, e);
            t.SetPosition(p);
            break;
        }
        case TweenKind::LocalPositionAxis: {
            Transform& t = TransformOf(tween);
            glm::vec3 p = t.localPosition();
            p[tween.axisIndex] = Lerp(tween.from.x, tween.to.x, e);
            t.SetLocalPosition(p);
            break;
        }
        case TweenKind::Rotation:
        case TweenKind::LocalRotation: {
            const glm::quat q = tween.rotateMode == RotateMode::FullTurns
                                    ? EulerToQuat(Lerp(tween.from, tween.to, e))
                                    : Slerp(tween.fromRotation, tween.toRotation, e);
            if (tween.kind == TweenKind::Rotation) {
                TransformOf(tween).SetRotation(q);
            } else {
                TransformOf(tween).SetLocalRotation(q);
            }
            break;
        }
        // The angle is scaled before the quaternion is made, so turns past 180 degrees survive:
        // 720 at e = 0.5 gives one full turn.
        case TweenKind::AroundLocalAxis:
            // Right-multiplied: about the object's own axis, whatever its parent does.
            TransformOf(tween).SetLocalRotation(tween.fromRotation * AroundAxis(tween.axis, tween.angleDegrees * e));
            break;
        case TweenKind::Scale: TransformOf(tween).SetLocalScale(Lerp(tween.from, tween.to, e)); break;
        case TweenKind::FloatValue:
            if (tween.setFloat) tween.setFloat(Lerp(tween.from.x, tween.to.x, e));
            break;
        case TweenKind::IntValue:
            // Rounds to the nearest integer, halves away from zero; the cast alone would cut 2.6
            // to 2.
            if (tween.setInt) tween.setInt(static_cast<int>(std::lround(Lerp(tween.from.x, tween.to.x, e))));
            break;
        case TweenKind::Jump: {
            glm::vec3 p = Lerp(tween.from, tween.to, e);
            // Hops follow s, not e, so the ease shapes the travel but not the arcs. With two hops,
            // s = 0.25 gives u = 0.5 and the full jumpHeight; s = 0.5 gives u = 0, back on the
            // line.
            if (tween.hopCount > 0 && s > 0.0f && s < 1.0f) {
                // Each hop takes an equal share of the time: height 4h·u·(1 − u) over u in [0, 1).
                const float hops = s * static_cast<float>(tween.hopCount);
                const float u = hops - std::floor(hops);
                p.y += 4.0f * tween.jumpHeight * u * (1.0f - u);
            }
            TransformOf(tween).SetPosition(p);
            break;
        }
    }
}

// Changes only the stored values; the object moves at the next ApplyLeg.
void ShiftLoop(TweenSlot& tween) {
    switch (tween.kind) {
        case TweenKind::Rotation:
        case TweenKind::LocalRotation:
            if (tween.rotateMode == RotateMode::Shortest) {
                // The turn that takes the start to the end when multiplied on the left, so 0 to 90
                // degrees about an axis becomes 90 to 180. It must be taken before fromRotation is
                // overwritten.
                const glm::quat change = tween.toRotation * glm::inverse(tween.fromRotation);
                tween.fromRotation = tween.toRotation;
                // Normalized so that rounding does not build up over many loops.
                tween.toRotation = glm::normalize(change * tween.toRotation);
                return;
            }
            break;  // FullTurns: Euler angles, as the vector kinds
        case TweenKind::AroundLocalAxis:
            // Only the start moves on; the angle stays the same for each loop.
            tween.fromRotation = glm::normalize(tween.fromRotation * AroundAxis(tween.axis, tween.angleDegrees));
            return;
        default: break;
    }
    // Taken before from is overwritten: 2 to 5 gives a change of 3, and the next loop runs 5 to 8.
    const glm::vec3 change = tween.to - tween.from;
    tween.from = tween.to;
    tween.to += change;
}

}  // namespace detail
