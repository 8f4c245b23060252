#include "game/player/FOVObject.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

float FOVObject::GetAngleFromVectorFloat(glm::vec3 dir) {
    const float length = glm::length(dir);
    if (!(length > 0.0f)) return 0.0f;
    const glm::vec3 unit = dir / length;
    float angle = std::atan2(unit.y, unit.x) * RadiansToDegrees;
    if (angle < 0.0f) angle += 360.0f;
    // NOTE: a tiny negative angle plus 360 rounds to 360 in float; keep the range half-open.
    return angle >= 360.0f ? 0.0f : angle;
}

glm::vec3 FOVObject::GetVectorFromAngle(float angle) {
    const float radians = angle * DegreesToRadians;
    return {std::cos(radians), 0.0f, std::sin(radians)};
}

void FOVObject::Start() {
    mesh = Mesh::Create();
    if (MeshRenderer* holder = gameObject().GetComponent<MeshRenderer>()) holder->mesh = mesh;
}

void FOVObject::Update() {
    if (!mesh) return;
    // NOTE: 0 rays would make an infinite angle step and a negative count cannot size the fan.
    const int rays = std::max(rayCount, 1);
    const Transform& t = transform();

    // The facing in the ground plane: the forward's x and z, fed to the 2D helper as (x, y).
    const glm::vec3 forward = t.forward();
    const float facing = GetAngleFromVectorFloat(glm::vec3(forward.x, forward.z, 0.0f));
    startingAngle = facing + fov * 0.5f;
    angleIncrease = fov / static_cast<float>(rays);

    vertices_.resize(static_cast<std::size_t>(rays) + 2);
    triangles_.resize(static_cast<std::size_t>(rays) * 3);
    vertices_[0] = origin;

    const glm::vec3 worldOrigin = t.TransformPoint(origin);
    const PhysicsWorld& physics = scene().physics();
    std::size_t next = 0;
    for (int i = 0; i <= rays; ++i) {
        const float angle = startingAngle - static_cast<float>(i) * angleIncrease;
        const glm::vec3 direction = GetVectorFromAngle(angle);
        RaycastHit hit;
        const glm::vec3 end = physics.Raycast(worldOrigin, direction, viewDistance, hit)
                                  ? hit.point
                                  : worldOrigin + direction * viewDistance;
        vertices_[static_cast<std::size_t>(i) + 1] = t.InverseTransformPoint(end);
        if (i >= 1) {
            triangles_[next++] = 0;
            triangles_[next++] = static_cast<std::uint32_t>(i);
            triangles_[next++] = static_cast<std::uint32_t>(i + 1);
        }
    }
    // The engine's mesh has no texture coordinates; the fan's would all be (0, 0) anyway.
    mesh->SetData(vertices_, {}, triangles_);
}
