// Mesh shapes, run-time meshes and materials.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/render/Render.h"

namespace {

// Checks mesh shapes and run-time meshes through what they report of themselves: bounds, triangle
// winding, normals, version numbers and packed vertex bytes. The shape cases work out each
// triangle's front from its corner positions, so winding is judged apart from the stored normals.
// The run-time cases fill a mesh through SetData or SetVertices and watch its version and bounds
// follow. Expected rounding is computed afresh in the test, so the engine's packing is held
// against an independent std::lround.
struct ShapeCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    glm::vec3 size;  // expected bounds
};

}  // namespace

TEST_CASE("every shape has the size asked for and all its triangles face outwards") {
    const ShapeCase cases[] = {
        {"box", Mesh::Box({2, 1, 3}), {2, 1, 3}},
        {"rounded box", Mesh::RoundedBox({2, 1, 3}, 0.3f, 3), {2, 1, 3}},
        {"fully rounded box", Mesh::RoundedBox({1, 1, 1}, 0.5f, 2), {1, 1, 1}},
        {"cylinder", Mesh::Cylinder(0.5f, 2, 12), {1, 2, 1}},
        {"sphere", Mesh::Sphere(1.5f, 8, 12), {3, 3, 3}},
        {"capsule", Mesh::Capsule(0.5f, 2, 12), {1, 2, 1}},
        {"cone", Mesh::Cone(1, 2, 10), {2, 2, 2}},
    };
    for (const ShapeCase& shape : cases) {
        CAPTURE(std::string(shape.name));
        const Mesh& mesh = *shape.mesh;
        // Must stop the case here: with no triangles the loops below would count nothing and their
        // zero totals would pass.
        REQUIRE(mesh.triangleCount() > 0);
        CHECK(mesh.vertices().size() == mesh.vertexCount());
        // Approx scales its epsilon by one plus the larger value, so round zero this allows an
        // error of about 0.0001.
        CHECK(mesh.localBounds().center().x == doctest::Approx(0).epsilon(1e-4));
        CHECK(mesh.localBounds().center().y == doctest::Approx(0).epsilon(1e-4));
        CHECK(mesh.localBounds().center().z == doctest::Approx(0).epsilon(1e-4));
        // The round shapes' rings land exactly on their widest points in x (segment 0).
        CHECK(mesh.localBounds().size().x == doctest::Approx(shape.size.x).epsilon(1e-3));
        CHECK(mesh.localBounds().size().y == doctest::Approx(shape.size.y).epsilon(1e-3));
        // Depth gets a looser lower limit because a ring that starts on x need not have a corner
        // on z. With 10 segments the furthest corner is at sin 72° = 0.951 of the radius, so the
        // cone is about 1.902 deep, just over the 1.9 allowed.
        CHECK(mesh.localBounds().size().z <= shape.size.z + 1e-3f);
        CHECK(mesh.localBounds().size().z >= shape.size.z * 0.95f);
        int inward = 0;
        int badNormals = 0;
        for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
            const glm::vec3 a = mesh.position(mesh.index(t * 3));
            const glm::vec3 b = mesh.position(mesh.index(t * 3 + 1));
            const glm::vec3 c = mesh.position(mesh.index(t * 3 + 2));
            // Every shape is convex round the origin: the front of each face looks away from it.
            const glm::vec3 front = glm::cross(b - a, c - a);
            // The triangle's middle serves as the outward direction. A triangle with no area has a
            // zero cross product, so it counts as a failure too.
            if (glm::dot(front, (a + b + c) / 3.0f) <= 0.0f) ++inward;
        }
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            const glm::vec3 n = mesh.normal(v);
            // A normal must have unit length and lean away from the origin. Failures are only
            // counted here, so a bad shape gives one failed check instead of hundreds.
            if (std::abs(glm::length(n) - 1.0f) > 1e-3f || glm::dot(n, mesh.position(v)) <= 0.0f) ++badNormals;
        }
        CHECK(inward == 0);
        CHECK(badNormals == 0);
    }
}

TEST_CASE("a plane lies at y = 0 facing up") {
    auto plane = Mesh::Plane(4, 6);
    // Compared exactly: the halves of 4 and 6 are whole numbers, so centring the plane costs no
    // rounding.
    CHECK(plane->localBounds().size() == glm::vec3(4, 0, 6));
    REQUIRE(plane->triangleCount() == 2);
    for (std::size_t t = 0; t < 2; ++t) {
        const glm::vec3 a = plane->position(plane->index(t * 3));
        const glm::vec3 b = plane->position(plane->index(t * 3 + 1));
        const glm::vec3 c = plane->position(plane->index(t * 3 + 2));
        CHECK(glm::cross(b - a, c - a).y > 0.0f);
    }
}

TEST_CASE("a rounded box keeps every point on its rounded surface") {
    const glm::vec3 half{1.0f, 0.5f, 1.5f};
    const float radius = 0.3f;
    auto mesh = Mesh::RoundedBox(half * 2.0f, radius, 4);
    // The box shrunk by the radius on all sides, here (0.7, 0.2, 1.2). The rounded surface is the
    // set of points exactly one radius away from it.
    const glm::vec3 core = half - radius;
    for (std::size_t v = 0; v < mesh->vertexCount(); ++v) {
        const glm::vec3 p = mesh->position(v);
        // Clamping gives the closest point of the core on flat faces, edges and corners alike. For
        // example (1, 0, 0) clamps to (0.7, 0, 0), which is 0.3 away and has the normal (1, 0, 0).
        const glm::vec3 nearest = glm::clamp(p, -core, core);
        CHECK(glm::length(p - nearest) == doctest::Approx(radius).epsilon(1e-3));
        CHECK(glm::length(mesh->normal(v) - glm::normalize(p - nearest)) < 1e-3f);
    }
}

TEST_CASE("a mesh built at run time takes new data, computes normals and moves its version on") {
    auto fan = Mesh::Create();
    const std::uint32_t start = fan->version();
    // The edges from the first corner are (0, 0, 1) and (1, 0, 0), whose cross product is exactly
    // (0, 1, 0), so the normal can be compared without a tolerance.
    const glm::vec3 triangle[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const std::uint32_t indices[] = {0, 1, 2};
    fan->SetData(triangle, {}, indices);
    CHECK(fan->version() != start);
    REQUIRE(fan->vertexCount() == 3);
    // Wound clockwise seen from above, so its front (and its normals) face up.
    CHECK(fan->normal(0) == glm::vec3(0, 1, 0));
    CHECK(fan->localBounds().max == glm::vec3(1, 0, 1));
    CHECK_FALSE(fan->hasColors());
    CHECK(fan->color(1) == glm::vec4(1.0f));  // white

    const std::uint32_t before = fan->version();
    // Lies wholly above y = 0, so bounds that merely grew to take in the new points would keep
    // their old minimum (0, 0, 0) and fail below.
    const glm::vec3 moved[] = {{0, 2, 0}, {0, 2, 3}, {3, 2, 0}};
    const glm::vec4 colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    fan->SetData(moved, {}, indices, colors);
    CHECK(fan->version() != before);
    CHECK(fan->localBounds().min == glm::vec3(0, 2, 0));
    CHECK(fan->localBounds().max == glm::vec3(3, 2, 3));
    REQUIRE(fan->hasColors());
    CHECK(fan->color(2) == glm::vec4(0, 0, 1, 1));
    CHECK(fan->index(2) == 2);
}

TEST_CASE("copies of meshes and materials are new things with the same settings") {
    auto box = Mesh::Box({1, 2, 3});
    Mesh copy(*box);
    CHECK(copy.id() != box->id());
    REQUIRE(copy.vertexCount() == box->vertexCount());
    for (std::size_t v = 0; v < copy.vertexCount(); ++v) CHECK(copy.position(v) == box->position(v));

    Material paint({0.2f, 0.4f, 0.6f, 1});
    paint.EnableKeyword("_EMISSION");
    paint.EnableKeyword("_EMISSION");  // twice is once
    paint.unlit = true;
    Material other(paint);
    CHECK(other.id() != paint.id());
    CHECK(other.baseColor == paint.baseColor);
    CHECK(other.unlit);
    CHECK(other.emissionEnabled());
    // A single disable has to undo both enables made before the copy. The last check shows that
    // the copy's keywords are its own and paint keeps its emission.
    other.DisableKeyword("_EMISSION");
    CHECK_FALSE(other.IsKeywordEnabled("_EMISSION"));
    CHECK_FALSE(other.emissionEnabled());
    CHECK(paint.emissionEnabled());
}

TEST_CASE("compact vertices made with Mesh::Vertex are the ones SetData stores, rounded as std::lround") {
    // Values on and beside the rounding halves, past the ends (clamped), signed zeros and NaN.
    const float halfStep = 0.5f / 32767.0f;
    // Scaled by 32767, halfStep lands at about 0.5, where std::lround steps from 0 to 1, and
    // nextafter gives the neighbouring float on the zero side.
    const float normalValues[] = {0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -7.0f, halfStep, -halfStep, std::nextafter(halfStep, 0.0f),
                                  std::nextafter(-halfStep, 0.0f), 0.70710678f, -0.33333334f, 2.5f / 32767.0f, std::nanf("")};
    const float colorValues[] = {0.0f, -0.0f, 1.0f, 2.0f, -0.5f, 0.5f / 255.0f, std::nextafter(0.5f / 255.0f, 0.0f), 0.5f,
                                 1.5f / 255.0f, 0.9999f, 0.25f, 0.75f, 0.1f, std::nanf("")};
    constexpr std::size_t N = std::size(normalValues);
    // Both tables are read with the same index, from the front and from the back, so they must be
    // equally long.
    static_assert(std::size(colorValues) == N);
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> colors;
    std::vector<MeshVertex> vertices;
    for (std::size_t i = 0; i < N; ++i) {
        const float n = normalValues[i], c = colorValues[i];
        positions.push_back({static_cast<float>(i), -static_cast<float>(i) * 0.5f, 3.0f});
        normals.push_back({n, -n, normalValues[N - 1 - i]});
        colors.push_back({c, colorValues[N - 1 - i], 1.0f - c, c});
        vertices.push_back(Mesh::Vertex(positions.back(), normals.back(), colors.back()));
    }
    const std::vector<std::uint32_t> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

    const auto fraction = [](float v) {
        const float x = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
        // lround sends halves away from zero, so 2.5 becomes 3 where rounding to even gives 2.
        // Only NaN differs from itself; it is turned into 0 because lround has no defined result
        // for it.
        return x == x ? static_cast<std::int16_t>(std::lround(x)) : std::int16_t{0};
    };
    const auto byte = [](float v) {
        // Clamping comes before scaling, so 2.0 gives 255 and -0.5 gives 0; 0.25 becomes 63.75 and
        // rounds to 64.
        const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
        return x == x ? static_cast<std::uint8_t>(std::lround(x)) : std::uint8_t{0};
    };
    for (std::size_t i = 0; i < N; ++i) {
        CAPTURE(i);
        for (int k = 0; k < 3; ++k) CHECK(vertices[i].normal[k] == fraction(normals[i][k]));
        // The unused fourth component has to be zero, since whole vertices are compared byte by
        // byte further down.
        CHECK(vertices[i].normal[3] == 0);
        for (int k = 0; k < 4; ++k) CHECK(vertices[i].color[k] == byte(colors[i][k]));
    }
    // A plain shape's colour taken from another vertex leaves the normal rounded the same.
    const MeshVertex tinted = Mesh::Vertex(positions[2], normals[2], vertices[5]);
    CHECK(std::memcmp(tinted.normal, vertices[2].normal, sizeof tinted.normal) == 0);
    CHECK(std::memcmp(tinted.color, vertices[5].color, sizeof tinted.color) == 0);

    auto given = Mesh::Create();
    given->SetData(positions, normals, indices, colors);
    auto handed = Mesh::Create();
    const std::uint32_t before = handed->version();
    handed->SetVertices(vertices, indices, true);
    CHECK(handed->version() != before);
    REQUIRE(handed->vertexCount() == given->vertexCount());
    // Reads N vertices from both meshes, so the counts must have been found equal first.
    CHECK(std::memcmp(handed->vertices().data(), given->vertices().data(), N * sizeof(MeshVertex)) == 0);
    CHECK(handed->hasColors());
    CHECK_FALSE(handed->wideIndices());
    REQUIRE(handed->indexCount() == indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) CHECK(handed->index(i) == given->index(i));
    CHECK(handed->localBounds().min == given->localBounds().min);
    CHECK(handed->localBounds().max == given->localBounds().max);

    // Empty input must clear the mesh: the 14 vertices, 12 indices and the colour flag set above
    // may not linger.
    handed->SetVertices({}, {}, false);
    CHECK(handed->vertexCount() == 0);
    CHECK(handed->indexCount() == 0);
    CHECK_FALSE(handed->hasColors());
}
