// The exact shape tests under the world: contacts are what every push, bounce and trigger
// rests on, and each pair of kinds is written once and turned round for the other order.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "engine/physics/detail/Geometry.h"

using detail::Shape;
using detail::ShapeKind;

namespace {

Shape Box(glm::vec3 center, glm::vec3 size, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.half = size * 0.5f;
    for (int k = 0; k < 3; ++k) {
        glm::vec3 axis(0.0f);
        axis[k] = 1.0f;
        s.axis[k] = rotation * axis;
    }
    return s;
}

Shape Ball(glm::vec3 center, float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

// A capsule whose segment runs along axis, halfLength each way from center.
Shape Capsule(glm::vec3 center, glm::vec3 axis, float halfLength, float radius) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.axis[1] = axis;
    s.half = {0.0f, halfLength, 0.0f};
    s.radius = radius;
    return s;
}

}  // namespace

TEST_CASE("contacts between every pair of shape kinds, in both orders") {
    struct Case {
        const char* name;
        Shape a;
        Shape b;
        glm::vec3 normal;  // from b into a
        float depth;
        int minPoints;
    };
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 x(1, 0, 0);
    const Case cases[] = {
        {"ball on box", Ball({0.2f, 0.9f, 0.1f}, 0.5f), Box({0, 0, 0}, glm::vec3(1)), up, 0.1f, 1},
        {"ball against ball", Ball({0.8f, 0, 0}, 0.5f), Ball({0, 0, 0}, 0.5f), x, 0.2f, 1},
        {"ball against capsule side", Ball({0.9f, 0.2f, 0}, 0.5f), Capsule({0, 0, 0}, up, 0.5f, 0.5f), x, 0.1f, 1},
        {"capsule beside capsule", Capsule({0.9f, 0.3f, 0}, up, 0.5f, 0.5f), Capsule({0, 0, 0}, up, 0.5f, 0.5f), x, 0.1f, 1},
        {"capsule lying on box", Capsule({0, 1.45f, 0}, x, 0.4f, 0.5f), Box({0, 0, 0}, glm::vec3(2)), up, 0.05f, 2},
        {"box on box", Box({0.1f, 0.95f, 0}, glm::vec3(1)), Box({0, 0, 0}, glm::vec3(1)), up, 0.05f, 4},
        {"box turned on box", Box({0, 0.95f, 0}, glm::vec3(1), glm::angleAxis(0.785f, up)), Box({0, 0, 0}, glm::vec3(1)), up, 0.05f, 4},
        {"small box on wide ground", Box({3, 0.45f, 2}, glm::vec3(1)), Box({0, -0.5f, 0}, {40, 1, 40}), up, 0.05f, 4},
        {"ball centre inside box", Ball({0, 0.4f, 0}, 0.2f), Box({0, 0, 0}, glm::vec3(1)), up, 0.3f, 1},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        for (bool swapped : {false, true}) {
            CAPTURE(swapped);
            detail::Manifold m;
            REQUIRE(detail::Collide(swapped ? c.b : c.a, swapped ? c.a : c.b, m));
            CHECK(m.count >= c.minPoints);
            float deepest = -1.0f;
            for (int i = 0; i < m.count; ++i) {
                const glm::vec3 expected = swapped ? -c.normal : c.normal;
                CHECK(glm::length(m.points[i].normal - expected) < 1e-3f);
                deepest = std::max(deepest, m.points[i].depth);
            }
            CHECK(deepest == doctest::Approx(c.depth).epsilon(0.01));
            CHECK(detail::Overlap(c.a, c.b));
        }
        // Moved apart along the normal, they no longer touch.
        Shape apart = c.a;
        apart.center += c.normal * (c.depth + 0.02f);
        detail::Manifold m;
        CHECK_FALSE(detail::Collide(apart, c.b, m));
        CHECK(m.count == 0);
    }
}

TEST_CASE("a box resting turned on another gets its footprint, not one corner") {
    // Turned 45 degrees, no corner of either box lies inside the other: the points come from
    // clipping one face to the other, an octagon.
    const Shape top = Box({0, 0.98f, 0}, glm::vec3(1), glm::angleAxis(0.785398f, glm::vec3(0, 1, 0)));
    const Shape bottom = Box({0, 0, 0}, glm::vec3(1));
    detail::Manifold m;
    REQUIRE(detail::Collide(top, bottom, m));
    CHECK(m.count == 8);
    glm::vec3 middle(0.0f);
    for (int i = 0; i < m.count; ++i) middle += m.points[i].position / static_cast<float>(m.count);
    CHECK(std::abs(middle.x) < 1e-3f);
    CHECK(std::abs(middle.z) < 1e-3f);
}
