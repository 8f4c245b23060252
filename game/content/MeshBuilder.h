#pragma once
// MeshBuilder — one mesh out of many simple shapes, each placed and coloured, so a model of a
// dozen pieces draws with one renderer (the colours ride on the vertices and multiply a white
// material).
//
//   MeshBuilder gear;
//   gear.Add(*Mesh::Cylinder(0.22f, 0.1f, 12), {}, palette::GearSteel);
//   gear.Add(*tooth, Place({0.25f, 0, 0}, {0, 45, 0}), palette::GearSteel);
//   renderer.mesh = gear.Build();
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Render.h"  // Mesh, MeshVertex

// A placement: translate, then rotate (Euler degrees, as Transform), then scale, applied to a
// shape made around its own origin.
glm::mat4 Place(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f));

class MeshBuilder {
public:
    // Appends shape moved by placement and tinted by color. NOTE: a mirroring placement
    // (negative scale) turns the triangles inside out; their winding is flipped back.
    void Add(const Mesh& shape, const glm::mat4& placement, glm::vec4 color);
    bool empty() const { return indices_.empty(); }
    std::shared_ptr<Mesh> Build() const;

private:
    std::vector<MeshVertex> vertices_;  // as the mesh keeps them
    std::vector<std::uint32_t> indices_;
};
