// What each maker moves: positions, single axes, rotations, scale, values, jumps.
#include <algorithm>
#include <cmath>
#include <vector>

#include <doctest/doctest.h>

#include "TweenFixture.h"

namespace {

// Angle about +y of a rotation that turns only about y, in degrees, (-180, 180].
float Yaw(glm::quat q) {
    // Turning +z shows the heading: a turn of 90 degrees takes it to +x, so atan2(1, 0) gives 90,
    // while 270 takes it to -x and gives -90. The result wraps there, so a turn past 180 has to be
    // summed from small steps.
    const glm::vec3 f = q * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
}

// q and -q are the same orientation, hence the abs. For unit quaternions the dot is the cosine of
// half the angle between them, so the tolerance of 1e-6 lets through about 0.16 degrees.
bool SameOrientation(glm::quat p, glm::quat q) { return std::abs(glm::dot(p, q)) > 1.0f - 1e-6f; }

}  // namespace

TEST_CASE_FIXTURE(TweenFixture, "world and local moves under a parent") {
    b.transform().SetParent(&a.transform(), false);
    a.transform().SetPosition({10.0f, 0.0f, 0.0f});
    // With a at x 10 and scaled by 2, world (0, 4, 0) is local (-5, 2, 0) for b, so a tween that
    // mixed up the two spaces would miss by a wide margin.
    a.transform().SetLocalScale(glm::vec3(2.0f));
    SUBCASE("Move ends on the world position") {
        tweens().Move(b, {0.0f, 4.0f, 0.0f}, 0.5f);
        RunFrames(30);
        CHECK(Near(b.transform().position(), {0.0f, 4.0f, 0.0f}));
    }
    SUBCASE("MoveLocal ends on the local position") {
        tweens().MoveLocal(b, {1.0f, 2.0f, 3.0f}, 0.5f);
        RunFrames(30);
        // The local end is compared with ==, as the last step has to write the end value itself
        // and not a sum close to it. The world position is worked out through the parent, 10 + 2·1
        // = 12, 2·2 = 4 and 2·3 = 6, and gets a tolerance.
        CHECK(b.transform().localPosition() == glm::vec3(1.0f, 2.0f, 3.0f));
        CHECK(Near(b.transform().position(), {12.0f, 4.0f, 6.0f}));
    }
    SUBCASE("MoveLocalY changes the local y only") {
        // Ones rather than zeros: a tween that wrote 0 to x and z would go unnoticed from the
        // origin.
        b.transform().SetLocalPosition({1.0f, 1.0f, 1.0f});
        tweens().MoveLocalY(b, 3.0f, 0.5f);
        RunFrames(30);
        CHECK(b.transform().localPosition() == glm::vec3(1.0f, 3.0f, 1.0f));
    }
}

TEST_CASE_FIXTURE(TweenFixture, "single-axis moves leave the other axes free") {
    tweens().MoveX(a, 3.0f, 1.0f).SetEase(Ease::Linear);
    tweens().MoveY(a, -2.0f, 0.5f).SetEase(Ease::Linear);
    tweens().MoveLocalZ(b, 5.0f, 1.0f);
    for (int i = 0; i < 60; ++i) {
        // Other code moves z of a and x of b every frame; the tweens do not undo it.
        glm::vec3 p = a.transform().position();
        // x and y go back as they were read, so this push touches z alone; 0.1 a frame makes 3 by
        // frame 30 and 6 by frame 60.
        a.transform().SetPosition({p.x, p.y, p.z + 0.1f});
        b.transform().SetLocalPosition(b.transform().localPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
        RunFrames(1);
        if (frame == 30) CHECK(Near(a.transform().position(), {1.5f, -2.0f, 3.0f}));
    }
    CHECK(Near(a.transform().position(), {3.0f, -2.0f, 6.0f}));
    // x was written by the tween's last step and is exact; z is a sum of 60 float additions, which
    // is why the whole vector is compared with Near.
    CHECK(a.transform().position().x == 3.0f);
    CHECK(Near(b.transform().localPosition(), {30.0f, 0.0f, 5.0f}));
}

TEST_CASE_FIXTURE(TweenFixture, "rotation: shortest way versus full turns") {
    SUBCASE("shortest: 0 -> 270 about y goes the 90 degrees the other way") {
        tweens().RotateLocal(a, {0.0f, 270.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
        RunFrames(30);
        // 270 is the same orientation as -90, and half of that way is -45; the long way would read
        // 135 here. doctest scales epsilon by 1 plus the larger value, so 1e-4 allows about 0.005
        // degrees.
        CHECK(Yaw(a.transform().localRotation()) == doctest::Approx(-45.0f).epsilon(1e-4));
        RunFrames(30);
        CHECK(SameOrientation(a.transform().localRotation(), EulerToQuat({0.0f, 270.0f, 0.0f})));
    }
    SUBCASE("full turns: 0 -> 270 about y goes the long way, as the numbers say") {
        tweens().RotateLocal(a, {0.0f, 270.0f, 0.0f}, 1.0f, RotateMode::FullTurns).SetEase(Ease::Linear);
        RunFrames(30);
        // The halfway value tells the two modes apart, 135 against -45. At the end both have the
        // same orientation.
        CHECK(a.transform().localEulerAngles().y == doctest::Approx(135.0f).epsilon(1e-4));
        RunFrames(30);
        CHECK(a.transform().localEulerAngles().y == doctest::Approx(270.0f).epsilon(1e-4));
    }
    SUBCASE("full turns: 0 -> 720 about y spins twice") {
        tweens().RotateLocal(a, {0.0f, 720.0f, 0.0f}, 1.0f, RotateMode::FullTurns).SetEase(Ease::Linear);
        // 720 degrees end where they began, so the end orientation can't tell two turns from none;
        // the signed sum of the steps can.
        float turned = 0.0f;
        float last = Yaw(a.transform().localRotation());
        for (int i = 0; i < 60; ++i) {
            RunFrames(1);
            const float now = Yaw(a.transform().localRotation());
            // Yaw jumps from 180 to -180 once a turn. At 720 / 60 = 12 degrees a frame, going from
            // 174 to -174 reads as -348, and adding 360 gives back the true 12. This holds while a
            // frame turns less than 180.
            float step = now - last;
            if (step > 180.0f) step -= 360.0f;
            if (step < -180.0f) step += 360.0f;
            turned += step;
            last = now;
            if (frame == 15) CHECK(a.transform().localEulerAngles().y == doctest::Approx(180.0f).epsilon(1e-4));
            if (frame == 30) CHECK(SameOrientation(a.transform().localRotation(), glm::quat(1, 0, 0, 0)));  // one turn
            if (frame == 45) CHECK(a.transform().localEulerAngles().y == doctest::Approx(180.0f).epsilon(1e-4));
        }
        CHECK(turned == doctest::Approx(720.0f).epsilon(1e-4));
        CHECK(SameOrientation(a.transform().localRotation(), glm::quat(1, 0, 0, 0)));
    }
    SUBCASE("shortest: 0 -> 720 is already there and does not move") {
        tweens().RotateLocal(a, {0.0f, 720.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
        RunFrames(30);
        CHECK(SameOrientation(a.transform().localRotation(), glm::quat(1, 0, 0, 0)));
    }
}

TEST_CASE_FIXTURE(TweenFixture, "Rotate works in world space, RotateLocal relative to the parent") {
    b.transform().SetParent(&a.transform(), false);
    a.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    SUBCASE("world") {
        tweens().Rotate(b, {0.0f, 180.0f, 0.0f}, 0.5f);
        RunFrames(30);
        // The parent already turns b by 90, so a world yaw of 180 leaves 90 for the local
        // rotation; both turn about y, so the angles simply add.
        CHECK(SameOrientation(b.transform().rotation(), EulerToQuat({0.0f, 180.0f, 0.0f})));
        CHECK(SameOrientation(b.transform().localRotation(), EulerToQuat({0.0f, 90.0f, 0.0f})));
    }
    SUBCASE("world, full turns") {
        tweens().Rotate(b, {0.0f, 450.0f, 0.0f}, 0.5f, RotateMode::FullTurns);
        RunFrames(30);
        CHECK(SameOrientation(b.transform().rotation(), EulerToQuat({0.0f, 90.0f, 0.0f})));
    }
    SUBCASE("local") {
        tweens().RotateLocal(b, {0.0f, 180.0f, 0.0f}, 0.5f);
        RunFrames(30);
        // Parent 90 plus local 180 is 270 in the world, where Rotate with the same numbers ends on
        // 180.
        CHECK(SameOrientation(b.transform().rotation(), EulerToQuat({0.0f, 270.0f, 0.0f})));
    }
}

TEST_CASE_FIXTURE(TweenFixture, "RotateAroundLocalAxis adds the angle about the object's own axis") {
    a.transform().SetPosition({1.0f, 2.0f, 3.0f});
    a.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // forward is now +x, own x is -z
    // The axis has length 2, yet the expected end below is built from a unit axis: the length must
    // not change the angle.
    tweens().RotateAroundLocalAxis(a, {2.0f, 0.0f, 0.0f}, 90.0f, 1.0f).SetEase(Ease::Linear);
    RunFrames(30);
    CHECK(Near(a.transform().forward(), {std::sqrt(0.5f), -std::sqrt(0.5f), 0.0f}));  // pitched 45 down
    CHECK(Near(a.transform().right(), {0.0f, 0.0f, -1.0f}));                          // the axis stays put
    RunFrames(30);
    CHECK(Near(a.transform().forward(), {0.0f, -1.0f, 0.0f}));
    // Multiplying on the right turns about the object's own x. On the left it would turn about
    // world x, and forward, already along +x, would not move at all.
    CHECK(SameOrientation(a.transform().rotation(),
                          EulerToQuat({0.0f, 90.0f, 0.0f}) * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))));
    CHECK(a.transform().position() == glm::vec3(1.0f, 2.0f, 3.0f));

    SUBCASE("more than a turn: 720 degrees spins twice") {
        b.transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        tweens().RotateAroundLocalAxis(b, {0.0f, 1.0f, 0.0f}, 720.0f, 1.0f).SetEase(Ease::Linear);
        RunFrames(15);
        // A quarter of 720 is 180, where rounding decides whether Yaw reads 180 or -180, hence the
        // abs.
        CHECK(std::abs(Yaw(b.transform().rotation())) == doctest::Approx(180.0f).epsilon(1e-4));
        RunFrames(45);
        CHECK(SameOrientation(b.transform().rotation(), glm::quat(1, 0, 0, 0)));
    }
}

TEST_CASE_FIXTURE(TweenFixture, "scale: vector and uniform") {
    tweens().Scale(a, {2.0f, 3.0f, 4.0f}, 1.0f).SetEase(Ease::Linear);
    tweens().Scale(b, 0.5f, 1.0f).SetEase(Ease::Linear);
    RunFrames(30);
    CHECK(Near(a.transform().localScale(), {1.5f, 2.0f, 2.5f}));
    CHECK(Near(b.transform().localScale(), glm::vec3(0.75f)));
    RunFrames(30);
    CHECK(a.transform().localScale() == glm::vec3(2.0f, 3.0f, 4.0f));
    CHECK(b.transform().localScale() == glm::vec3(0.5f));
}

TEST_CASE_FIXTURE(TweenFixture, "value tweens: float, and int rounding to nearest") {
    float f = 2.0f;
    int i = 0;
    std::vector<int> seen;
    // The getter supplies the start, 2 here, and the setter gets the value at each step; f and i
    // are captured by reference and have to outlive the frames run below.
    tweens().Value([&] { return f; }, [&](float v) { f = v; }, 12.0f, 1.0f).SetEase(Ease::Linear);
    tweens()
        .Value([&] { return i; }, [&](int v) {
            i = v;
            seen.push_back(v); }, 10, 1.0f)
        .SetEase(Ease::Linear);
    RunFrames(16);  // 16/60 of 10 = 2.67: rounds to 3
    CHECK(f == doctest::Approx(2.0f + 10.0f * 16.0f / 60.0f));
    CHECK(i == 3);
    RunFrames(14);
    CHECK(f == doctest::Approx(7.0f));
    CHECK(i == 5);
    RunFrames(30);
    CHECK(f == 12.0f);
    CHECK(i == 10);
    // The int setter runs in each of the 60 steps, also when the rounded value has not changed, so
    // seen[k] is the value of step k + 1.
    CHECK(seen.size() == 60);
    CHECK(seen[12] == 2);  // 13/60 of 10 = 2.17
    CHECK(seen[13] == 2);  // 2.33
    CHECK(seen[14] == 3);  // 2.5: halves round away from zero
}

TEST_CASE_FIXTURE(TweenFixture, "jump: hops above the straight line, lands exactly") {
    a.transform().SetPosition({0.0f, 1.0f, 0.0f});
    SUBCASE("one hop passes its height midway") {
        tweens().Jump(a, {4.0f, 1.0f, 2.0f}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
        float highest = 0.0f;
        for (int k = 0; k < 60; ++k) {
            RunFrames(1);
            highest = std::max(highest, a.transform().position().y);
            if (frame == 15) CHECK(Near(a.transform().position(), {1.0f, 2.5f, 0.5f}));  // 4h·¼·¾ = 1.5 up
            // At the middle 4·2·½·½ = 2, the full height, above a line that stays at y 1.
            if (frame == 30) CHECK(Near(a.transform().position(), {2.0f, 3.0f, 1.0f}));
        }
        CHECK(highest <= 3.0f + 1e-4f);
        CHECK(a.transform().position() == glm::vec3(4.0f, 1.0f, 2.0f));
    }
    SUBCASE("three hops touch the line between them, the line slopes") {
        // 90 steps make three hops of 30, while y of the line climbs from 1 to 4. At step 15 a
        // sixth of the way is done: x 1, line at 1.5, plus the full height 1 gives 2.5. At step 30
        // the hop is at 0 and the line's y of 2 is left.
        tweens().Jump(a, {6.0f, 4.0f, 0.0f}, 1.0f, 3, 1.5f).SetEase(Ease::Linear);
        RunFrames(15);  // middle of the first hop
        CHECK(Near(a.transform().position(), {1.0f, 2.5f, 0.0f}));
        RunFrames(15);  // between the first and the second
        CHECK(Near(a.transform().position(), {2.0f, 2.0f, 0.0f}));
        RunFrames(60);
        CHECK(a.transform().position() == glm::vec3(6.0f, 4.0f, 0.0f));
    }
    SUBCASE("the ease shapes the way along the line, not the hops") {
        // InQuad at half time is 0.25, so x is 4·0.25 = 1. The hop follows plain time and is at
        // its full 2, giving y 3; with the ease applied to it too, it would be 4·2·¼·¾ = 1.5 and y
        // 2.5.
        tweens().Jump(a, {4.0f, 1.0f, 0.0f}, 2.0f, 1, 1.0f).SetEase(Ease::InQuad);
        RunFrames(30);
        CHECK(Near(a.transform().position(), {1.0f, 3.0f, 0.0f}));
    }
}
