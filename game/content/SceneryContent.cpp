// The country round the park, so that no camera ever looks past the end of the world: a hedge
// all round the lot (solid: the worker stays in the park), a belt of trees behind it, barriers
// at both ends of the drag strip, fields with hedgerows, groves and a few farm buildings out to
// a ring of hills taller than any camera stands. Everything is merged into a few meshes by
// side, so the whole country costs a dozen renderers. docs/WORLD.md draws the plan.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/MeshBuilder.h"
#include "game/content/Models.h"
#include "game/content/Palette.h"
#include "game/content/ShowTuning.h"

namespace {

constexpr float Tau = 6.2831853f;

constexpr glm::vec4 HedgeGreen{0.36f, 0.62f, 0.34f, 1.0f};
constexpr glm::vec4 LeafGreens[] = {{0.42f, 0.70f, 0.36f, 1.0f}, {0.34f, 0.60f, 0.38f, 1.0f}, {0.52f, 0.74f, 0.34f, 1.0f}, {0.30f, 0.54f, 0.34f, 1.0f}};
constexpr glm::vec4 Trunk{0.50f, 0.36f, 0.24f, 1.0f};
constexpr glm::vec4 FieldTints[] = {{0.70f, 0.80f, 0.50f, 1.0f}, {0.58f, 0.74f, 0.46f, 1.0f}, {0.86f, 0.80f, 0.50f, 1.0f}, {0.66f, 0.78f, 0.58f, 1.0f}, {0.78f, 0.84f, 0.52f, 1.0f}};
constexpr glm::vec4 HillGreens[] = {{0.48f, 0.66f, 0.46f, 1.0f}, {0.42f, 0.60f, 0.44f, 1.0f}, {0.54f, 0.70f, 0.48f, 1.0f}};
constexpr glm::vec4 WallWhite{0.94f, 0.93f, 0.90f, 1.0f};
constexpr glm::vec4 RoofRed{0.80f, 0.36f, 0.30f, 1.0f};
constexpr glm::vec4 RoofGrey{0.46f, 0.50f, 0.56f, 1.0f};
constexpr glm::vec4 BarrierRed{0.88f, 0.24f, 0.22f, 1.0f};
constexpr glm::vec4 TyreBlack{0.16f, 0.16f, 0.18f, 1.0f};
constexpr glm::vec4 Road{0.50f, 0.50f, 0.52f, 1.0f};
constexpr glm::vec4 NetGrey{0.70f, 0.74f, 0.78f, 1.0f};

// The same country every run: a small hash of a few integers, 0..1.
float Noise(int a, int b, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u ^
                      static_cast<std::uint32_t>(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

struct Shapes {
    std::shared_ptr<Mesh> crown = Mesh::Sphere(0.5f, 4, 7);   // a round tree's crown
    std::shared_ptr<Mesh> spire = Mesh::Cone(0.5f, 1.0f, 7);  // a fir's
    std::shared_ptr<Mesh> hill = Mesh::Sphere(0.5f, 7, 14);
    std::shared_ptr<Mesh> trunk = Mesh::Cylinder(0.5f, 1.0f, 5);
};

// The lot's edges, and how far out each band of the country runs from them.
constexpr float LotX0 = layout::GroundCentre.x - layout::GroundSize.x * 0.5f;
constexpr float LotX1 = layout::GroundCentre.x + layout::GroundSize.x * 0.5f;
constexpr float LotZ0 = layout::GroundCentre.z - layout::GroundSize.y * 0.5f;
constexpr float LotZ1 = layout::GroundCentre.z + layout::GroundSize.y * 0.5f;

// The country road across the land in front of the gate: its middle line.
constexpr float RoadZ = LotZ0 - 18.8f;

// The side of the lot a point outside it lies on: 0 south (the gate), 1 north, 2 west, 3 east.
int SideOf(glm::vec2 p) {
    const float south = LotZ0 - p.y;
    const float north = p.y - LotZ1;
    const float west = LotX0 - p.x;
    const float east = p.x - LotX1;
    const float most = std::max(std::max(south, north), std::max(west, east));
    if (most == south) return 0;
    if (most == north) return 1;
    return most == west ? 2 : 3;
}

void AddTree(MeshBuilder& m, const Shapes& shapes, glm::vec2 at, float height, int seedA, int seedB) {
    const glm::vec4 leaf = LeafGreens[static_cast<int>(Noise(seedA, seedB, 3) * 3.99f)];
    const glm::vec3 base{at.x, 0.0f, at.y};
    const float trunk = height * 0.3f;
    m.Add(*shapes.trunk, Place(base + glm::vec3(0, trunk * 0.5f, 0), {}, {0.35f, trunk, 0.35f}), Trunk);
    if (Noise(seedA, seedB, 4) < 0.4f) {
        // A fir: one tall cone.
        const float width = height * 0.45f;
        m.Add(*shapes.spire, Place(base + glm::vec3(0, trunk * 0.6f, 0), {0, Noise(seedA, seedB, 5) * 50.0f, 0}, {width, height - trunk * 0.6f, width}),
              leaf);
    } else {
        // A round tree: a chunky crown, a little squashed.
        const float width = height * 0.62f;
        m.Add(*shapes.crown, Place(base + glm::vec3(0, height - width * 0.42f, 0), {0, Noise(seedA, seedB, 5) * 50.0f, 0}, {width, width * 0.85f, width}),
              leaf);
    }
}

// A bush: a crown on the ground, for the gate side, where the follow camera looks down over
// the belt at a worker by the hedge and a tree would stand in the way.
void AddBush(MeshBuilder& m, const Shapes& shapes, glm::vec2 at, float height, int seedA, int seedB) {
    const glm::vec4 leaf = LeafGreens[static_cast<int>(Noise(seedA, seedB, 3) * 3.99f)];
    const float width = height * 1.5f;
    m.Add(*shapes.crown, Place({at.x, height * 0.45f, at.y}, {0, Noise(seedA, seedB, 5) * 50.0f, 0}, {width, height, width}), leaf);
}

// A solid run of hedge along x or z from a to b; the worker and the customers stop at it.
void AddHedge(MeshBuilder& m, const ContentKit& kit, Scene& scene, GameObject& owner, glm::vec3 a, glm::vec3 b, float height = 1.3f) {
    const glm::vec3 middle = (a + b) * 0.5f;
    const glm::vec3 along = b - a;
    const glm::vec3 size{std::max(std::abs(along.x), 1.0f), height, std::max(std::abs(along.z), 1.0f)};
    m.Add(*kit.roundedCube, Place(middle + glm::vec3(0, size.y * 0.5f, 0), {}, size), HedgeGreen);
    GameObject& wall = scene.CreateObject("Hedge", &owner);
    wall.transform().SetPosition(middle);
    BoxCollider& box = wall.AddComponent<BoxCollider>();
    box.center = {0.0f, size.y * 0.5f, 0.0f};
    box.size = size;
}

// A pitched-roof house or barn.
void AddBuilding(MeshBuilder& m, const ContentKit& kit, glm::vec2 at, float yaw, glm::vec3 size, glm::vec4 roof) {
    const glm::vec3 base{at.x, 0.0f, at.y};
    const glm::mat4 turn = Place(base, {0, yaw, 0});
    m.Add(*kit.cube, turn * Place({0, size.y * 0.5f, 0}, {}, size), WallWhite);
    // The roof: a box turned 45 degrees about the ridge, half sunk into the walls.
    const float side = size.z * 0.7071f;
    m.Add(*kit.cube, turn * Place({0, size.y, 0}, {45, 0, 0}, {size.x + 0.4f, side, side}), roof);
}

// Hedge round the lot with a way out at the gate, closed by a row of bollards.
void BuildBoundary(Scene& scene, const ContentKit& kit, GameObject& owner, MeshBuilder sides[4]) {
    constexpr float Out = 0.8f;  // the hedge's middle line, outside the lot's edge
    const float x0 = LotX0 - Out;
    const float x1 = LotX1 + Out;
    const float z0 = LotZ0 - Out;
    const float z1 = LotZ1 + Out;
    AddHedge(sides[1], kit, scene, owner, {x0, 0, z1}, {x1, 0, z1});
    AddHedge(sides[2], kit, scene, owner, {x0, 0, z0}, {x0, 0, z1});
    AddHedge(sides[3], kit, scene, owner, {x1, 0, z0}, {x1, 0, z1});
    constexpr float Way = 6.0f;  // half the way out, in front of the gate
    // The gate side's hedge is kept low: the follow camera looks over it at a worker beside it.
    constexpr float Low = 0.8f;
    AddHedge(sides[0], kit, scene, owner, {x0, 0, z0}, {layout::Gate.x - Way, 0, z0}, Low);
    AddHedge(sides[0], kit, scene, owner, {layout::Gate.x + Way, 0, z0}, {x1, 0, z0}, Low);
    for (float x = layout::Gate.x - Way + 0.7f; x < layout::Gate.x + Way - 0.5f; x += 1.1f) {
        sides[0].Add(*kit.lowCylinder, Place({x, 0.45f, z0}, {}, {0.28f, 0.9f, 0.28f}), x < layout::Gate.x ? BarrierRed : WallWhite);
    }
    sides[0].Add(*kit.cube, Place({layout::Gate.x, 0.7f, z0}, {}, {Way * 2.0f, 0.08f, 0.08f}), WallWhite);
    GameObject& line = scene.CreateObject("Way Out", &owner);
    line.transform().SetPosition({layout::Gate.x, 0.0f, z0});
    BoxCollider& box = line.AddComponent<BoxCollider>();
    box.center = {0.0f, 0.5f, 0.0f};
    box.size = {Way * 2.0f, 1.0f, 0.6f};
    // Outside: the path on from the gate and a country road across.
    sides[0].Add(*kit.cube, Place({layout::Gate.x, 0.01f, (z0 + RoadZ) * 0.5f}, {}, {5.0f, 0.05f, z0 - RoadZ}), palette::Paving);
    sides[0].Add(*kit.cube, Place({0.0f, 0.005f, RoadZ}, {}, {400.0f, 0.04f, 7.0f}), Road);
}

// Both ends of the drag strip: a tyre wall and catch fence past the run-off, a barrier of
// blocks behind the start.
void BuildStripEnds(Scene& scene, const ContentKit& kit, GameObject& owner, MeshBuilder& north, MeshBuilder& east) {
    const float x = layout::DragStrip.x;
    const float width = show::DragLaneGap * 2.0f + 0.6f + 0.8f + 1.6f;  // the tarmac, its kerbs and a little more
    const float endZ = show::DragRunOffZ + 4.8f;
    const float startZ = show::DragStartZ - 4.8f;
    const auto solid = [&](glm::vec3 at, glm::vec3 size) {
        GameObject& wall = scene.CreateObject("Strip Barrier", &owner);
        wall.transform().SetPosition(at);
        BoxCollider& box = wall.AddComponent<BoxCollider>();
        box.center = {0.0f, size.y * 0.5f, 0.0f};
        box.size = size;
        NavObstacle& keepOut = wall.AddComponent<NavObstacle>();
        keepOut.center = box.center;
        keepOut.size = size;
    };
    int i = 0;
    for (float tx = x - width * 0.5f + 0.4f; tx < x + width * 0.5f; tx += 0.8f, ++i) {
        for (int level = 0; level < 3; ++level) {
            north.Add(*kit.lowCylinder, Place({tx, 0.17f + 0.32f * static_cast<float>(level), endZ}, {}, {0.78f, 0.3f, 0.78f}),
                      (i + level) % 2 == 0 ? TyreBlack : WallWhite);
        }
    }
    solid({x, 0.0f, endZ}, {width, 1.0f, 0.9f});
    for (float px = x - width * 0.5f; px <= x + width * 0.5f + 0.01f; px += width / 4.0f) {
        north.Add(*kit.cube, Place({px, 1.6f, endZ + 0.6f}, {}, {0.12f, 3.2f, 0.12f}), NetGrey);
    }
    north.Add(*kit.cube, Place({x, 2.2f, endZ + 0.6f}, {}, {width, 1.8f, 0.04f}), glm::vec4(0.82f, 0.86f, 0.88f, 1.0f));
    i = 0;
    for (float bx = x - width * 0.5f + 0.6f; bx < x + width * 0.5f; bx += 1.2f, ++i) {
        east.Add(*kit.roundedCube, Place({bx, 0.4f, startZ}, {}, {1.15f, 0.8f, 0.6f}), i % 2 == 0 ? BarrierRed : WallWhite);
    }
    solid({x, 0.0f, startZ}, {width, 0.8f, 0.6f});
}

// Trees in a belt from 3 m to 14 m outside the lot's edge, on a jittered grid, clear of the
// way out at the gate; on the gate side bushes only.
void BuildTreeBelt(const Shapes& shapes, MeshBuilder sides[4]) {
    constexpr float Step = 4.2f;
    constexpr float Inner = 2.6f;
    constexpr float Outer = 14.0f;
    for (int gx = -20; gx <= 20; ++gx) {
        for (int gz = -20; gz <= 20; ++gz) {
            const glm::vec2 p = glm::vec2(static_cast<float>(gx) * Step, static_cast<float>(gz) * Step + layout::GroundCentre.z) +
                                glm::vec2(Noise(gx, gz, 1) - 0.5f, Noise(gx, gz, 2) - 0.5f) * (Step * 0.7f);
            const float dx = std::max(LotX0 - p.x, p.x - LotX1);
            const float dz = std::max(LotZ0 - p.y, p.y - LotZ1);
            const float out = std::max(dx, dz);
            if (out < Inner || out > Outer) continue;
            if (p.y < LotZ0 && std::abs(p.x - layout::Gate.x) < 6.0f) continue;  // the path out
            if (p.y < LotZ0 - 14.0f && p.y > LotZ0 - 22.5f) continue;            // the road
            const int side = SideOf(p);
            if (side == 0) {
                AddBush(sides[side], shapes, p, 1.4f + 1.2f * Noise(gx, gz, 6), gx, gz);
                const glm::vec2 beside = p + glm::vec2(Noise(gx, gz, 19) - 0.5f, Noise(gx, gz, 20) - 0.5f) * Step;
                const bool clear = LotZ0 - beside.y > Inner && LotZ0 - beside.y < 14.0f && std::abs(beside.x - layout::Gate.x) > 6.0f;
                if (clear) AddBush(sides[side], shapes, beside, 1.0f + 0.8f * Noise(gx, gz, 21), gz, gx);
                continue;
            }
            const float height = 5.0f + 4.0f * Noise(gx, gz, 6) + (out > 8.0f ? 2.0f : 0.0f);
            AddTree(sides[side], shapes, p, height, gx, gz);
        }
    }
}

// Beyond the belt, out to the hills: fields in soft tints on a 24 m grid, hedgerows along some
// of their edges, groves on some and here and there a farm.
// Either part may be left out (nullptr): the fields are made with the scene, the rest after
// the first frame.
void BuildCountry(const ContentKit& kit, const Shapes& shapes, MeshBuilder* fields, MeshBuilder* quarters, float reach) {
    constexpr float Cell = 24.0f;
    const glm::vec2 centre{layout::GroundCentre.x, layout::GroundCentre.z};
    for (int cx = -5; cx <= 5; ++cx) {
        for (int cz = -5; cz <= 5; ++cz) {
            const glm::vec2 mid = centre + glm::vec2(static_cast<float>(cx) + 0.5f, static_cast<float>(cz) + 0.5f) * Cell;
            if (glm::length(mid - centre) > reach + Cell * 0.5f) continue;
            const bool nearLot = mid.x > LotX0 - 14.0f - Cell * 0.5f && mid.x < LotX1 + 14.0f + Cell * 0.5f &&
                                 mid.y > LotZ0 - 14.0f - Cell * 0.5f && mid.y < LotZ1 + 14.0f + Cell * 0.5f;
            if (nearLot) continue;
            const int quarter = (mid.x < centre.x ? 0 : 1) + (mid.y < centre.y ? 0 : 2);
            const glm::vec4 tint = FieldTints[static_cast<int>(Noise(cx, cz, 7) * 4.99f)];
            if (fields != nullptr) fields->Add(*kit.cube, Place({mid.x, -0.02f, mid.y}, {}, {Cell - 1.2f, 0.04f, Cell - 1.2f}), tint);
            if (quarters == nullptr) continue;
            MeshBuilder& m = quarters[quarter];
            if (std::abs(mid.y - RoadZ) < Cell * 0.5f + 4.0f) continue;  // the road runs through: nothing stands on it
            if (Noise(cx, cz, 8) < 0.6f) {
                m.Add(*kit.cube, Place({mid.x, 0.6f, mid.y - Cell * 0.5f}, {}, {Cell, 1.2f, 1.0f}), HedgeGreen);
            }
            if (Noise(cx, cz, 9) < 0.5f) {
                m.Add(*kit.cube, Place({mid.x - Cell * 0.5f, 0.6f, mid.y}, {}, {1.0f, 1.2f, Cell}), HedgeGreen);
            }
            const float pick = Noise(cx, cz, 10);
            if (pick < 0.45f) {
                const int trees = 3 + static_cast<int>(Noise(cx, cz, 11) * 4.0f);
                for (int t = 0; t < trees; ++t) {
                    const glm::vec2 at = mid + glm::vec2(Noise(cx * 7 + t, cz, 12) - 0.5f, Noise(cx, cz * 7 + t, 13) - 0.5f) * (Cell * 0.7f);
                    AddTree(m, shapes, at, 6.0f + 5.0f * Noise(cx + t, cz - t, 14), cx * 13 + t, cz);
                }
            } else if (pick < 0.62f) {
                const float yaw = Noise(cx, cz, 15) < 0.5f ? 0.0f : 90.0f;
                AddBuilding(m, kit, mid, yaw, {8.0f, 4.0f, 6.0f}, RoofRed);
                AddBuilding(m, kit, mid + glm::vec2(7.0f, 5.0f), yaw + 90.0f, {6.0f, 6.0f, 9.0f}, RoofGrey);
                AddTree(m, shapes, mid + glm::vec2(-6.0f, 5.0f), 8.0f, cx, cz);
            }
        }
    }
}

constexpr float CountryReach = layout::HillRingRadius - 14.0f;  // the fields' and farms' reach from the lot's middle

// The looks of the country are made in three pieces: the near one (the hedge, the strip's ends
// and the tree belt, merged by side, and the fields), the far one (hedgerows, groves and farms)
// and the hills. What the first frame can show depends on the screen's shape: upright (a phone)
// the first cameras look down into the lot and see none of it; in landscape the near piece shows
// at the sides (the fields between the belt's trees); wider than 2.4 : 1 the far ones show too.
// So a piece the first frame cannot show is made after it, one a game frame from the second on,
// and whatever it can show is made before it is drawn. The colliders (hedges, barriers, the way
// out) are made with the scene whatever the screen.
class SceneryLooks final : public Component {
public:
    ContentKit kit;
    MeshBuilder sides[4];  // the hedge and the strip's ends, added to at the build
    bool nearMade = false;

    // The near piece, at once: with the scene in landscape, or from Update.
    void MakeNear(Scene& scene, GameObject& root) {
        const Shapes shapes;
        BuildTreeBelt(shapes, sides);
        const char* sideNames[] = {"Scenery South", "Scenery North", "Scenery West", "Scenery East"};
        for (int i = 0; i < 4; ++i) Look(scene, root, sideNames[i], sides[i], true);
        for (MeshBuilder& side : sides) side = MeshBuilder();
        MeshBuilder fields;
        BuildCountry(kit, shapes, &fields, nullptr, CountryReach);
        Look(scene, root, "Scenery Fields", fields, false);
        nearMade = true;
    }

    void Update() override {
        ++frames_;
        if (frames_ == 1) {
            if (!VeryWide()) return;
            if (!nearMade) MakeNear(scene(), gameObject());
            MakeFar();
            MakeHills();
            SetEnabled(false);
            return;
        }
        if (!nearMade) {
            MakeNear(scene(), gameObject());
        } else if (!farMade_) {
            MakeFar();
        } else {
            MakeHills();
            SetEnabled(false);
        }
    }

private:
    int frames_ = 0;
    bool farMade_ = false;

    bool VeryWide() const {
        const Input* input = scene().context().input;
        return input != nullptr && static_cast<float>(input->screenWidthPixels()) > 2.4f * static_cast<float>(input->screenHeightPixels());
    }

    // A merged mesh under the scenery's root.
    void Look(Scene& scene, GameObject& root, const char* name, const MeshBuilder& m, bool shadows) const {
        if (m.empty()) return;
        GameObject& object = scene.CreateObject(name, &root);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = m.Build();
        renderer.material = kit.painted;
        renderer.castShadows = shadows;
    }

    // The hedgerows, groves and farms out to the hills.
    void MakeFar() {
        const Shapes shapes;
        MeshBuilder quarters[4];
        BuildCountry(kit, shapes, nullptr, quarters, CountryReach);
        for (int i = 0; i < 4; ++i) Look(scene(), gameObject(), "Scenery Country", quarters[i], false);
        farMade_ = true;
    }

    // The hills: 40 mounds with their middles on the ring, each wider than the gap to the next
    // and taller than any camera stands even where they meet, so the ring is closed up to
    // there: no ray that comes down to the ground can pass between or over them.
    void MakeHills() {
        const Shapes shapes;
        MeshBuilder hills[4];
        constexpr int Hills = 40;
        const glm::vec2 centre{layout::GroundCentre.x, layout::GroundCentre.z};
        for (int i = 0; i < Hills; ++i) {
            const float angle = Tau * (static_cast<float>(i) + 0.5f) / Hills;
            const glm::vec2 at = centre + glm::vec2(std::cos(angle), std::sin(angle)) * layout::HillRingRadius;
            const float width = 38.0f + 16.0f * Noise(i, 0, 16);
            const float height = 30.0f + 22.0f * Noise(i, 1, 17);
            const int quarter = (at.x < centre.x ? 0 : 1) + (at.y < centre.y ? 0 : 2);
            hills[quarter].Add(*shapes.hill, Place({at.x, -height * 0.15f, at.y}, {0, Noise(i, 2, 18) * 90.0f, 0}, {width, height * 2.0f, width * 0.9f}),
                               HillGreens[i % 3]);
        }
        for (int i = 0; i < 4; ++i) Look(scene(), gameObject(), "Scenery Hills", hills[i], false);
    }
};

}  // namespace

void BuildScenery(Scene& scene, const ContentKit& kit) {
    GameObject& root = scene.CreateObject("Scenery");
    SceneryLooks& looks = root.AddComponent<SceneryLooks>();
    looks.kit = kit;
    BuildBoundary(scene, kit, root, looks.sides);
    BuildStripEnds(scene, kit, root, looks.sides[1], looks.sides[3]);
    const Input* input = scene.context().input;
    const bool upright = input != nullptr && input->screenHeightPixels() >= input->screenWidthPixels();
    if (!upright) looks.MakeNear(scene, root);
}
