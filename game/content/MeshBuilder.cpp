#include "game/content/MeshBuilder.h"

#include <algorithm>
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
    // Written straight into the mesh's compact vertices (as Mesh::SetData would round them),
    // grown with resize (which doubles the storage, as push_back does): the builders make a
    // hundred thousand vertices before the first frame.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const std::size_t count = shape.vertexCount();
    const glm::mat3 linear(placement);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool shapeColored = shape.hasColors();
    const std::span<const MeshVertex> from = shape.vertices();
    const MeshVertex tint = Mesh::Vertex(glm::vec3(0.0f), glm::vec3(0.0f), color);  // a plain shape's colour, rounded once
    if (vertices_.capacity() == 0) {
        // Past the first few doublings at once: most models run to hundreds of vertices.
        vertices_.reserve(std::max<std::size_t>(count, 512));
        indices_.reserve(std::max<std::size_t>(shape.indexCount(), 768));
    }
    vertices_.resize(base + count);
    MeshVertex* out = vertices_.data() + base;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 position = glm::vec3(placement * glm::vec4(from[i].position, 1.0f));
        const glm::vec3 n = normalMatrix * shape.normal(i);
        const float length = glm::length(n);
        const glm::vec3 normal = length > 1e-8f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
        out[i] = shapeColored ? Mesh::Vertex(position, normal, color * shape.color(i)) : Mesh::Vertex(position, normal, tint);
    }
    const bool mirrored = glm::determinant(linear) < 0.0f;
    const std::size_t indexCount = shape.indexCount();
    const std::size_t firstIndex = indices_.size();
    indices_.resize(firstIndex + indexCount / 3 * 3);
    std::uint32_t* index = indices_.data() + firstIndex;
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        *index++ = base + shape.index(i);
        *index++ = base + shape.index(mirrored ? i + 2 : i + 1);
        *index++ = base + shape.index(mirrored ? i + 1 : i + 2);
    }
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
    std::shared_ptr<Mesh> mesh = Mesh::Create();
    mesh->SetVertices(vertices_, indices_, !vertices_.empty());
    return mesh;
}
