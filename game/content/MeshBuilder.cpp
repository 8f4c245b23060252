#include "game/content/MeshBuilder.h"

#include <cstdint>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Core.h"
#include "engine/render/Render.h"

glm::mat4 Place(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), position);
    const glm::mat4 turned = glm::mat4_cast(EulerToQuat(eulerDegrees));
    return glm::scale(moved * turned, scale);
}

void MeshBuilder::Add(const Mesh& shape, const glm::mat4& placement, glm::vec4 color) {
    // Grown with resize (which grows the storage by doubling, as push_back does) and written in
    // place: the builders make a few hundred thousand vertices before the first frame.
    const auto base = static_cast<std::uint32_t>(positions_.size());
    const std::size_t count = shape.vertexCount();
    const glm::mat3 linear(placement);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool shapeColored = shape.hasColors();
    const std::span<const MeshVertex> vertices = shape.vertices();
    positions_.resize(base + count);
    normals_.resize(base + count);
    colors_.resize(base + count);
    glm::vec3* positions = positions_.data() + base;
    glm::vec3* normals = normals_.data() + base;
    glm::vec4* colors = colors_.data() + base;
    for (std::size_t i = 0; i < count; ++i) {
        positions[i] = glm::vec3(placement * glm::vec4(vertices[i].position, 1.0f));
        const glm::vec3 n = normalMatrix * shape.normal(i);
        const float length = glm::length(n);
        normals[i] = length > 1e-8f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
        colors[i] = shapeColored ? color * shape.color(i) : color;
    }
    const bool mirrored = glm::determinant(linear) < 0.0f;
    const std::size_t indexCount = shape.indexCount();
    const std::size_t firstIndex = indices_.size();
    indices_.resize(firstIndex + indexCount / 3 * 3);
    std::uint32_t* out = indices_.data() + firstIndex;
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        *out++ = base + shape.index(i);
        *out++ = base + shape.index(mirrored ? i + 2 : i + 1);
        *out++ = base + shape.index(mirrored ? i + 1 : i + 2);
    }
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
    std::shared_ptr<Mesh> mesh = Mesh::Create();
    mesh->SetData(positions_, normals_, indices_, colors_);
    return mesh;
}
