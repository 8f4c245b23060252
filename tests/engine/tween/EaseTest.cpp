/*
 * Checks the easing curves by calling Evaluate directly, then checks how tweens pick a curve. One
 * table pairs each ease with its value at t = 0.5, and the first two test cases walk it: one for
 * fixed points and clamping, one for symmetry and continuity. The last case runs whole scenes
 * frame by frame to show that the game-wide default reaches tweens with no ease of their own. That
 * default outlives a scene, so the case restores it on exit.
 */
#include <cmath>
#include <iterator>

#include <doctest/doctest.h>

#include "TweenFixture.h"

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    // Can lie outside [0, 1]: InBack dips to about -0.088 and OutBack overshoots to about 1.088.
    float atHalf;  // the closed-form curve at t = 0.5
};

// Row order matters: after Linear at index 0, rows come in threes as In, Out, InOut, and the
// mirror test finds partners by position alone.
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 0.2928932f},
    {Ease::OutSine, "OutSine", 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::InQuart, "InQuart", 0.0625f},
    {Ease::OutQuart, "OutQuart", 0.9375f},
    {Ease::InOutQuart, "InOutQuart", 0.5f},
    {Ease::InQuint, "InQuint", 0.03125f},
    {Ease::OutQuint, "OutQuint", 0.96875f},
    {Ease::InOutQuint, "InOutQuint", 0.5f},
    {Ease::InExpo, "InExpo", 0.03125f},
    {Ease::OutExpo, "OutExpo", 0.96875f},
    {Ease::InOutExpo, "InOutExpo", 0.5f},
    {Ease::InCirc, "InCirc", 0.1339746f},
    {Ease::OutCirc, "OutCirc", 0.8660254f},
    {Ease::InOutCirc, "InOutCirc", 0.5f},
    {Ease::InBack, "InBack", -0.0876975f},
    {Ease::OutBack, "OutBack", 1.0876975f},
    {Ease::InOutBack, "InOutBack", 0.5f},
    {Ease::InElastic, "InElastic", -0.015625f},
    {Ease::OutElastic, "OutElastic", 1.015625f},
    {Ease::InOutElastic, "InOutElastic", 0.5f},
    {Ease::InBounce, "InBounce", 0.234375f},
    {Ease::OutBounce, "OutBounce", 0.765625f},
    {Ease::InOutBounce, "InOutBounce", 0.5f},
};

}  // namespace

TEST_CASE("every ease: exactly 0 at 0, exactly 1 at 1, the book value at 0.5") {
    for (const EaseCase& c : kEases) {
        CAPTURE(c.name);
        CHECK(Evaluate(c.ease, 0.0f) == 0.0f);
        CHECK(Evaluate(c.ease, 1.0f) == 1.0f);
        CHECK(Evaluate(c.ease, 0.5f) == doctest::Approx(c.atHalf).epsilon(1e-5));
        // Outside [0, 1] the ends hold.
        CHECK(Evaluate(c.ease, -0.5f) == 0.0f);
        CHECK(Evaluate(c.ease, 1.5f) == 1.0f);
    }
}

TEST_CASE("the In and Out of a curve mirror each other, and ease curves are continuous") {
    for (std::size_t i = 1; i + 2 < std::size(kEases); i += 3) {
        const EaseCase& in = kEases[i];
        const EaseCase& out = kEases[i + 1];
        const EaseCase& inOut = kEases[i + 2];
        CAPTURE(in.name);
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // With Quad at t = 0.05, Out gives 0.0975 and In(0.95) gives 0.9025, which add up to
            // 1.
            CHECK(Evaluate(out.ease, t) == doctest::Approx(1.0f - Evaluate(in.ease, 1.0f - t)).epsilon(1e-4));
        }
        // No jump where InOut switches halves (Circ is steep there, hence the loose bound).
        CHECK(std::abs(Evaluate(inOut.ease, 0.4999f) - Evaluate(inOut.ease, 0.5001f)) < 0.03f);
    }
}

TEST_CASE("the game-wide default ease: OutQuad until set, set once for every tween and scene") {
    // doctest runs the body again for each subcase, so without the guard the InQuad set below
    // would leak into later tests that expect OutQuad.
    DefaultEaseGuard guard;
    CHECK(TweenEngine::DefaultEase() == Ease::OutQuad);
    CHECK(Evaluate(Ease::Default, 0.5f) == doctest::Approx(0.75f));

    SUBCASE("tweens left at Default follow it") {
        TweenFixture fixture;
        fixture.tweens().MoveX(fixture.a, 1.0f, 1.0f);  // no ease set
        fixture.tweens().MoveX(fixture.b, 1.0f, 1.0f).SetEase(Ease::Linear);
        // 30 frames of 1/60 s are half of the 1 s tween, so x equals the curve's value at 0.5.
        fixture.RunFrames(30);
        CHECK(fixture.a.transform().position().x == doctest::Approx(0.75f));
        CHECK(fixture.b.transform().position().x == doctest::Approx(0.5f));
    }
    SUBCASE("set once at boot, it holds in every scene made later") {
        TweenEngine::SetDefaultEase(Ease::InQuad);
        CHECK(TweenEngine::DefaultEase() == Ease::InQuad);
        CHECK(Evaluate(Ease::Default, 0.5f) == doctest::Approx(0.25f));
        // Each turn builds a new Context and Scene, so the default can't be held by either.
        for (int scene = 0; scene < 2; ++scene) {
            TweenFixture fixture;
            fixture.tweens().MoveX(fixture.a, 1.0f, 1.0f);
            fixture.tweens().MoveX(fixture.b, 1.0f, 1.0f).SetEase(Ease::OutQuad);  // an explicit ease wins
            fixture.RunFrames(30);
            CHECK(fixture.a.transform().position().x == doctest::Approx(0.25f));
            CHECK(fixture.b.transform().position().x == doctest::Approx(0.75f));
        }
    }
}
