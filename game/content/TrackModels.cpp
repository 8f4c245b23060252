// The robot, the pads, the tracks and the money stacks: bright kerbs, clean white paint and
// checkered flags, so every show reads as a toy race day from the camera's height.
#include <algorithm>
#include <cmath>

#include "engine/render/Render.h"
#include "game/content/MeshBuilder.h"
#include "game/content/Palette.h"
#include "game/content/ShowModels.h"

namespace {

// Builds models by adding scaled boxes, cylinders and spheres to a MeshBuilder, each with its own
// colour, and returning them joined as one mesh, so a model of many colours needs one material.
// The functions keep no state and can be called in any order. The ground pieces stand on y 0,
// while the arm, the lamp and the bill are drawn about their own origin. Flat layers differ by a
// centimetre or so in height, because faces at the same height would flicker; keep those steps
// when changing a number.
constexpr glm::vec4 RobotYellow{1.0f, 0.80f, 0.12f, 1.0f};
constexpr glm::vec4 RobotDark{0.26f, 0.27f, 0.32f, 1.0f};
constexpr glm::vec4 RobotSteel{0.70f, 0.73f, 0.78f, 1.0f};
constexpr glm::vec4 ToolGlow{1.0f, 0.55f, 0.15f, 1.0f};
constexpr glm::vec4 Tarmac{0.34f, 0.35f, 0.39f, 1.0f};
constexpr glm::vec4 Paint{0.98f, 0.98f, 0.96f, 1.0f};
constexpr glm::vec4 CheckerDark{0.12f, 0.12f, 0.15f, 1.0f};
constexpr glm::vec4 KerbRed{0.94f, 0.28f, 0.26f, 1.0f};
constexpr glm::vec4 Wood{0.80f, 0.60f, 0.38f, 1.0f};
constexpr glm::vec4 WoodDark{0.64f, 0.46f, 0.28f, 1.0f};
constexpr glm::vec4 BillGreen{0.40f, 0.78f, 0.40f, 1.0f};
constexpr glm::vec4 BillLight{0.78f, 0.95f, 0.70f, 1.0f};

// Yaw 0 looks along +z and 90 along +x, so a shape whose length is its z size ends up pointing
// from one point to the other. Height is ignored.
float YawTowards(glm::vec3 from, glm::vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

// A flat strip from a to b on the ground, width wide, its top at height.
void Strip(MeshBuilder& m, const ContentKit& kit, glm::vec3 a, glm::vec3 b, float width, float height, glm::vec4 color) {
    const float length = glm::length(b - a);
    // Points this close have no usable direction, so nothing is drawn. Otherwise a strip from (0,
    // 0, 0) to (4, 0, 0) gets yaw 90, length 4 and its centre at x 2. Both ends need the same
    // height, since the box is never tilted.
    if (length < 1e-3f) return;
    m.Add(*kit.cube, Place((a + b) * 0.5f + glm::vec3(0, height * 0.5f, 0), {0, YawTowards(a, b), 0}, {width, height, length}), color);
}

}  // namespace

std::shared_ptr<Mesh> RobotBaseMesh(const ContentKit& kit) {
    MeshBuilder m;
    // Three discs, each narrower and a little higher than the last, with tops at 0.12, 0.16 and
    // 0.18, so the lower ones show as rings.
    m.Add(*kit.cylinder, Place({0, 0.06f, 0}, {}, {5.2f, 0.12f, 5.2f}), RobotYellow);
    m.Add(*kit.cylinder, Place({0, 0.1f, 0}, {}, {4.6f, 0.12f, 4.6f}), RobotDark);
    m.Add(*kit.cylinder, Place({0, 0.16f, 0}, {}, {4.3f, 0.04f, 4.3f}), RobotSteel);
    // The column the arm hangs from, bolted to a chunky foot.
    m.Add(*kit.roundedCube, Place({3.4f, 0.35f, 1.4f}, {}, {1.5f, 0.7f, 1.5f}), RobotDark);
    // Runs from 0.5 to 2.9, so it sinks into the foot, which ends at 0.7, and into the cap, which
    // starts at 2.8. The overlaps hide the joints.
    m.Add(*kit.roundedCube, Place({3.4f, 1.7f, 1.4f}, {}, {0.8f, 2.4f, 0.8f}), RobotYellow);
    m.Add(*kit.cylinder, Place({3.4f, 2.95f, 1.4f}, {}, {1.0f, 0.3f, 1.0f}), RobotDark);
    // Stripes of warning paint up the column.
    for (int i = 0; i < 3; ++i) {
        // 0.04 wider than the column, so the stripes stand 0.02 proud on each face.
        m.Add(*kit.cube, Place({3.4f, 1.0f + 0.6f * static_cast<float>(i), 1.4f}, {}, {0.84f, 0.14f, 0.84f}), RobotDark);
    }
    return m.Build();
}

std::shared_ptr<Mesh> RobotArmMesh(const ContentKit& kit) {
    // Drawn about the pivot on top of the column; the arm reaches along -x over the build spot.
    MeshBuilder m;
    m.Add(*kit.sphere, Place({}, {}, {0.8f, 0.8f, 0.8f}), RobotDark);
    m.Add(*kit.roundedCube, Place({-1.7f, 0.25f, -0.6f}, {0, 20, 12}, {3.6f, 0.5f, 0.55f}), RobotYellow);
    m.Add(*kit.sphere, Place({-3.3f, 0.6f, -1.2f}, {}, {0.6f, 0.6f, 0.6f}), RobotDark);
    m.Add(*kit.roundedCube, Place({-3.3f, -0.1f, -1.2f}, {}, {0.4f, 1.4f, 0.4f}), RobotYellow);
    m.Add(*kit.cylinder, Place({-3.3f, -0.9f, -1.2f}, {}, {0.7f, 0.3f, 0.7f}), RobotSteel);
    // With the pivot on the column at x 3.4, z 1.4 and no turn, the tool comes out at x 0.1, z
    // 0.2, close to the middle of the base's discs. Moving the column means reworking these
    // offsets.
    m.Add(*kit.cylinder, Place({-3.3f, -1.1f, -1.2f}, {}, {0.35f, 0.2f, 0.35f}), ToolGlow);
    return m.Build();
}

std::shared_ptr<Mesh> PadMesh(const ContentKit& kit, glm::vec2 size, glm::vec4 rim) {
    MeshBuilder m;
    m.Add(*kit.roundedCube, Place({0, 0.03f, 0}, {}, {size.x, 0.06f, size.y}), palette::Paving);
    constexpr float Rim = 0.22f;
    for (const float side : {-1.0f, 1.0f}) {
        // Pulled in by half the bar's width, so its outer side is flush with the pad's edge. The
        // top at 0.08 stands above the paving's 0.06.
        m.Add(*kit.cube, Place({0, 0.05f, side * (size.y - Rim) * 0.5f}, {}, {size.x, 0.06f, Rim}), rim);
        m.Add(*kit.cube, Place({side * (size.x - Rim) * 0.5f, 0.05f, 0}, {}, {Rim, 0.06f, size.y}), rim);
    }
    // A chevron pointing into the pad: step here.
    for (const float side : {-1.0f, 1.0f}) {
        // Turned 45 degrees either way, the two bars cross near x 0, z -0.35, so the tip is on the
        // -z side.
        m.Add(*kit.cube, Place({side * 0.3f, 0.065f, 0}, {0, side * 45.0f, 0}, {0.22f, 0.04f, 1.0f}), rim);
    }
    return m.Build();
}

std::shared_ptr<Mesh> DragStripMesh(const ContentKit& kit, float laneGap, float startZ, float finishZ, float endZ) {
    MeshBuilder m;
    const float width = laneGap * 2.0f + 0.6f;
    const float fromZ = startZ - 4.0f;
    // The kerb lies under the tarmac and is 0.8 wider, so 0.4 shows on each side. The tops climb
    // in steps: kerb 0.03, tarmac 0.04, paint 0.05.
    Strip(m, kit, {0, 0, fromZ}, {0, 0, endZ}, width + 0.8f, 0.03f, palette::Kerb);
    Strip(m, kit, {0, 0, fromZ}, {0, 0, endZ}, width, 0.04f, Tarmac);
    for (const float x : {-width * 0.5f + 0.15f, width * 0.5f - 0.15f}) Strip(m, kit, {x, 0, fromZ}, {x, 0, endZ}, 0.14f, 0.05f, Paint);
    // Dashes of 1.6 every 3.0 units, down the line between the lanes.
    for (float z = fromZ + 0.5f; z < endZ - 1.0f; z += 3.0f) Strip(m, kit, {0, 0, z}, {0, 0, z + 1.6f}, 0.14f, 0.05f, Paint);
    Strip(m, kit, {-width * 0.5f, 0, startZ}, {width * 0.5f, 0, startZ}, 0.4f, 0.05f, Paint);
    // The checkered finish: two rows of squares across both lanes.
    constexpr float Square = 0.5f;
    // Rounded down to whole squares: a lane gap of 2.0 gives a width of 4.6 and 9 squares, leaving
    // 0.1 of plain tarmac at the right edge.
    const int across = static_cast<int>(width / Square);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < across; ++i) {
            const float x = -width * 0.5f + Square * (static_cast<float>(i) + 0.5f);
            // The rows are centred 0.25 before and 0.25 after finishZ, so the line's middle falls
            // exactly on it.
            const float z = finishZ + Square * (static_cast<float>(row) - 0.5f);
            m.Add(*kit.cube, Place({x, 0.025f, z}, {}, {Square, 0.05f, Square}), (i + row) % 2 == 0 ? Paint : CheckerDark);
        }
    }
    return m.Build();
}

std::shared_ptr<Mesh> LampGantryMesh(const ContentKit& kit, float width) {
    MeshBuilder m;
    for (const float side : {-1.0f, 1.0f}) {
        m.Add(*kit.roundedCube, Place({side * width * 0.5f, 1.8f, 0}, {}, {0.3f, 3.6f, 0.3f}), RobotSteel);
    }
    m.Add(*kit.roundedCube, Place({0, 3.6f, 0}, {}, {width + 0.3f, 0.35f, 0.35f}), RobotDark);
    // The box for the lamps is shifted towards -z, so its face stands out from the beam behind it.
    m.Add(*kit.roundedCube, Place({0, 3.6f, -0.05f}, {}, {2.6f, 1.0f, 0.4f}), RobotDark);
    return m.Build();
}

std::shared_ptr<Mesh> LampMesh(const ContentKit& kit) {
    MeshBuilder m;
    // Plain white, because the lamps share this mesh and get their colours from their materials.
    m.Add(*kit.sphere, Place({}, {}, {0.62f, 0.62f, 0.62f}), glm::vec4(1.0f));
    return m.Build();
}

std::shared_ptr<Mesh> LoopRoadMesh(const ContentKit& kit, const std::vector<glm::vec3>& centreLine, float width) {
    MeshBuilder m;
    const std::size_t count = centreLine.size();
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 a = centreLine[i];
        // The modulo joins the last point to the first, so the line must not repeat its start. An
        // empty line gives an empty mesh.
        const glm::vec3 b = centreLine[(i + 1) % count];
        const glm::vec3 along = b - a;
        const float length = glm::length(along);
        // Two equal points would make the normalize and the division below divide by zero.
        if (length < 1e-3f) continue;
        const glm::vec3 across = glm::normalize(glm::vec3(along.z, 0.0f, -along.x));
        // Overlap the pieces a little so bends close without gaps.
        const glm::vec3 grow = along / length * 0.35f;
        Strip(m, kit, a - grow, b + grow, width, 0.04f, Tarmac);
        // The colours alternate piece by piece; an even number of points keeps the pattern
        // unbroken where the loop closes.
        const glm::vec4 kerb = i % 2 == 0 ? KerbRed : Paint;
        for (const float side : {-1.0f, 1.0f}) {
            // Half the road plus half the kerb's own 0.4: for a road of 3.2 the kerb runs from 1.6
            // to 2.0, starting right at the tarmac's edge.
            const glm::vec3 edge = across * (side * (width * 0.5f + 0.2f));
            Strip(m, kit, a + edge, b + edge, 0.4f, 0.08f, kerb);
        }
    }
    return m.Build();
}

std::shared_ptr<Mesh> TyreWallMesh(const ContentKit& kit, const std::vector<glm::vec3>& ring) {
    MeshBuilder m;
    int n = 0;
    for (const glm::vec3& at : ring) {
        const glm::vec4 band = n++ % 2 == 0 ? KerbRed : Paint;
        m.Add(*kit.lowCylinder, Place(at + glm::vec3(0, 0.17f, 0), {}, {0.9f, 0.34f, 0.9f}), palette::Tyre);
        // The lower tyre ends at 0.34, and this one spans 0.34 to 0.66, so they stack without a
        // gap.
        m.Add(*kit.lowCylinder, Place(at + glm::vec3(0, 0.5f, 0), {}, {0.9f, 0.32f, 0.9f}), band);
    }
    return m.Build();
}

std::shared_ptr<Mesh> FlagMesh(const ContentKit& kit, glm::vec4 color) {
    MeshBuilder m;
    m.Add(*kit.cylinder, Place({0, 1.6f, 0}, {}, {0.1f, 3.2f, 0.1f}), RobotSteel);
    // Offset by half its width, so the cloth starts at the pole and flies towards +x.
    m.Add(*kit.cube, Place({0.5f, 2.8f, 0}, {}, {1.0f, 0.7f, 0.04f}), color);
    return m.Build();
}

std::shared_ptr<Mesh> PalletMesh(const ContentKit& kit, glm::vec3 size) {
    MeshBuilder m;
    for (const float z : {-0.4f, 0.0f, 0.4f}) {
        m.Add(*kit.cube, Place({0, 0.05f, z * size.z}, {}, {size.x + 0.2f, 0.1f, 0.16f}), WoodDark);
    }
    const int slats = 5;
    for (int i = 0; i < slats; ++i) {
        const float x = -size.x * 0.5f + (size.x) * (static_cast<float>(i) + 0.5f) / slats;
        // The top lands at size.y and the underside 0.04 lower. At the height of 0.14 used for the
        // money stacks that is 0.10, exactly the top of the runners; a taller size would leave the
        // slats floating.
        m.Add(*kit.cube, Place({x, size.y - 0.02f, 0}, {}, {size.x / slats - 0.06f, 0.04f, size.z + 0.2f}), Wood);
    }
    return m.Build();
}

std::shared_ptr<Mesh> BillMesh(const ContentKit& kit) {
    MeshBuilder m;
    m.Add(*kit.roundedCube, Place({}, {}, {1.8f, 0.5f, 0.9f}), BillGreen);
    // The band and the disc are slightly thicker than the note, 0.54 and 0.56 against 0.5, so they
    // show on both faces.
    m.Add(*kit.cube, Place({}, {}, {0.6f, 0.54f, 0.94f}), BillLight);
    m.Add(*kit.cylinder, Place({}, {}, {0.4f, 0.56f, 0.4f}), BillGreen);
    return m.Build();
}
