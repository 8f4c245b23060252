// The ease curves (the usual families, in their common closed forms) and the game-wide default.
#include <cassert>
#include <cmath>

#include "engine/tween/Tween.h"

namespace {

// NOTE: process-wide on purpose (see TweenEngine::SetDefaultEase): the game sets it once at boot.
Ease defaultEase = Ease::OutQuad;

constexpr float Pi = 3.14159265358979f;
constexpr float Back = 1.70158f;  // Back's overshoot (about 10 %)
constexpr float BackInOut = Back * 1.525f;
// Radians per unit of 10t, so one ring lasts 0.3 of the tween; ElasticInOut multiplies 20t, which
// gives 0.225.
constexpr float Elastic = 2.0f * Pi / 3.0f;
constexpr float ElasticInOut = 2.0f * Pi / 4.5f;

float Power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// In, Out and InOut of t^n.
float InPower(float t, int n) { return Power(t, n); }
// The In curve turned about its middle: t = 0.25 with n = 2 gives 1 - 0.75² = 0.4375.
float OutPower(float t, int n) { return 1.0f - Power(1.0f - t, n); }
// Both halves meet at 0.5: for n = 3 the first reaches 4 * 0.125, the second starts at 1 - 1/2.
float InOutPower(float t, int n) {
    return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four parabolas of equal curvature. n is d squared, so the first arc hits 1 at t = 1/d; the later
// ones are centred by shifting t and dip to 0.75, 0.9375 and 0.984375. For t = 0.5 the second arc
// applies: t becomes about -0.045 and the result is 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Expects t strictly between 0 and 1, which Evaluate ensures: the square roots below need that
// range, and some formulas miss the exact ends.
float Curve(Ease ease, float t) {
    switch (ease) {
        // Recurses once at most, because SetDefaultEase never stores Ease::Default.
        case Ease::Default: return Curve(defaultEase, t);
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * Pi / 2.0f);
        case Ease::OutSine: return std::sin(t * Pi / 2.0f);
        case Ease::InOutSine: return -(std::cos(Pi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return InPower(t, 2);
        case Ease::OutQuad: return OutPower(t, 2);
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return InPower(t, 3);
        case Ease::OutCubic: return OutPower(t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return InPower(t, 4);
        case Ease::OutQuart: return OutPower(t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return InPower(t, 5);
        case Ease::OutQuint: return OutPower(t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        // Would give 2^-10, not 0, at t = 0; Evaluate's pinned start hides that step.
        case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;
        case Ease::InBack: return (Back + 1.0f) * t * t * t - Back * t * t;
        case Ease::OutBack: {
            // Measured back from the end, so u runs from -1 to 0.
            const float u = t - 1.0f;
            return 1.0f + (Back + 1.0f) * u * u * u + Back * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            return t < 0.5f ? (u * u * ((BackInOut + 1.0f) * u - BackInOut)) / 2.0f
                            : ((u - 2.0f) * (u - 2.0f) * ((BackInOut + 1.0f) * (u - 2.0f) + BackInOut) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * Elastic);
        case Ease::OutElastic: return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * Elastic) + 1.0f;
        case Ease::InOutElastic: {
            const float s = std::sin((20.0f * t - 11.125f) * ElasticInOut);
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) / 2.0f
                            : (std::exp2(-20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        // Each half is a whole bounce at half size: t = 0.25 gives (1 - OutBounce(0.5)) / 2, about
        // 0.117.
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enumerators, which then plays as linear.
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are pinned here rather than trusted to each formula (Back's 2.70158 - 1.70158 is
    // not exactly 1 in float), so every tween lands exactly on its end value. NaN reads as 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(ease, t);
}

void TweenEngine::SetDefaultEase(Ease ease) {
    // With NDEBUG the assert vanishes, and the test below still keeps the previous default,
    // without which Curve would recurse for ever.
    assert(ease != Ease::Default && "the default ease must be a curve");
    if (ease == Ease::Default) return;
    defaultEase = ease;
}

Ease TweenEngine::DefaultEase() { return defaultEase; }
