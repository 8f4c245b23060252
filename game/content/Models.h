#pragma once
// Procedural models: every look of the first loop is built here from the engine's simple shapes,
// merged into one mesh per piece (MeshBuilder) and coloured per vertex, so each piece draws with
// one renderer and a shared white material.
//
//   ContentKit kit = MakeKit();                    // once per scene build
//   renderer.mesh = GearMesh(kit);
//   renderer.material = kit.painted;
#include <memory>
#include <vector>

#include <glm/glm.hpp>

class Material;
class Mesh;

// What every model is made of: unit shapes to place and scale, and the shared materials.
struct ContentKit {
    std::shared_ptr<Material> painted;      // white: the vertex colours show as they are
    std::shared_ptr<Material> goldPainted;  // the same, glowing gold ("_EMISSION")

    std::shared_ptr<Mesh> cube;         // 1 x 1 x 1
    std::shared_ptr<Mesh> roundedCube;  // 1 x 1 x 1, soft edges
    std::shared_ptr<Mesh> cylinder;     // radius 0.5, height 1, along y, 10 sides
    std::shared_ptr<Mesh> lowCylinder;  // the same with 7 sides: chunky tyres and barrels
    std::shared_ptr<Mesh> sphere;       // radius 0.5, low-poly
    std::shared_ptr<Mesh> capsule;      // radius 0.5, height 2, along y
};
ContentKit MakeKit();

// The engine part: a flat cog, radius about 0.27, lying in the x-z plane.
std::shared_ptr<Mesh> GearMesh(const ContentKit& kit);

// Yard dressing.
std::shared_ptr<Mesh> FenceMesh(const ContentKit& kit, glm::vec3 centre, glm::vec2 size, float openingWidth);
std::shared_ptr<Mesh> BarrelGroupMesh(const ContentKit& kit);
std::shared_ptr<Mesh> TyreStackMesh(const ContentKit& kit);
std::shared_ptr<Mesh> DirtPatchesMesh(const ContentKit& kit);
std::shared_ptr<Mesh> WalkwayMesh(const ContentKit& kit, const std::vector<glm::vec3>& corners, float width);
std::shared_ptr<Mesh> PlanterMesh(const ContentKit& kit);
std::shared_ptr<Mesh> CrushedCarsMesh(const ContentKit& kit);  // a row 16 m long, centred on x

// A scrap pile: the heap that stays, its solid box, and the loose pieces that come free as it
// breaks (listed in the order the pile frees them from the end: the last entry goes first).
struct LoosePieceModel {
    std::shared_ptr<Mesh> mesh;
    glm::vec3 position{0.0f};  // on the pile, local
    glm::vec3 eulerDegrees{0.0f};
    glm::vec3 colliderSize{0.3f};  // a box around the piece, in its own space
};
struct PileModel {
    std::shared_ptr<Mesh> heap;
    glm::vec3 colliderCenter{0.0f};
    glm::vec3 colliderSize{1.0f};
    std::vector<LoosePieceModel> pieces;
};
PileModel JunkPileModel(const ContentKit& kit);
PileModel WheelPileModel(const ContentKit& kit);
PileModel GoldPileModel(const ContentKit& kit);

// The worker's pieces, each drawn about its own pivot (see WorkerModel.cpp for the joints).
struct WorkerMeshes {
    std::shared_ptr<Mesh> torso;
    std::shared_ptr<Mesh> head;
    std::shared_ptr<Mesh> arm;
    std::shared_ptr<Mesh> hammerArm;
    std::shared_ptr<Mesh> leg;
    std::shared_ptr<Mesh> backpack;
};
WorkerMeshes MakeWorkerMeshes(const ContentKit& kit);
