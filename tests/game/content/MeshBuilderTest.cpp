// Models are merged from placed shapes; a placement that mirrors or squashes a shape must still
// give triangles that face outwards and normals that agree with them, or the model draws inside
// out (the renderer culls back faces) or lit from the wrong side.
#include <doctest/doctest.h>

#include <glm/glm.hpp>

#include "engine/render/Render.h"
#include "game/content/MeshBuilder.h"

namespace {

// Every triangle's winding (clockwise seen from the front: cross(b - a, c - a) points out)
// agrees with its vertex normals and points away from the shape's centre.
void CheckFacesOutwards(const Mesh& mesh, glm::vec3 centre) {
    for (std::size_t i = 0; i < mesh.indexCount(); i += 3) {
        const glm::vec3 a = mesh.position(mesh.index(i)), b = mesh.position(mesh.index(i + 1)), c = mesh.position(mesh.index(i + 2));
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::length(face) < 1e-9f) continue;
        CAPTURE(i);
        CHECK(glm::dot(face, (a + b + c) / 3.0f - centre) > 0.0f);
        for (std::size_t k = 0; k < 3; ++k) CHECK(glm::dot(face, mesh.normal(mesh.index(i + k))) > 0.0f);
    }
}

}  // namespace

TEST_CASE("merged shapes keep facing outwards, mirrored and squashed ones too") {
    const std::shared_ptr<Mesh> box = Mesh::Box({1.0f, 1.0f, 1.0f});
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 scale;
    };
    const Case cases[] = {
        {"placed", {2, 1, -3}, {0, 0, 0}, {1, 1, 1}},
        {"turned and squashed", {0, 0.5f, 0}, {30, 45, 10}, {2.0f, 0.1f, 0.7f}},
        {"mirrored on one axis", {-1, 0, 0}, {0, 20, 0}, {-1.5f, 1, 1}},
        {"mirrored on three axes", {0, 0, 4}, {0, 0, 0}, {-1, -2, -1}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        MeshBuilder builder;
        builder.Add(*box, Place(c.position, c.euler, c.scale), {0.5f, 1.0f, 0.25f, 1.0f});
        const std::shared_ptr<Mesh> mesh = builder.Build();
        REQUIRE(mesh->vertexCount() == box->vertexCount());
        REQUIRE(mesh->triangleCount() == box->triangleCount());
        CheckFacesOutwards(*mesh, c.position);
        for (std::size_t v = 0; v < mesh->vertexCount(); ++v) CHECK(glm::length(mesh->normal(v)) == doctest::Approx(1.0f).epsilon(1e-4));
    }
}

TEST_CASE("merged shapes carry their colours and sit where they were placed") {
    MeshBuilder builder;
    const std::shared_ptr<Mesh> box = Mesh::Box({1.0f, 1.0f, 1.0f});
    builder.Add(*box, Place({0, 0, 0}), {1, 0, 0, 1});
    builder.Add(*box, Place({5, 0, 0}, {0, 90, 0}, {2, 2, 2}), {0, 0, 1, 1});
    const std::shared_ptr<Mesh> mesh = builder.Build();
    const std::size_t first = box->vertexCount();
    REQUIRE(mesh->hasColors());
    REQUIRE(mesh->vertexCount() == 2 * first);
    CHECK(mesh->color(0) == glm::vec4(1, 0, 0, 1));
    CHECK(mesh->color(first) == glm::vec4(0, 0, 1, 1));
    CHECK(mesh->index(box->indexCount()) >= first);  // the second shape's triangles use its own vertices
    const BoundingBox bounds = mesh->localBounds();
    CHECK(bounds.min.x == doctest::Approx(-0.5f));
    CHECK(bounds.max.x == doctest::Approx(6.0f));
    CHECK(bounds.max.y == doctest::Approx(1.0f));
}
