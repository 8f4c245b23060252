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

Mesh::Mesh(const Mesh& other)
    : std::enable_shared_from_this<Mesh>(),
      vertices_(other.vertices_),
      indices16_(other.indices16_),
      indices32_(other.indices32_),
      wideIndices_(other.wideIndices_),
      hasColors_(other.hasColors_),
      localBounds_(other.localBounds_),
      version_(1),
      id_(NextMeshId()) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    vertices_ = other.vertices_;
    indices16_ = other.indices16_;
    indices32_ = other.indices32_;
    wideIndices_ = other.wideIndices_;
    hasColors_ = other.hasColors_;
    localBounds_ = other.localBounds_;
    ++version_;
    return *this;
}

std::shared_ptr<Mesh> Mesh::Create() { return std::make_shared<Mesh>(); }

namespace {

// The nearest whole number, halves away from zero (as std::lround), inline: the library call was
// a fifth of the start-up's instructions (seven a vertex). In double precision x +- 0.5 is exact
// for every float up to 2^31, so truncating it rounds exactly. NaN gives 0, as the library's
// answer cast to the narrow type did.
inline int RoundHalfAway(float x) {
    if (!(x == x)) return 0;
    const double wide = static_cast<double>(x);
    return static_cast<int>(wide + std::copysign(0.5, wide));
}

std::int16_t ToFraction(float value) { return static_cast<std::int16_t>(RoundHalfAway(std::clamp(value, -1.0f, 1.0f) * 32767.0f)); }
float FromFraction(std::int16_t value) { return std::max(static_cast<float>(value) / 32767.0f, -1.0f); }
std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(RoundHalfAway(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

MeshVertex Mesh::Vertex(glm::vec3 position, glm::vec3 normal, glm::vec4 color) {
    MeshVertex v;
    v.position = position;
    for (int k = 0; k < 3; ++k) v.normal[k] = ToFraction(normal[k]);
    v.normal[3] = 0;
    for (int k = 0; k < 4; ++k) v.color[k] = ToByte(color[k]);
    return v;
}

MeshVertex Mesh::Vertex(glm::vec3 position, glm::vec3 normal, const MeshVertex& colorOf) {
    MeshVertex v;
    v.position = position;
    for (int k = 0; k < 3; ++k) v.normal[k] = ToFraction(normal[k]);
    v.normal[3] = 0;
    for (int k = 0; k < 4; ++k) v.color[k] = colorOf.color[k];
    return v;
}

void Mesh::SetVertices(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices, bool colored) {
    assert(indices.size() % 3 == 0 && "indices come in threes");
#ifndef NDEBUG
    for (std::uint32_t index : indices) assert(index < vertices.size() && "index past the vertices");
#endif
    vertices_.assign(vertices.begin(), vertices.end());
    hasColors_ = colored;
    SetIndices(indices);
    ++version_;
}

// The indices in their width, and the box round the positions (the vertices are in place).
void Mesh::SetIndices(std::span<const std::uint32_t> indices) {
    wideIndices_ = vertices_.size() > 65536;
    if (wideIndices_) {
        indices32_.assign(indices.begin(), indices.end());
        indices16_.clear();
    } else {
        indices16_.resize(indices.size());
        for (std::size_t i = 0; i < indices.size(); ++i) indices16_[i] = static_cast<std::uint16_t>(indices[i]);
        indices32_.clear();
    }
    if (vertices_.empty()) {
        localBounds_ = {};
    } else {
        glm::vec3 low = vertices_[0].position, high = vertices_[0].position;
        for (const MeshVertex& v : vertices_) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
        localBounds_ = {low, high};
    }
}

glm::vec3 Mesh::normal(std::size_t vertex) const {
    const std::int16_t* n = vertices_[vertex].normal;
    return {FromFraction(n[0]), FromFraction(n[1]), FromFraction(n[2])};
}

glm::vec4 Mesh::color(std::size_t vertex) const {
    const std::uint8_t* c = vertices_[vertex].color;
    return glm::vec4(c[0], c[1], c[2], c[3]) / 255.0f;
}

void Mesh::SetData(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                   std::span<const std::uint32_t> indices, std::span<const glm::vec4> colors) {
    assert(indices.size() % 3 == 0 && "indices come in threes");
    assert((normals.empty() || normals.size() == positions.size()) && "one normal per position");
    assert((colors.empty() || colors.size() == positions.size()) && "one colour per position");
#ifndef NDEBUG
    for (std::uint32_t index : indices) assert(index < positions.size() && "index past the vertices");
#endif
    // resize() and assign() keep the capacity, so a mesh rebuilt every frame at a steady size
    // never allocates (nor does the scratch of computed normals, which keeps its largest size).
    static std::vector<glm::vec3> smooth;
    if (normals.empty()) {
        // Area-weighted smooth normals: the cross product's length is twice the area.
        smooth.assign(positions.size(), glm::vec3(0.0f));
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            smooth[a] += face;
            smooth[b] += face;
            smooth[c] += face;
        }
        for (glm::vec3& n : smooth) {
            const float length = glm::length(n);
            n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
        }
        normals = smooth;
    }
    vertices_.resize(positions.size());
    hasColors_ = !colors.empty();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        vertices_[i] = Vertex(positions[i], normals[i], hasColors_ ? colors[i] : glm::vec4(1.0f));
    }
    SetIndices(indices);
    ++version_;
}
