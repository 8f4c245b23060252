#pragma once
// FOVObject — a flat fan that shows what can be seen from its object: rays cast outwards across
// fov degrees, each ending at the first thing it hits or at the view distance, rebuilt into a
// mesh every frame. It only draws; nothing reads it.
//
//   GameObject& cone = scene.CreateObject("ViewCone", &worker);
//   cone.AddComponent<MeshRenderer>().material = Material::Create({1, 1, 0.6f, 0.4f});
//   cone.AddComponent<FOVObject>().fov = 60;
//
// Angles are degrees in the ground (x-z) plane, from +x towards +z: angle a points along
// (cos a, 0, sin a). The fan is centred on the object's facing and runs clockwise seen from
// above, from facing + fov/2 down to facing - fov/2, in rayCount + 1 rays and rayCount
// triangles. Rays start at origin (in the object's space) and the hit points are stored in the
// object's space too, so the fan sits where it was cast from however the object moves or turns.
//
// Scene data: a MeshRenderer on the same object (its mesh is replaced at start) and its material.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Core.h"

class Mesh;

class FOVObject : public Component {
public:
    static constexpr float DegreesToRadians = 0.017453292f;
    static constexpr float RadiansToDegrees = 57.29578f;

private:
    std::shared_ptr<Mesh> mesh;  // the fan, made at start
public:
    float fov = 90.0f;           // angular width of the fan, degrees
    int rayCount = 5;            // angular steps (at least 1; less reads as 1)
    float angleIncrease = 0.0f;  // fov / rayCount, worked out each frame
private:
    float viewDistance = 5.0f;   // longest ray
    float startingAngle = 0.0f;  // angle of the first ray, worked out each frame
    glm::vec3 origin{0.0f};      // where every ray starts, in the object's space

public:
    // The angle of dir's x and y components, in degrees within [0, 360): a plain 2D helper
    // (pass (x, z, 0) for a ground direction). A zero vector reads as 0.
    static float GetAngleFromVectorFloat(glm::vec3 dir);
    // (cos a, 0, sin a) with a = angle in degrees.
    static glm::vec3 GetVectorFromAngle(float angle);

    const std::shared_ptr<Mesh>& fanMesh() const { return mesh; }  // for drawing and inspection

    void Start() override;   // makes the mesh and hands it to the MeshRenderer
    void Update() override;  // casts the rays, rebuilds the fan

private:
    // Reused every frame: a steady frame allocates nothing.
    std::vector<glm::vec3> vertices_;
    std::vector<std::uint32_t> triangles_;
};
