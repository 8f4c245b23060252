// Local and world poses, re-parenting, directions, Euler angles and point conversions.
#include <doctest/doctest.h>

#include <cstdint>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "CoreTestSupport.h"

namespace {

// A parent that is moved, turned a quarter about y (so its +x points along world -z) and scaled.
struct PlacedParent : SceneFixture {
    GameObject& parent = Make("Parent");
    PlacedParent() {
        // With this pose a local point is doubled, turned so that x goes to -z and z goes to x,
        // then moved by 10 along x. The expected values in the tests below follow from those three
        // steps.
        parent.transform().SetPosition({10, 0, 0});
        parent.transform().SetEulerAngles({0, 90, 0});
        parent.transform().SetLocalScale(glm::vec3(2));
    }
};

// A zero vector has no direction and would give NaN; the callers pass non-zero ones.
glm::vec3 Unit(glm::vec3 v) { return glm::normalize(v); }

}  // namespace

TEST_CASE_FIXTURE(PlacedParent, "local and world pose through a moved, turned and scaled parent") {
    GameObject& child = Make("Child", &parent);
    Transform& t = child.transform();
    t.SetLocalPosition({1, 0, 0});
    t.SetLocalScale({1, 0.5f, 1});

    CHECK(t.localPosition() == Near({1, 0, 0}));
    // (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and moves to (10, 0, -2).
    CHECK(t.position() == Near({10, 0, -2}));
    // The scales multiply per axis: 2 * 1, 2 * 0.5, 2 * 1.
    CHECK(t.lossyScale() == Near({2, 1, 2}));
    CHECK(SameRotation(t.rotation(), parent.transform().rotation()));
    CHECK(t.eulerAngles() == Near({0, 90, 0}));
    CHECK(t.forward() == Near({1, 0, 0}));

    SUBCASE("the child follows when the parent moves, scales and turns") {
        // Each step changes one part of the parent's pose and keeps the earlier ones, so the
        // child's offset goes from (0, 0, -2) to (0, 0, -3) at scale 3, then to (-3, 0, 0) after
        // the half turn. The child is read between steps, so a stale cached pose would show.
        parent.transform().SetPosition({0, 5, 0});
        CHECK(t.position() == Near({0, 5, -2}));
        parent.transform().SetLocalScale(glm::vec3(3));
        CHECK(t.position() == Near({0, 5, -3}));
        parent.transform().SetLocalEulerAngles({0, 180, 0});
        CHECK(t.position() == Near({-3, 5, 0}));
        CHECK(t.forward() == Near({0, 0, -1}));
        CHECK(t.localPosition() == Near({1, 0, 0}));
    }
    SUBCASE("setting the world pose works out the local one") {
        t.SetPosition({10, 4, 0});
        // The offset from the parent is (0, 4, 0); the turn about y leaves it alone and the scale
        // of 2 halves it.
        CHECK(t.localPosition() == Near({0, 2, 0}));
        CHECK(t.position() == Near({10, 4, 0}));
        t.SetRotation(glm::quat(1, 0, 0, 0));
        // The parent's 90 has to be undone: 0 - 90 = -90, which reads as 270. In the same way a
        // world 45 below becomes -45, read as 315.
        CHECK(t.localEulerAngles() == Near({0, 270, 0}));
        CHECK(t.forward() == Near({0, 0, 1}));
        t.SetEulerAngles({0, 45, 0});
        CHECK(t.localEulerAngles() == Near({0, 315, 0}));
        t.SetPositionAndRotation({8, 0, 0}, EulerToQuat({0, 180, 0}));
        // The world offset (-2, 0, 0) lies along the parent's -z, and dividing by the scale gives
        // (0, 0, -1).
        CHECK(t.localPosition() == Near({0, 0, -1}));
        CHECK(t.forward() == Near({0, 0, -1}));
    }
}

TEST_CASE_FIXTURE(PlacedParent, "SetParent keeps the world pose or the local pose") {
    GameObject& object = Make("Object");
    Transform& t = object.transform();
    t.SetPosition({1, 2, 3});

    SUBCASE("keeping the world pose") {
        t.SetParent(&parent.transform(), true);
        CHECK(t.parent() == &parent.transform());
        CHECK(t.position() == Near({1, 2, 3}));
        CHECK(t.forward() == Near({0, 0, 1}));
        CHECK(t.lossyScale() == Near({1, 1, 1}));
        // The offset (1, 2, 3) - (10, 0, 0) = (-9, 2, 3) turns back to (-3, 2, -9), and half of
        // that is the local position. The local scale of 0.5 cancels the parent's 2.
        CHECK(t.localPosition() == Near({-1.5f, 1, -4.5f}));
        CHECK(t.localEulerAngles() == Near({0, 270, 0}));
        CHECK(t.localScale() == Near(glm::vec3(0.5f)));

        t.SetParent(nullptr);  // and back out, keeping it again
        CHECK(t.parent() == nullptr);
        CHECK(t.localPosition() == Near({1, 2, 3}));
        CHECK(t.localScale() == Near({1, 1, 1}));
        CHECK(t.localEulerAngles() == Near({0, 0, 0}));
    }
    SUBCASE("keeping the local pose") {
        t.SetParent(&parent.transform(), false);
        CHECK(t.localPosition() == Near({1, 2, 3}));
        // The same numbers now count in the parent's space: (1, 2, 3) doubles to (2, 4, 6), turns
        // to (6, 4, -2) and moves to (16, 4, -2).
        CHECK(t.position() == Near({16, 4, -2}));
        CHECK(t.forward() == Near({1, 0, 0}));
        CHECK(t.lossyScale() == Near(glm::vec3(2)));
    }
}

TEST_CASE("a parent cannot be set to the object itself or one of its descendants") {
    SceneFixture f;
    GameObject& a = f.Make("A");
    GameObject& b = f.Make("B", &a);
    GameObject& c = f.Make("C", &b);
    b.transform().SetLocalPosition({0, 1, 0});

    // These three would close a loop in the tree: a under its grandchild, a under itself, b under
    // its child. Each call is ignored, leaving parents, child counts and the local position as
    // they were.
    a.transform().SetParent(&c.transform());
    a.transform().SetParent(&a.transform());
    b.transform().SetParent(&c.transform(), false);
    CHECK(a.transform().parent() == nullptr);
    CHECK(b.transform().parent() == &a.transform());
    CHECK(c.transform().parent() == &b.transform());
    CHECK(a.transform().childCount() == 1);
    CHECK(c.transform().childCount() == 0);
    CHECK(b.transform().localPosition() == Near({0, 1, 0}));

    c.transform().SetParent(&a.transform());  // up the tree is fine
    CHECK(c.transform().parent() == &a.transform());
    CHECK(a.transform().childCount() == 2);
    CHECK(b.transform().childCount() == 0);
}

TEST_CASE("forward, right and up; Euler angles apply Z, then X, then Y") {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward, right, up;
    };
    // The order matters once two angles are set. For {0, 90, 90} the roll takes up from +y to -x,
    // and the turn then takes -x to +z, so up is (0, 0, 1). Turning first would leave up at -x.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // a positive turn about y: +z towards +x
        {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},    // pitched down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},    // rolled
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // roll first, then the turn
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},  // pitch first, then the turn
        {{90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},  // roll first, then the pitch
    };
    SceneFixture f;
    Transform& t = f.Make("Object").transform();
    for (const Case& c : cases) {
        CAPTURE(c.euler);
        t.SetLocalEulerAngles(c.euler);
        CHECK(t.forward() == Near(c.forward));
        CHECK(t.right() == Near(c.right));
        CHECK(t.up() == Near(c.up));
        // On an unparented object, turning local +z into the world gives forward, and turning the
        // world's up back gives local +y, which ties the direction calls to the accessors.
        CHECK(t.TransformDirection({0, 0, 1}) == Near(c.forward));
        CHECK(t.InverseTransformDirection(c.up) == Near({0, 1, 0}));
    }
}

TEST_CASE("Euler angles round-trip and come back in [0, 360)") {
    struct Case {
        glm::vec3 given;
        glm::vec3 expected;
    };
    // Pitch comes back within 90 degrees of level, so 120 returns as 180 - 120 = 60 with y and z
    // each turned by 180. Straight down, y and z turn about the same line and only their
    // difference counts: 30 - 20 = 10, given to y with z at 0. Straight up it is the sum, 50.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{10, 200, 350}, {10, 200, 350}},
        {{300, 10, 20}, {300, 10, 20}},
        {{45, 270, 180}, {45, 270, 180}},
        {{0, 0, 90}, {0, 0, 90}},
        {{350, 180, 270}, {350, 180, 270}},
        {{-90 + 1, -45, -10}, {271, 315, 350}},  // negative angles come back positive
        {{0, 360, 0}, {0, 0, 0}},                // a full turn reads 0, not 360
        {{0, 720 + 30, 0}, {0, 30, 0}},
        {{0, -0.0001f, 0}, {0, 0, 0}},  // a hair short of a full turn reads 0
        {{0, -0.01f, 0}, {0, 359.99f, 0}},
        {{120, 0, 0}, {60, 180, 180}},  // past straight down: the same turn, other angles
        {{90, 30, 0}, {90, 30, 0}},     // straight down: y carries the whole turn
        {{90, 30, 20}, {90, 10, 0}},
        {{270, 30, 20}, {270, 50, 0}},  // straight up
    };
    for (const Case& c : cases) {
        CAPTURE(c.given);
        const glm::quat q = EulerToQuat(c.given);
        const glm::vec3 back = QuatToEuler(q);
        CAPTURE(back);
        CHECK(back == Near(c.expected, 2e-3f));
        // The angles may differ from those given, so the rotations are compared as well.
        CHECK(SameRotation(EulerToQuat(back), q));
        for (int axis = 0; axis < 3; ++axis) {
            // Checked without tolerance, since the comparison above would accept an angle slightly
            // below 0 as 0.
            CHECK(back[axis] >= 0.0f);
            CHECK(back[axis] < 360.0f);
        }
    }
}

TEST_CASE("SetForward, LookAt, Rotate and Translate turn and move the object") {
    SceneFixture f;
    GameObject& parent = f.Make("Parent");
    parent.transform().SetEulerAngles({0, 90, 0});
    GameObject& object = f.Make("Object");
    Transform& t = object.transform();

    SUBCASE("SetForward, as a root and under a turned parent") {
        // The directions need not have unit length. The last two are vertical, where no sideways
        // direction follows from the vector, so the roll checks skip them.
        const glm::vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 0}, {-3, 0.5f, 2}, {0, 1, 0}, {0, -1, 0}};
        for (bool underParent : {false, true}) {
            // The second round has a parent turned by 90, so a SetForward that wrote the world
            // rotation as the local one would fail here.
            t.SetParent(underParent ? &parent.transform() : nullptr);
            for (glm::vec3 d : directions) {
                CAPTURE(d);
                t.SetForward(d);
                CHECK(t.forward() == Near(Unit(d)));
                CHECK(glm::length(t.up()) == doctest::Approx(1.0f));
                if (d.x != 0 || d.z != 0) {
                    CHECK(t.right().y == doctest::Approx(0.0f).epsilon(1e-4));  // no roll
                    CHECK(t.up().y > 0.0f);
                }
            }
        }
    }
    SUBCASE("LookAt faces a point") {
        t.SetPosition({1, 0, 1});
        t.LookAt({1, 0, 5});
        CHECK(t.forward() == Near({0, 0, 1}));
        t.LookAt({4, 0, 1});
        CHECK(t.forward() == Near({1, 0, 0}));
        // The way from (1, 0, 1) to (1, 3, 4) is (0, 3, 3), so the object looks up at 45 degrees.
        t.LookAt({1, 3, 4});
        CHECK(t.forward() == Near(Unit({0, 1, 1})));
    }
    SUBCASE("Rotate adds a turn in the object's own space or in the world's") {
        t.SetEulerAngles({0, 90, 0});
        t.Rotate({90, 0, 0});
        // In its own space the pitch applies before the existing turn: forward goes from +z to -y,
        // and the turn about y leaves it there.
        CHECK(t.forward() == Near({0, -1, 0}));
        CHECK(t.right() == Near({0, 0, -1}));
        t.SetEulerAngles({0, 90, 0});
        // In the world's space the pitch applies after the turn. Forward already lies along x, the
        // axis of the new turn, and stays; right goes from -z to +y.
        t.Rotate({90, 0, 0}, true);
        CHECK(t.forward() == Near({1, 0, 0}));
        CHECK(t.right() == Near({0, 1, 0}));
    }
    SUBCASE("Translate moves in the world's space or the object's own") {
        t.SetEulerAngles({0, 90, 0});
        t.Translate({0, 0, 1});
        CHECK(t.position() == Near({0, 0, 1}));
        // Forward is +x after the quarter turn, so 2 along the object's z adds (2, 0, 0) to (0, 0,
        // 1).
        t.Translate({0, 0, 2}, false);
        CHECK(t.position() == Near({2, 0, 1}));
    }
}

TEST_CASE("TransformPoint and InverseTransformPoint round-trip through a nested hierarchy") {
    SceneFixture f;
    GameObject& top = f.Make("Top");
    GameObject& middle = f.Make("Middle", &top);
    GameObject& leaf = f.Make("Leaf", &middle);
    top.transform().SetPosition({1, 2, 3});
    top.transform().SetEulerAngles({10, 20, 30});
    top.transform().SetLocalScale(glm::vec3(2));
    middle.transform().SetLocalPosition({-4, 0.5f, 2});
    middle.transform().SetLocalEulerAngles({0, 135, 45});
    middle.transform().SetLocalScale(glm::vec3(0.5f));
    leaf.transform().SetLocalPosition({0.5f, 0, -1});
    leaf.transform().SetLocalEulerAngles({300, 10, 0});
    // The uneven scale sits on the leaf only. An uneven scale above a turned child would bring
    // shear into the child's world matrix.
    leaf.transform().SetLocalScale({1.5f, 1, 3});

    const glm::vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, -2, 5}, {3.5f, 7, -1}, {-100, 20, 0.25f}};
    for (const Transform* t : {&top.transform(), &middle.transform(), &leaf.transform()}) {
        CAPTURE(t->gameObject().name());
        CHECK(t->TransformPoint({0, 0, 0}) == Near(t->position()));
        for (glm::vec3 p : points) {
            CAPTURE(p);
            // Rounding error grows with the size of the coordinates, so the tolerance does too:
            // about 1e-4 at the origin and about 0.01 for (-100, 20, 0.25), whose length is about
            // 102.
            const float tolerance = 1e-4f * (1.0f + glm::length(p));
            CHECK(t->InverseTransformPoint(t->TransformPoint(p)) == Near(p, tolerance));
            CHECK(t->TransformPoint(t->InverseTransformPoint(p)) == Near(p, tolerance));
            CHECK(t->InverseTransformDirection(t->TransformDirection(p)) == Near(p, tolerance));
        }
    }
    // The leaf's local position is a point in its parent's space, so middle is the one to convert
    // it.
    CHECK(middle.transform().TransformPoint(leaf.transform().localPosition()) == Near(leaf.transform().position()));
    const glm::mat4 product = leaf.transform().localToWorldMatrix() * leaf.transform().worldToLocalMatrix();
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            CHECK(product[column][row] == doctest::Approx(column == row ? 1.0f : 0.0f).epsilon(1e-4));
        }
    }
}

TEST_CASE("poseVersion moves on with every change to the world pose, and only then") {
    SceneFixture f;
    GameObject& top = f.Make("Top");
    GameObject& middle = f.Make("Middle", &top);
    GameObject& leaf = f.Make("Leaf", &middle);
    GameObject& other = f.Make("Other");
    Transform& t = leaf.transform();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in order on one tree, each starting from what the earlier ones left. The last
    // has to follow the re-parenting to "Other", and it puts the leaf back under middle for the
    // subcase below. A new parent has to change the number even when the world pose is kept.
    const Case cases[] = {
        {"its own local position", [&] { t.SetLocalPosition({1, 2, 3}); }},
        {"its own world rotation", [&] { t.SetEulerAngles({0, 30, 0}); }},
        {"its own scale", [&] { t.SetLocalScale({2, 1, 1}); }},
        {"the parent's position", [&] { middle.transform().SetPosition({0, 4, 0}); }},
        {"the grandparent's turn", [&] { top.transform().Rotate({0, 10, 0}); }},
        {"the grandparent's scale", [&] { top.transform().SetLocalScale(glm::vec3(3)); }},
        {"a new parent", [&] { t.SetParent(&other.transform(), true); }},
        {"back to the old one", [&] { t.SetParent(&middle.transform(), false); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const std::uint32_t before = t.poseVersion();
        CHECK(t.poseVersion() == before);  // reading changes nothing
        (void)t.position();
        CHECK(t.poseVersion() == before);
        c.change();
        const std::uint32_t after = t.poseVersion();
        CHECK(after != before);
        // A second change with nothing read between still counts: a holder compares numbers.
        c.change();
        // Repeating a setter may write the value already there, so the root is moved too, which
        // makes a real change. The root is looked up through the leaf because it is "Other" during
        // the re-parenting case.
        t.root().Translate({0.5f, 0, 0});
        CHECK(t.poseVersion() != after);
    }
    SUBCASE("changes elsewhere leave it alone") {
        const std::uint32_t before = t.poseVersion();
        // Neither object is an ancestor of the leaf: one is a separate root, the other a new child
        // of the same parent.
        other.transform().SetPosition({7, 7, 7});
        f.Make("Sibling", &middle).transform().SetPosition({1, 0, 0});
        CHECK(t.poseVersion() == before);
    }
}

TEST_CASE("Euler angles without a y turn give the bits of the three turns multiplied out") {
    // The quick way for a y of +0 must match the full product bit for bit, signed zeros included.
    auto full = [](glm::vec3 degrees) {
        const glm::vec3 r = glm::radians(degrees);
        return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    };
    const float special[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 6.0f, -8.0f, 90.0f, -160.0f, 180.0f, -180.0f, 360.0f, 719.5f};
    std::uint32_t seed = 11;
    auto next = [&seed] {
        // A fixed seed and wrapping unsigned arithmetic give the same sequence on each run. The
        // shift drops the low bits, which repeat soonest in this kind of generator, and leaves 24
        // bits, so the cast to int cannot go negative. The result runs from -400 to 399.999 in
        // steps of 0.001.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int>(seed >> 8) % 800000) / 1000.0f - 400.0f;
    };
    int differ = 0;
    auto check = [&](float x, float z) {
        const glm::quat a = EulerToQuat({x, 0.0f, z});
        const glm::quat b = full({x, 0.0f, z});
        // Compares bytes because == treats -0 and +0 as equal. Mismatches are counted so that 144
        // special pairs and 60000 generated ones end in a single CHECK.
        if (std::memcmp(&a, &b, sizeof a) != 0) ++differ;
    };
    for (float x : special) {
        for (float z : special) check(x, z);
    }
    for (int i = 0; i < 20000; ++i) {
        const float x = next();
        check(x, 0.0f);
        check(x, next());
        check(-x, -0.0f);
    }
    CHECK(differ == 0);
}
