#pragma once
// The reference navigation library (Debian's librecast-dev), built from the same walkable
// geometry as the engine's grid, and asked the same path queries. Bench only: the game never
// links it.
//
//   ReferenceNav reference;
//   reference.Build(ground, boxes, {.agentRadius = 0.4f, .cellSize = 0.2f});
//   reference.FindPath(from, to, corners);   // corners as NavWorld::FindPath gives them
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// A box standing on the ground, seen from above: its four corners in world xz, any order round.
struct ReferenceBox {
    glm::vec2 corners[4];
    float height = 2.0f;
};

struct ReferenceSettings {
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float cellSize = 0.2f;  // the voxels' side, world units
    float cellHeight = 0.1f;
    int maxNodes = 2048;  // the query's node pool
};

class ReferenceNav {
public:
    ReferenceNav();
    ~ReferenceNav();
    ReferenceNav(const ReferenceNav&) = delete;
    ReferenceNav& operator=(const ReferenceNav&) = delete;

    // The walkable ground: a rectangle at y = 0 centred on the origin (size along x and z), the
    // boxes cut out of it grown by the agent's radius. False when any step of the build fails.
    bool Build(glm::vec2 groundSize, const std::vector<ReferenceBox>& boxes, const ReferenceSettings& settings);
    // One query as a caller makes it: both ends put on the mesh (the nearest polygon within a
    // metre), the polygon corridor, then its corners. False when either end is off the mesh or
    // the corridor falls short of the end (out of nodes, or unreachable).
    bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners);

    int polygonCount() const { return polygons_; }

private:
    struct Library;
    std::unique_ptr<Library> library_;
    int polygons_ = 0;
};
