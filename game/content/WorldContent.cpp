// The ground the game stands on: sun and sky, the asphalt lot, and the scrapyard's dirt with
// its low fence and a little dressing (barrels, tyres) the worker walks round.
#include <vector>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/MeshBuilder.h"
#include "game/content/Palette.h"

namespace {

GameObject& Look(Scene& scene, const char* name, glm::vec3 position, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& material, bool castShadows = true) {
    GameObject& object = scene.CreateObject(name);
    object.transform().SetPosition(position);
    MeshRenderer& look = object.AddComponent<MeshRenderer>();
    look.mesh = mesh;
    look.material = material;
    look.castShadows = castShadows;
    return object;
}

void Solid(GameObject& object, glm::vec3 center, glm::vec3 size) {
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.center = center;
    box.size = size;
}

// Dressing: solid for the worker, and cut out of the walkable area so the customers and the
// guide trail go round it rather than through it.
void Obstacle(GameObject& object, glm::vec3 center, glm::vec3 size) {
    Solid(object, center, size);
    NavObstacle& keepOut = object.AddComponent<NavObstacle>();
    keepOut.center = center;
    keepOut.size = size;
}

void SetLight(Scene& scene) {
    Environment& environment = scene.Service<RenderSystem>().environment;
    environment.skyColor = glm::vec3(palette::Sky);
    environment.sunDirection = {0.35f, -0.85f, 0.4f};  // from behind the camera's left: shadows fall up-screen
    environment.sunIntensity = 1.0f;
    environment.ambientIntensity = 0.6f;
    environment.shadowStrength = 0.55f;
    // The fog reaches the sky's own colour before the camera's far plane, so the far ground
    // melts into the sky and no camera ever sees where the world ends.
    environment.fogStartDistance = 40.0f;
    environment.fogEndDistance = 150.0f;
    environment.fogMaxAmount = 1.0f;
}

void BuildGround(Scene& scene, const ContentKit& kit) {
    MeshBuilder lot;
    lot.Add(*kit.cube, Place({0, -0.25f, 0}, {0, 0, 0}, {layout::GroundSize.x, 0.5f, layout::GroundSize.y}), palette::Asphalt);
    GameObject& ground = Look(scene, "Ground", layout::GroundCentre, lot.Build(), kit.painted, false);
    // The walking worker never touches it; loose scrap lands on it.
    Solid(ground, {0.0f, -0.5f, 0.0f}, {layout::GroundSize.x, 1.0f, layout::GroundSize.y});

    // Round the lot, meadow as far as the fog: the park has no edge from any camera.
    MeshBuilder meadow;
    meadow.Add(*kit.cube, Place({0, -0.3f, 0}, {0, 0, 0}, {layout::OutskirtsSize, 0.5f, layout::OutskirtsSize}), palette::Meadow);
    Look(scene, "Outskirts", layout::GroundCentre, meadow.Build(), kit.painted, false);
}

void BuildWalkway(Scene& scene, const ContentKit& kit) {
    const float yardNear = layout::YardCentre.z - layout::YardSize.y * 0.5f;
    const std::vector<glm::vec3> corners = {{layout::YardCentre.x, 0, yardNear - 4.6f},
                                            {layout::YardCentre.x, 0, layout::WalkwayZ},
                                            {layout::Robot.x, 0, layout::WalkwayZ},
                                            {layout::Robot.x, 0, layout::Robot.z - 3.0f}};
    Look(scene, "Walkway", {0.0f, 0.0f, 0.0f}, WalkwayMesh(kit, corners, 2.4f), kit.painted, false);

    const std::shared_ptr<Mesh> planter = PlanterMesh(kit);
    const glm::vec4 planters[] = {{-14.0f, -26.5f, 0, 0}, {-1.0f, -30.8f, 0, 0}, {-19.5f, -31.5f, 0, 0}, {-21.5f, -17.0f, 90, 0}};
    for (const glm::vec4& p : planters) {
        GameObject& box = Look(scene, "Planter", {p.x, 0.0f, p.y}, planter, kit.painted);
        box.transform().SetEulerAngles({0.0f, p.z, 0.0f});
        Obstacle(box, {0.0f, 0.45f, 0.0f}, {2.2f, 0.9f, 1.0f});
    }
}

void BuildYardGround(Scene& scene, const ContentKit& kit) {
    MeshBuilder dirt;
    dirt.Add(*kit.roundedCube, Place({0, 0, 0}, {0, 0, 0}, {layout::YardSize.x + 0.6f, 0.08f, layout::YardSize.y + 0.6f}),
             palette::Dirt);
    // The way in: a tongue of dirt out through the opening, to where the worker starts.
    dirt.Add(*kit.roundedCube, Place({0, 0, -layout::YardSize.y * 0.5f - 1.6f}, {0, 0, 0}, {layout::YardOpeningWidth, 0.06f, 3.6f}),
             palette::Dirt);
    Look(scene, "YardDirt", layout::YardCentre, dirt.Build(), kit.painted, false);
    Look(scene, "YardPatches", layout::YardCentre + glm::vec3(0.0f, 0.045f, 0.0f), DirtPatchesMesh(kit), kit.painted, false);
}

void BuildFence(Scene& scene, const ContentKit& kit) {
    const glm::vec3 c = layout::YardCentre;
    const glm::vec2 size = layout::YardSize;
    GameObject& fence = Look(scene, "Fence", {0, 0, 0}, FenceMesh(kit, c, size, layout::YardOpeningWidth), kit.painted);
    const float x0 = c.x - size.x * 0.5f;
    const float x1 = c.x + size.x * 0.5f;
    const float z0 = c.z - size.y * 0.5f;
    const float z1 = c.z + size.y * 0.5f;
    const float side = (size.x - layout::YardOpeningWidth) * 0.5f;
    constexpr float Height = 1.0f;
    constexpr float Thickness = 0.3f;
    Solid(fence, {c.x, Height * 0.5f, z1}, {size.x, Height, Thickness});
    Solid(fence, {x0, Height * 0.5f, c.z}, {Thickness, Height, size.y});
    Solid(fence, {x1, Height * 0.5f, c.z}, {Thickness, Height, size.y});
    Solid(fence, {x0 + side * 0.5f, Height * 0.5f, z0}, {side, Height, Thickness});
    Solid(fence, {x1 - side * 0.5f, Height * 0.5f, z0}, {side, Height, Thickness});
}

void BuildDressing(Scene& scene, const ContentKit& kit) {
    const glm::vec3 c = layout::YardCentre;
    const std::shared_ptr<Mesh> barrels = BarrelGroupMesh(kit);
    const std::shared_ptr<Mesh> tyres = TyreStackMesh(kit);
    // In the yard's corners, clear of the spawn spots and the way in.
    GameObject& a = Look(scene, "Barrels", c + glm::vec3(-8.15f, 0, 4.85f), barrels, kit.painted);
    Obstacle(a, {0.1f, 0.5f, 0.25f}, {1.6f, 1.0f, 1.5f});
    GameObject& b = Look(scene, "Barrels", c + glm::vec3(-5.5f, 0, -8.6f), barrels, kit.painted);
    b.transform().SetEulerAngles({0, 140, 0});
    Obstacle(b, {0.1f, 0.5f, 0.25f}, {1.6f, 1.0f, 1.5f});
    GameObject& t = Look(scene, "Tyres", c + glm::vec3(7.6f, 0, 5.35f), tyres, kit.painted);
    Obstacle(t, {0.3f, 0.45f, 0.0f}, {1.9f, 0.9f, 1.0f});
    GameObject& u = Look(scene, "Tyres", c + glm::vec3(-11.2f, 0, -8.6f), tyres, kit.painted);
    u.transform().SetEulerAngles({0, -60, 0});
    Obstacle(u, {0.3f, 0.45f, 0.0f}, {1.9f, 0.9f, 1.0f});
    // Behind the far fence, outside the yard: bales of crushed cars.
    GameObject& bales = Look(scene, "CrushedCars", c + glm::vec3(0.0f, 0.0f, layout::YardSize.y * 0.5f + 1.3f), CrushedCarsMesh(kit), kit.painted);
    // Its box reaches back to the fence and out to the yard's sides: no slot to walk into.
    Obstacle(bales, {0.0f, 1.0f, -0.35f}, {layout::YardSize.x + 0.3f, 2.0f, 2.0f});
}

}  // namespace

void BuildWorld(Scene& scene, const ContentKit& kit) {
    SetLight(scene);
    BuildGround(scene, kit);
    BuildWalkway(scene, kit);
    BuildYardGround(scene, kit);
    BuildFence(scene, kit);
    BuildDressing(scene, kit);
    BuildScenery(scene, kit);
}
