#pragma once
// Shapes in world space and the exact tests between them: contacts, overlaps, rays.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Physics.h"

namespace detail {

enum class ShapeKind : std::uint8_t {
    Box,
    Sphere,
    Capsule
};

// One collider's shape, placed. A capsule is the segment center ± axis[1] * half.y, inflated by
// radius; a box has unit axes and half extents.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};
    glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glm::vec3 half{0.0f};
    float radius = 0.0f;
};

// The same shape moved by a rigid motion (rotation, then translation).
Shape Moved(const Shape& local, glm::vec3 translation, glm::quat rotation);
// The shape expressed relative to a frame at `origin` turned by `rotation` (the inverse of Moved).
Shape RelativeTo(const Shape& world, glm::vec3 origin, glm::quat rotation);

Bounds BoundsOf(const Shape& shape);
float SmallestHalfExtent(const Shape& shape);  // how thin it is: the guard against tunnelling

struct ContactPoint {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};  // unit, pointing from b into a: a leaves along +normal
    float depth = 0.0f;      // metres of overlap along normal (slightly negative: touching)
};

// The contact points of one pair of shapes.
struct Manifold {
    static constexpr int MaxPoints = 8;
    int count = 0;
    ContactPoint points[MaxPoints];
};

// Fills out with the contacts between a and b; false (and count 0) when they do not overlap.
bool Collide(const Shape& a, const Shape& b, Manifold& out);
// True when the shapes overlap (cheaper than Collide when only the answer matters).
bool Overlap(const Shape& a, const Shape& b);

// Distance along the unit direction to the first surface point of shape within maxDistance, and
// the normal there; false on a miss or when origin is inside the shape.
bool RayShape(glm::vec3 origin, glm::vec3 unitDirection, float maxDistance, const Shape& shape,
              float& distance, glm::vec3& normal);
// True when the ray meets the box within maxDistance (origin inside counts).
bool RayBounds(glm::vec3 origin, glm::vec3 unitDirection, float maxDistance, const Bounds& box);

}  // namespace detail
