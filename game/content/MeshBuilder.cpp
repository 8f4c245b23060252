#include "game/content/MeshBuilder.h"

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Core.h"
#include "engine/render/Render.h"

glm::mat4 Place(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), position);
    const glm::mat4 turned = glm::mat4_cast(EulerToQuat(eulerDegrees));
    return glm::scale(moved * turned, scale);
}

void MeshBuilder::Add(const Mesh& shape, const glm::mat4& placement, glm::vec4 color) {
    const auto base = static_cast<std::uint32_t>(positions_.size());
    const glm::mat3 linear(placement);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool shapeColored = shape.hasColors();
    for (std::size_t i = 0; i < shape.vertexCount(); ++i) {
        positions_.push_back(glm::vec3(placement * glm::vec4(shape.position(i), 1.0f)));
        const glm::vec3 n = normalMatrix * shape.normal(i);
        const float length = glm::length(n);
        normals_.push_back(length > 1e-8f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f));
        colors_.push_back(shapeColored ? color * shape.color(i) : color);
    }
    const bool mirrored = glm::determinant(linear) < 0.0f;
    const std::size_t indexCount = shape.indexCount();
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        indices_.push_back(base + shape.index(i));
        indices_.push_back(base + shape.index(mirrored ? i + 2 : i + 1));
        indices_.push_back(base + shape.index(mirrored ? i + 1 : i + 2));
    }
}

std::shared_ptr<Mesh> MeshBuilder::Build() const {
    std::shared_ptr<Mesh> mesh = Mesh::Create();
    mesh->SetData(positions_, normals_, indices_, colors_);
    return mesh;
}
