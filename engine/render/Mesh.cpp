/*
 * Gives boxes their tests and transforms, and gives meshes their identity and data. Vertex data
 * enters a mesh through SetData or is copied from another mesh. SetData stores the arrays, fills
 * in missing normals, refits the local box and moves the version on. The id stays with the object
 * for life, so id and version together tell whether a copy kept elsewhere is stale.
 */
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/render/Render.h"

namespace {

// Relaxed order is enough: the ids only have to differ, and no other data is published through the
// counter.
std::uint32_t NextMeshId() {
    static std::atomic<std::uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// ---- BoundingBox ----

bool BoundingBox::Contains(glm::vec3 point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

bool BoundingBox::Intersects(const BoundingBox& other) const {
    return glm::all(glm::lessThanEqual(min, other.max)) && glm::all(glm::greaterThanEqual(max, other.min));
}

void BoundingBox::Encapsulate(glm::vec3 point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

BoundingBox BoundingBox::Transformed(const glm::mat4& matrix) const {
    // The centre moves with the matrix; the extents grow by the absolute rotation-scale part,
    // which is exact for the box around a moved box and needs no corner loop.
    const glm::vec3 c = glm::vec3(matrix * glm::vec4(center(), 1.0f));
    const glm::vec3 e = extents();
    const glm::mat3 m(matrix);
    // Taking absolute values keeps the extents positive under mirroring. A quarter turn about y
    // takes extents (1, 2, 3) to (3, 2, 1).
    const glm::vec3 worldExtents = glm::abs(m[0]) * e.x + glm::abs(m[1]) * e.y + glm::abs(m[2]) * e.z;
    return {c - worldExtents, c + worldExtents};
}

// ---- Mesh ----

Mesh::Mesh() : id_(NextMeshId()) {}

// The shared-from-this base starts fresh, so the copy is not tied to the owners of other.
Mesh::Mesh(const Mesh& other)
    : std::enable_shared_from_this<Mesh>(),
      positions_(other.positions_),
      normals_(other.normals_),
      colors_(other.colors_),
      indices_(other.indices_),
      localBounds_(other.localBounds_),
      version_(1),
      id_(NextMeshId()) {}

Mesh& Mesh::operator=(const Mesh& other) {
    // Self-assignment changes no data, so the version stays put.
    if (this == &other) return *this;
    positions_ = other.positions_;
    normals_ = other.normals_;
    colors_ = other.colors_;
    indices_ = other.indices_;
    localBounds_ = other.localBounds_;
    ++version_;
    return *this;
}

std::shared_ptr<Mesh> Mesh::Create() { return std::make_shared<Mesh>(); }

void Mesh::SetData(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                   std::span<const std::uint32_t> indices, std::span<const glm::vec4> colors) {
    assert(indices.size() % 3 == 0 && "indices come in threes");
    assert((normals.empty() || normals.size() == positions.size()) && "one normal per position");
    assert((colors.empty() || colors.size() == positions.size()) && "one colour per position");
    // assign() keeps the capacity, so a mesh rebuilt every frame at a steady size never allocates.
    positions_.assign(positions.begin(), positions.end());
    indices_.assign(indices.begin(), indices.end());
    colors_.assign(colors.begin(), colors.end());
#ifndef NDEBUG
    // Checked in debug builds only; the normal loop below indexes positions_ unchecked.
    for (std::uint32_t index : indices_) assert(index < positions_.size() && "index past the vertices");
#endif
    if (!normals.empty()) {
        normals_.assign(normals.begin(), normals.end());
    } else {
        // Area-weighted smooth normals: the cross product's length is twice the area.
        normals_.assign(positions_.size(), glm::vec3(0.0f));
        // Testing i + 2 skips an incomplete last triple: with 7 indices, i takes 0 and 3, then
        // stops at 6.
        for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
            const std::uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
            const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
            normals_[a] += face;
            normals_[b] += face;
            normals_[c] += face;
        }
        for (glm::vec3& n : normals_) {
            const float length = glm::length(n);
            // A vertex in no triangle, or whose faces cancel out, sums to about zero; it gets
            // straight up instead of a division by zero.
            n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
        }
    }
    if (positions_.empty()) {
        localBounds_ = {};
    } else {
        // Seeded from a real vertex, because a default box would pull in the origin: x from 5 to 6
        // would become 0 to 6.
        localBounds_ = {positions_[0], positions_[0]};
        for (const glm::vec3& p : positions_) localBounds_.Encapsulate(p);
    }
    ++version_;
}
