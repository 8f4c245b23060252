// Mesh shapes, run-time meshes and materials.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/render/Render.h"

namespace {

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
        REQUIRE(mesh.triangleCount() > 0);
        CHECK(mesh.vertices().size() == mesh.vertexCount());
        CHECK(mesh.localBounds().center().x == doctest::Approx(0).epsilon(1e-4));
        CHECK(mesh.localBounds().center().y == doctest::Approx(0).epsilon(1e-4));
        CHECK(mesh.localBounds().center().z == doctest::Approx(0).epsilon(1e-4));
        // The round shapes' rings land exactly on their widest points in x (segment 0).
        CHECK(mesh.localBounds().size().x == doctest::Approx(shape.size.x).epsilon(1e-3));
        CHECK(mesh.localBounds().size().y == doctest::Approx(shape.size.y).epsilon(1e-3));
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
            if (glm::dot(front, (a + b + c) / 3.0f) <= 0.0f) ++inward;
        }
        for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
            const glm::vec3 n = mesh.normal(v);
            if (std::abs(glm::length(n) - 1.0f) > 1e-3f || glm::dot(n, mesh.position(v)) <= 0.0f) ++badNormals;
        }
        CHECK(inward == 0);
        CHECK(badNormals == 0);
    }
}

TEST_CASE("a plane lies at y = 0 facing up") {
    auto plane = Mesh::Plane(4, 6);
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
    const glm::vec3 core = half - radius;
    for (std::size_t v = 0; v < mesh->vertexCount(); ++v) {
        const glm::vec3 p = mesh->position(v);
        const glm::vec3 nearest = glm::clamp(p, -core, core);
        CHECK(glm::length(p - nearest) == doctest::Approx(radius).epsilon(1e-3));
        CHECK(glm::length(mesh->normal(v) - glm::normalize(p - nearest)) < 1e-3f);
    }
}

TEST_CASE("a mesh built at run time takes new data, computes normals and moves its version on") {
    auto fan = Mesh::Create();
    const std::uint32_t start = fan->version();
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

TEST_CASE("vertices given in the GPU's form make the same mesh as the data they were made from") {
    // Odd values on purpose: normals and colours between two steps, a colour past 1.
    const glm::vec3 positions[] = {{-1.5f, 0.25f, 3}, {2, -7, 0.125f}, {0.3f, 0.7f, -0.9f}, {4, 4, 4}};
    const glm::vec3 normals[] = {glm::normalize(glm::vec3(1, 2, 3)), {0, 1, 0}, glm::normalize(glm::vec3(-0.3f, 0.1f, -0.9f)), {0, 0, -1}};
    const glm::vec4 colors[] = {{0.5f, 0.25f, 0.126f, 1}, {1.2f, 0, 0.999f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 0, 0, 0}};
    const std::uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    auto fromData = Mesh::Create();
    fromData->SetData(positions, normals, indices, colors);
    std::vector<MeshVertex> vertices;
    for (int i = 0; i < 4; ++i) vertices.push_back(Mesh::MakeVertex(positions[i], normals[i], colors[i]));
    auto fromVertices = Mesh::Create();
    const std::uint32_t start = fromVertices->version();
    fromVertices->SetVertices(vertices, indices, true);
    CHECK(fromVertices->version() != start);
    REQUIRE(fromVertices->vertexCount() == fromData->vertexCount());
    REQUIRE(fromVertices->indexCount() == fromData->indexCount());
    for (std::size_t i = 0; i < fromData->vertexCount(); ++i) {
        CHECK(std::memcmp(&fromVertices->vertices()[i], &fromData->vertices()[i], sizeof(MeshVertex)) == 0);
    }
    for (std::size_t i = 0; i < fromData->indexCount(); ++i) CHECK(fromVertices->index(i) == fromData->index(i));
    CHECK(fromVertices->hasColors());
    CHECK(fromVertices->localBounds().min == fromData->localBounds().min);
    CHECK(fromVertices->localBounds().max == fromData->localBounds().max);
    CHECK(fromVertices->wideIndices() == fromData->wideIndices());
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
    other.DisableKeyword("_EMISSION");
    CHECK_FALSE(other.IsKeywordEnabled("_EMISSION"));
    CHECK_FALSE(other.emissionEnabled());
    CHECK(paint.emissionEnabled());
}
