#pragma once
// The second loop's procedural models: the car templates of the catalogue, the robot, the pads,
// the three tracks and the money stacks, built like the first loop's (MeshBuilder, one mesh per
// piece, vertex colours on the shared white material).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "game/content/Models.h"
#include "game/content/ShowTuning.h"

class CarData;
class GameObject;
class Mesh;
class Scene;

// A car template: the bare chassis on four wheels, and the model pieces the robot pops in as
// the parts arrive (body, hood, cabin, trim), with its smoke and exhaust anchors.
CarData& BuildCarTemplate(Scene& scene, const ContentKit& kit, const show::CarModel& model);

// The robot: the turntable under the build spot, and the arm that swings over it.
std::shared_ptr<Mesh> RobotBaseMesh(const ContentKit& kit);
std::shared_ptr<Mesh> RobotArmMesh(const ContentKit& kit);

// A floor pad the worker steps on to open a panel: a painted square with a bright rim.
std::shared_ptr<Mesh> PadMesh(const ContentKit& kit, glm::vec2 size, glm::vec4 rim);

// The drag strip's tarmac, lane paint, start line and checkered finish, along +z from the origin.
std::shared_ptr<Mesh> DragStripMesh(const ContentKit& kit, float laneGap, float startZ, float finishZ, float endZ);
std::shared_ptr<Mesh> LampGantryMesh(const ContentKit& kit, float width);  // the lamps' frame
std::shared_ptr<Mesh> LampMesh(const ContentKit& kit);                     // one lamp bulb

// A closed ribbon of tarmac through points (a ring or an oval), kerbed on both sides.
std::shared_ptr<Mesh> LoopRoadMesh(const ContentKit& kit, const std::vector<glm::vec3>& centreLine, float width);
std::shared_ptr<Mesh> TyreWallMesh(const ContentKit& kit, const std::vector<glm::vec3>& ring);
std::shared_ptr<Mesh> FlagMesh(const ContentKit& kit, glm::vec4 color);

// A money stack's pallet and one bill (drawn at a quarter size under the bill pool's root).
std::shared_ptr<Mesh> PalletMesh(const ContentKit& kit, glm::vec3 size);
std::shared_ptr<Mesh> BillMesh(const ContentKit& kit);
