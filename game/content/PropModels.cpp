// The engine part and the yard's dressing: fence, barrels, tyres, dirt patches, paint marks.
#include <algorithm>
#include <cmath>

#include "engine/render/Render.h"
#include "game/content/MeshBuilder.h"
#include "game/content/Models.h"
#include "game/content/Palette.h"

namespace {

// Builds static props as merged, coloured meshes out of the kit's basic shapes. Each mesh function
// starts an empty MeshBuilder, adds shapes scaled, turned and positioned by Place with a colour
// for each, and returns what Build makes. The functions share no changing state, so they can run
// in any order, and the same arguments give the same layout. Every kit shape they use is
// dereferenced unchecked, so the kit must be filled first. The fence and walkway are laid out in
// the caller's coordinates, the other props round their own origin.
constexpr float Tau = 6.2831853f;

// A fence run from a to b (on the ground, along x or z): posts about every 2 m, two rails.
void FenceRun(MeshBuilder& fence, const ContentKit& kit, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 along = b - a;
    const float length = glm::length(along);
    // A run with no real length would give coinciding posts and a rail of no length, as when the
    // opening takes up the whole near side.
    if (length < 0.1f) return;
    // The rail is a box that is long in x, so a run along z needs a quarter turn. A slanting run
    // would get rails that miss its posts.
    const float yaw = std::abs(along.x) > std::abs(along.z) ? 0.0f : 90.0f;
    // Rounding keeps the spacing even and near 2 m: a 5 m run gives 3 gaps, so 4 posts 1.67 m
    // apart. At least one gap keeps a post at both ends and the division below valid.
    const int gaps = std::max(1, static_cast<int>(std::round(length / 2.0f)));
    for (int i = 0; i <= gaps; ++i) {
        const glm::vec3 at = a + along * (static_cast<float>(i) / static_cast<float>(gaps));
        fence.Add(*kit.roundedCube, Place(at + glm::vec3(0, 0.42f, 0), {0, 0, 0}, {0.18f, 0.84f, 0.18f}), palette::FencePost);
    }
    const glm::vec3 middle = (a + b) * 0.5f;
    for (const float height : {0.34f, 0.64f}) {
        fence.Add(*kit.cube, Place(middle + glm::vec3(0, height, 0), {0, yaw, 0}, {length, 0.12f, 0.07f}), palette::FenceRail);
    }
}

}  // namespace

std::shared_ptr<Mesh> GearMesh(const ContentKit& kit) {
    MeshBuilder gear;
    gear.Add(*kit.cylinder, Place({0, 0, 0}, {0, 0, 0}, {0.42f, 0.1f, 0.42f}), palette::GearSteel);
    gear.Add(*kit.cylinder, Place({0, 0, 0}, {0, 0, 0}, {0.16f, 0.13f, 0.16f}), palette::GearHub);
    constexpr int Teeth = 8;
    for (int i = 0; i < Teeth; ++i) {
        const float angle = Tau * static_cast<float>(i) / Teeth;
        const glm::vec3 at{0.22f * std::cos(angle), 0.0f, 0.22f * std::sin(angle)};
        // The yaw is negated because a positive turn about y swings x towards -z, while the
        // positions go round towards +z. So each tooth's 0.11 side points outwards, reaching from
        // 0.165 to 0.275 from the centre.
        gear.Add(*kit.cube, Place(at, {0, -360.0f * static_cast<float>(i) / Teeth, 0}, {0.11f, 0.1f, 0.09f}),
                 palette::GearSteel);
    }
    return gear.Build();
}

// Here size.y is the extent along z, and centre.y is ignored: the fence stands on y = 0. Runs that
// share a corner each put the same post there.
std::shared_ptr<Mesh> FenceMesh(const ContentKit& kit, glm::vec3 centre, glm::vec2 size, float openingWidth) {
    MeshBuilder fence;
    const float x0 = centre.x - size.x * 0.5f;
    const float x1 = centre.x + size.x * 0.5f;
    const float z0 = centre.z - size.y * 0.5f;
    const float z1 = centre.z + size.y * 0.5f;
    const float gapLeft = centre.x - openingWidth * 0.5f;
    const float gapRight = centre.x + openingWidth * 0.5f;
    FenceRun(fence, kit, {x0, 0, z1}, {x1, 0, z1});       // far side
    FenceRun(fence, kit, {x0, 0, z0}, {x0, 0, z1});       // left
    FenceRun(fence, kit, {x1, 0, z0}, {x1, 0, z1});       // right
    FenceRun(fence, kit, {x0, 0, z0}, {gapLeft, 0, z0});  // near side, either side of the way in
    FenceRun(fence, kit, {gapRight, 0, z0}, {x1, 0, z0});
    // Tall gate posts with yellow caps mark the way in.
    for (const float x : {gapLeft, gapRight}) {
        fence.Add(*kit.roundedCube, Place({x, 0.75f, z0}, {0, 0, 0}, {0.3f, 1.5f, 0.3f}), palette::FencePost);
        fence.Add(*kit.roundedCube, Place({x, 1.58f, z0}, {0, 0, 0}, {0.42f, 0.2f, 0.42f}), palette::HardHat);
    }
    return fence.Build();
}

std::shared_ptr<Mesh> BarrelGroupMesh(const ContentKit& kit) {
    MeshBuilder barrels;
    const struct {
        glm::vec3 at;
        glm::vec4 color;
    } standing[] = {{{0, 0.45f, 0}, palette::BarrelRed}, {{0.62f, 0.45f, 0.18f}, palette::BarrelBlue}, {{0.2f, 0.45f, 0.62f}, palette::BarrelRed}};
    for (const auto& b : standing) {
        barrels.Add(*kit.lowCylinder, Place(b.at, {0, 0, 0}, {0.56f, 0.9f, 0.56f}), b.color);
        // The rings sit at heights 0.17 and 0.73 and are 0.04 wider than the barrel, so they stand
        // out from its side.
        for (const float ring : {-0.28f, 0.28f}) {
            barrels.Add(*kit.lowCylinder, Place(b.at + glm::vec3(0, ring, 0), {0, 0, 0}, {0.6f, 0.06f, 0.6f}), palette::BarrelRim);
        }
    }
    // One lying on its side.
    barrels.Add(*kit.lowCylinder, Place({-0.55f, 0.28f, 0.55f}, {0, 30, 90}, {0.56f, 0.9f, 0.56f}), palette::BarrelBlue);
    return barrels.Build();
}

std::shared_ptr<Mesh> TyreStackMesh(const ContentKit& kit) {
    MeshBuilder tyres;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 at{0.04f * static_cast<float>(i % 2), 0.14f + 0.26f * static_cast<float>(i), 0.0f};
        tyres.Add(*kit.lowCylinder, Place(at, {0, 20.0f * static_cast<float>(i), 0}, {0.86f, 0.25f, 0.86f}), palette::Tyre);
        // The hole is only a dirt-coloured disc, 0.01 thicker than the tyre so that it shows on
        // top instead of flickering in the same plane.
        tyres.Add(*kit.lowCylinder, Place(at, {0, 0, 0}, {0.42f, 0.26f, 0.42f}), palette::DirtPatch);
    }
    tyres.Add(*kit.lowCylinder, Place({0.85f, 0.43f, 0.2f}, {0, 0, 75}, {0.86f, 0.25f, 0.86f}), palette::Tyre);
    return tyres.Build();
}

std::shared_ptr<Mesh> DirtPatchesMesh(const ContentKit& kit) {
    // Darker soft blotches on the yard, so the dirt does not read as one flat sheet.
    MeshBuilder patches;
    // Packed as x, z, size, yaw in degrees. The first is centred on (-4.5, -3.0), measures 3.84 by
    // 2.4 and is turned 15 degrees.
    const glm::vec4 spots[] = {{-4.5f, -3.0f, 2.4f, 15.0f}, {3.5f, 2.5f, 3.0f, -20.0f}, {-1.0f, 3.8f, 1.8f, 40.0f}, {6.0f, -3.5f, 2.0f, 5.0f}, {-6.5f, 2.0f, 1.6f, -35.0f}, {1.0f, -1.0f, 1.4f, 60.0f}};
    for (const glm::vec4& s : spots) {
        patches.Add(*kit.cylinder, Place({s.x, 0.0f, s.y}, {0, s.w, 0}, {s.z * 1.6f, 0.01f, s.z}), palette::DirtPatch);
    }
    return patches.Build();
}

std::shared_ptr<Mesh> WalkwayMesh(const ContentKit& kit, const std::vector<glm::vec3>& corners, float width) {
    // Pale paving slabs along a bent path, with a kerb line either side: it leads the eye from
    // the yard's way in to where the parts are delivered.
    MeshBuilder walkway;
    // Writing i + 1 < size() keeps an empty list from wrapping the unsigned count; fewer than two
    // corners add no paving.
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const glm::vec3 a = corners[i];
        const glm::vec3 b = corners[i + 1];
        const glm::vec3 along = b - a;
        // Half a width is added past each corner, which fills the square where two legs meet. Legs
        // must run along x or z, as the slabs are never turned.
        const float length = glm::length(along) + width;  // overlaps its neighbours at the bends
        const bool alongX = std::abs(along.x) > std::abs(along.z);
        const glm::vec3 middle = (a + b) * 0.5f;
        const glm::vec3 size = alongX ? glm::vec3(length, 0.04f, width) : glm::vec3(width, 0.04f, length);
        walkway.Add(*kit.cube, Place(middle, {0, 0, 0}, size + glm::vec3(0.3f, 0.0f, 0.3f)), palette::Kerb);
        // The tops step up from kerb (0.02) to paving (0.03) to joints (0.038). That avoids
        // flicker, and lets one leg's paving cover the next leg's kerb at a bend.
        walkway.Add(*kit.cube, Place(middle + glm::vec3(0, 0.01f, 0), {0, 0, 0}, size), palette::Paving);
        // Joints between slabs.
        const int slabs = static_cast<int>(length / 1.2f);
        // Only inner joints are drawn. Corners 6 m apart with a width of 2 give a length of 8, so
        // 6 slabs and 5 joints; under 2.4 m there are none.
        for (int k = 1; k < slabs; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(slabs) - 0.5f;
            const glm::vec3 at = middle + (alongX ? glm::vec3(t * length, 0.033f, 0) : glm::vec3(0, 0.033f, t * length));
            const glm::vec3 joint = alongX ? glm::vec3(0.06f, 0.01f, width) : glm::vec3(width, 0.01f, 0.06f);
            walkway.Add(*kit.cube, Place(at, {0, 0, 0}, joint), palette::PavingJoint);
        }
    }
    return walkway.Build();
}

std::shared_ptr<Mesh> PlanterMesh(const ContentKit& kit) {
    MeshBuilder planter;
    planter.Add(*kit.roundedCube, Place({0, 0.3f, 0}, {0, 0, 0}, {2.2f, 0.6f, 1.0f}), palette::Kerb);
    planter.Add(*kit.cube, Place({0, 0.58f, 0}, {0, 0, 0}, {1.9f, 0.06f, 0.75f}), palette::DirtPatch);
    // Packed as x, z, size and a flag that picks the lighter green. The height below grows with
    // size, so the 0.9 bush is centred at 1.02.
    const glm::vec4 bushes[] = {{-0.6f, 0.0f, 0.75f, 0}, {0.15f, 0.05f, 0.9f, 1}, {0.75f, -0.05f, 0.65f, 0}};
    for (const glm::vec4& b : bushes) {
        planter.Add(*kit.sphere, Place({b.x, 0.75f + b.z * 0.3f, b.y}, {0, 0, 0}, glm::vec3(b.z)),
                    b.w > 0.5f ? palette::BushLight : palette::Bush);
    }
    return planter.Build();
}

std::shared_ptr<Mesh> CrushedCarsMesh(const ContentKit& kit) {
    // Cars squashed into bales and piled two or three high: the yard's back wall.
    MeshBuilder bales;
    const glm::vec4 paints[] = {palette::BarrelRed, palette::BarrelBlue, palette::ScrapTeal, palette::HardHat,
                                palette::Rust, palette::ScrapCream, palette::Shirt};
    // One entry per column, so it must keep as many entries as the loop has columns.
    const int heights[] = {2, 3, 1, 2, 3, 2, 1, 2};
    int paint = 0;
    for (int column = 0; column < 8; ++column) {
        const float x = -7.0f + 2.0f * static_cast<float>(column);
        for (int level = 0; level < heights[column]; ++level) {
            const float skew = static_cast<float>((column * 7 + level * 3) % 5) - 2.0f;
            const glm::vec3 at{x + skew * 0.06f, 0.35f + 0.7f * static_cast<float>(level), skew * 0.08f};
            // The paint index runs on across columns, so bales next to each other in a pile differ
            // in colour. The 7 must match the number of paints.
            bales.Add(*kit.roundedCube, Place(at, {0, skew * 4.0f, 0}, {1.8f, 0.66f, 1.2f}), paints[paint++ % 7]);
            // A squashed wheel and a window strip show what the bale used to be.
            bales.Add(*kit.cube, Place(at + glm::vec3(0, 0.05f, -0.61f), {0, skew * 4.0f, 0}, {1.2f, 0.16f, 0.03f}), palette::Rim);
            // Turned 90 degrees about x to face -z, which makes the 0.22 scale the height: a wheel
            // 0.36 wide, pressed flat. Details are added on the -z side only, so that side is the
            // front.
            bales.Add(*kit.lowCylinder, Place(at + glm::vec3(-0.5f, -0.1f, -0.6f), {90, 0, 0}, {0.36f, 0.06f, 0.22f}), palette::Tyre);
        }
    }
    return bales.Build();
}
