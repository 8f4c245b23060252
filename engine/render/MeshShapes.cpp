// The shape makers. Each builds its vertices with their normals and lets ShapeBuilder wind every
// triangle to face the way its normals point, so no shape can come out inside-out.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/render/Render.h"

namespace {

struct ShapeBuilder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<std::uint32_t> indices;

    std::uint32_t Vertex(glm::vec3 position, glm::vec3 normal) {
        positions.push_back(position);
        normals.push_back(glm::normalize(normal));
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    // Turned so its front faces where its vertex normals point; slivers with no area are left
    // out (the rows of a sphere meet in one point at the poles).
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(face, face) < 1e-14f) return;
        if (glm::dot(face, normals[a] + normals[b] + normals[c]) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    // a, b, c, d in order around the quad's edge.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Rows of (columns + 1) vertices made by row-major order, joined into quads.
    void Grid(std::uint32_t first, int rows, int columns) {
        const auto at = [&](int row, int column) {
            return first + static_cast<std::uint32_t>(row * (columns + 1) + column);
        };
        for (int row = 0; row + 1 < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                Quad(at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row + 1, column));
            }
        }
    }

    // A flat disc at height y facing normal.y's way: a centre and a ring.
    void Disc(float radius, float y, float normalY, int segments) {
        const glm::vec3 normal{0.0f, normalY, 0.0f};
        const std::uint32_t centre = Vertex({0.0f, y, 0.0f}, normal);
        for (int k = 0; k <= segments; ++k) {
            const float angle = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
            Vertex({radius * std::cos(angle), y, radius * std::sin(angle)}, normal);
        }
        for (int k = 0; k < segments; ++k) {
            Triangle(centre, centre + 1 + static_cast<std::uint32_t>(k), centre + 2 + static_cast<std::uint32_t>(k));
        }
    }

    std::shared_ptr<Mesh> Finish() {
        std::shared_ptr<Mesh> mesh = Mesh::Create();
        mesh->SetData(positions, normals, indices);
        return mesh;
    }
};

glm::vec3 Axis(int i) {
    glm::vec3 axis{0.0f};
    axis[i] = 1.0f;
    return axis;
}

// Direction k of a ring round y; k = segments comes back to the first, closing the ring on a
// seam vertex of its own.
glm::vec3 Around(int k, int segments) {
    const float angle = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
    return {std::cos(angle), 0.0f, std::sin(angle)};
}

// Rows of a body of revolution: each row a height offset and the polar angle of its normal
// (0 straight up, pi straight down); radius scales the sphere part.
void Revolve(ShapeBuilder& shape, const std::vector<std::pair<float, float>>& rows, float radius, int segments) {
    const std::uint32_t first = static_cast<std::uint32_t>(shape.positions.size());
    for (const auto& [offsetY, polar] : rows) {
        for (int k = 0; k <= segments; ++k) {
            const glm::vec3 around = Around(k, segments);
            const glm::vec3 normal = around * std::sin(polar) + glm::vec3(0.0f, std::cos(polar), 0.0f);
            shape.Vertex(normal * radius + glm::vec3(0.0f, offsetY, 0.0f), normal);
        }
    }
    shape.Grid(first, static_cast<int>(rows.size()), segments);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    const glm::vec3 half = size * 0.5f;
    ShapeBuilder shape;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 normal = Axis(axis) * side;
            const glm::vec3 u = Axis((axis + 1) % 3) * half[(axis + 1) % 3];
            const glm::vec3 v = Axis((axis + 2) % 3) * half[(axis + 2) % 3];
            const glm::vec3 centre = normal * half[axis];
            const std::uint32_t a = shape.Vertex(centre - u - v, normal);
            const std::uint32_t b = shape.Vertex(centre + u - v, normal);
            const std::uint32_t c = shape.Vertex(centre + u + v, normal);
            const std::uint32_t d = shape.Vertex(centre - u + v, normal);
            shape.Quad(a, b, c, d);
        }
    }
    return shape.Finish();
}

std::shared_ptr<Mesh> Mesh::RoundedBox(glm::vec3 size, float radius, int segments) {
    const glm::vec3 half = size * 0.5f;
    const float r = std::min(radius, std::min(half.x, std::min(half.y, half.z)));
    if (r <= 0.0f) return Box(size);
    const int steps = std::max(1, segments);
    const glm::vec3 inner = half - r;

    // Each face is a grid pushed out onto the rounded surface. Its bands are spaced so that
    // the normals turn in even steps, and each face takes its half (45 degrees) of every arc,
    // so neighbouring faces meet on the same points.
    const auto coordinates = [&](float innerHalf) {
        std::vector<float> values;
        for (int j = steps; j >= 1; --j) {
            values.push_back(-innerHalf - r * std::tan(glm::quarter_pi<float>() * static_cast<float>(j) / static_cast<float>(steps)));
        }
        values.push_back(-innerHalf);
        if (innerHalf > 1e-6f) values.push_back(innerHalf);
        for (int j = 1; j <= steps; ++j) {
            values.push_back(innerHalf + r * std::tan(glm::quarter_pi<float>() * static_cast<float>(j) / static_cast<float>(steps)));
        }
        return values;
    };

    ShapeBuilder shape;
    for (int axis = 0; axis < 3; ++axis) {
        const int uAxis = (axis + 1) % 3;
        const int vAxis = (axis + 2) % 3;
        const std::vector<float> us = coordinates(inner[uAxis]);
        const std::vector<float> vs = coordinates(inner[vAxis]);
        for (float side : {-1.0f, 1.0f}) {
            const std::uint32_t first = static_cast<std::uint32_t>(shape.positions.size());
            for (float v : vs) {
                for (float u : us) {
                    glm::vec3 onFace{0.0f};
                    onFace[axis] = side * half[axis];
                    onFace[uAxis] = u;
                    onFace[vAxis] = v;
                    const glm::vec3 core = glm::clamp(onFace, -inner, inner);
                    const glm::vec3 normal = glm::normalize(onFace - core);
                    shape.Vertex(core + normal * r, normal);
                }
            }
            shape.Grid(first, static_cast<int>(vs.size()), static_cast<int>(us.size()) - 1);
        }
    }
    return shape.Finish();
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    const int s = std::max(3, segments);
    const float halfHeight = height * 0.5f;
    ShapeBuilder shape;
    const std::uint32_t first = static_cast<std::uint32_t>(shape.positions.size());
    for (float y : {-halfHeight, halfHeight}) {
        for (int k = 0; k <= s; ++k) {
            const glm::vec3 around = Around(k, s);
            shape.Vertex(around * radius + glm::vec3(0.0f, y, 0.0f), around);
        }
    }
    shape.Grid(first, 2, s);
    shape.Disc(radius, halfHeight, 1.0f, s);
    shape.Disc(radius, -halfHeight, -1.0f, s);
    return shape.Finish();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int rings, int segments) {
    const int ringCount = std::max(2, rings);
    std::vector<std::pair<float, float>> rows;
    for (int i = 0; i <= ringCount; ++i) {
        rows.emplace_back(0.0f, glm::pi<float>() * static_cast<float>(i) / static_cast<float>(ringCount));
    }
    ShapeBuilder shape;
    Revolve(shape, rows, radius, std::max(3, segments));
    return shape.Finish();
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    assert(height >= 2.0f * radius - 1e-4f && "a capsule is at least as tall as it is wide");
    const int s = std::max(3, segments);
    const int capRings = std::max(2, s / 4);
    const float straightHalf = std::max(0.0f, height * 0.5f - radius);
    std::vector<std::pair<float, float>> rows;
    for (int i = 0; i <= capRings; ++i) {
        rows.emplace_back(straightHalf, glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings));
    }
    for (int i = 0; i <= capRings; ++i) {
        rows.emplace_back(-straightHalf, glm::half_pi<float>() * (1.0f + static_cast<float>(i) / static_cast<float>(capRings)));
    }
    ShapeBuilder shape;
    Revolve(shape, rows, radius, s);
    return shape.Finish();
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    const int s = std::max(3, segments);
    const float halfHeight = height * 0.5f;
    ShapeBuilder shape;
    const auto sideNormal = [&](float angle) {
        return glm::vec3(height * std::cos(angle), radius, height * std::sin(angle));
    };
    for (int k = 0; k < s; ++k) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(s);
        const float a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / static_cast<float>(s);
        const std::uint32_t b0 = shape.Vertex({radius * std::cos(a0), -halfHeight, radius * std::sin(a0)}, sideNormal(a0));
        const std::uint32_t b1 = shape.Vertex({radius * std::cos(a1), -halfHeight, radius * std::sin(a1)}, sideNormal(a1));
        // The tip gets one vertex per side, facing between its two edges, so it shades smoothly.
        const std::uint32_t tip = shape.Vertex({0.0f, halfHeight, 0.0f}, sideNormal((a0 + a1) * 0.5f));
        shape.Triangle(b0, b1, tip);
    }
    shape.Disc(radius, -halfHeight, -1.0f, s);
    return shape.Finish();
}

std::shared_ptr<Mesh> Mesh::Plane(float sizeX, float sizeZ) {
    const float x = sizeX * 0.5f;
    const float z = sizeZ * 0.5f;
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    ShapeBuilder shape;
    const std::uint32_t a = shape.Vertex({-x, 0.0f, -z}, up);
    const std::uint32_t b = shape.Vertex({x, 0.0f, -z}, up);
    const std::uint32_t c = shape.Vertex({x, 0.0f, z}, up);
    const std::uint32_t d = shape.Vertex({-x, 0.0f, z}, up);
    shape.Quad(a, b, c, d);
    return shape.Finish();
}
