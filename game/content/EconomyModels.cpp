// The economy's looks: customers, the gate, kiosks, plots for sale, money mats and the bill.
#include "game/content/EconomyModels.h"

#include <cmath>

#include "engine/render/Render.h"
#include "game/content/MeshBuilder.h"
#include "game/content/Palette.h"

namespace {

// Turns the kit's basic shapes into finished meshes for the economy. Each builder function fills a
// local MeshBuilder with placed and coloured shapes, and a Build at the end yields the mesh it
// hands back; customers need three such rounds, one per moving piece. The functions don't call
// each other and share only the colours below and one cached cone, so they can run in whatever
// order suits the caller. They dereference the kit's shapes directly, so the kit has to be filled
// first. Overlaps and small offsets between shapes are deliberate: they decide which colour shows
// on top.
constexpr glm::vec4 White{0.98f, 0.97f, 0.94f, 1.0f};
constexpr glm::vec4 Wood{0.80f, 0.58f, 0.36f, 1.0f};
constexpr glm::vec4 WoodDark{0.60f, 0.41f, 0.25f, 1.0f};
constexpr glm::vec4 Cone{1.0f, 0.50f, 0.16f, 1.0f};
constexpr glm::vec4 BillGreen{0.36f, 0.78f, 0.40f, 1.0f};
constexpr glm::vec4 BillPale{0.78f, 0.95f, 0.72f, 1.0f};
constexpr glm::vec4 MatGreen{0.30f, 0.62f, 0.40f, 1.0f};
constexpr glm::vec4 GateRed{0.95f, 0.38f, 0.36f, 1.0f};
constexpr glm::vec4 GateYellow{1.0f, 0.84f, 0.30f, 1.0f};
constexpr glm::vec4 SignBlue{0.30f, 0.56f, 0.92f, 1.0f};

std::shared_ptr<Mesh> TrafficCone() {
    // Built on the first call and kept by the static pointer until the program ends, so the four
    // corners of every plot read the same cone instead of building new ones.
    static const std::shared_ptr<Mesh> cone = Mesh::Cone(0.5f, 1.0f, 8);
    return cone;
}

}  // namespace

CustomerMeshes MakeCustomerMeshes(const ContentKit& kit, const CustomerLook& look) {
    CustomerMeshes meshes;

    MeshBuilder body;  // from the hips up: y = 0 is the hip line
    // Spans y from -0.01 to 0.73, so the torso starts at the hip line. CustomerPose puts the body
    // at hipHeight plus lift, which only looks right while y = 0 stays the hip.
    body.Add(*kit.roundedCube, Place({0, 0.36f, 0}, {0, 0, 0}, {0.62f, 0.74f, 0.40f}), look.shirt);
    body.Add(*kit.roundedCube, Place({0, 0.05f, 0}, {0, 0, 0}, {0.60f, 0.18f, 0.38f}), look.trousers);  // the belt line
    body.Add(*kit.sphere, Place({0, 1.02f, 0}, {0, 0, 0}, {0.56f, 0.56f, 0.54f}), look.skin);
    // A friendly face looking along +z (the way the customer walks).
    body.Add(*kit.sphere, Place({-0.11f, 1.06f, 0.25f}, {0, 0, 0}, {0.08f, 0.10f, 0.05f}), palette::Eyes);
    body.Add(*kit.sphere, Place({0.11f, 1.06f, 0.25f}, {0, 0, 0}, {0.08f, 0.10f, 0.05f}), palette::Eyes);
    body.Add(*kit.sphere, Place({-0.18f, 0.96f, 0.22f}, {0, 0, 0}, {0.09f, 0.06f, 0.04f}), palette::Cheeks);
    body.Add(*kit.sphere, Place({0.18f, 0.96f, 0.22f}, {0, 0, 0}, {0.09f, 0.06f, 0.04f}), palette::Cheeks);
    // The cap takes the hair colour too: a look with a hat has no separate colour for it.
    if (look.hat) {
        body.Add(*kit.cylinder, Place({0, 1.25f, 0}, {0, 0, 0}, {0.56f, 0.16f, 0.56f}), look.hair);
        body.Add(*kit.cube, Place({0, 1.19f, 0.28f}, {0, 0, 0}, {0.44f, 0.04f, 0.26f}), look.hair);  // the peak
    } else {
        body.Add(*kit.sphere, Place({0, 1.16f, -0.03f}, {0, 0, 0}, {0.60f, 0.40f, 0.58f}), look.hair);
    }
    meshes.body = body.Build();

    MeshBuilder arm;  // hangs from the shoulder
    // Everything sits on x = 0 below the origin, so the one mesh suits either side and swings
    // about the shoulder when its joint is turned. Moving these shapes off the origin would make
    // the arm orbit the joint.
    arm.Add(*kit.capsule, Place({0, -0.26f, 0}, {0, 0, 0}, {0.17f, 0.29f, 0.17f}), look.shirt);
    arm.Add(*kit.sphere, Place({0, -0.56f, 0}, {0, 0, 0}, {0.16f, 0.16f, 0.16f}), look.skin);
    meshes.arm = arm.Build();

    MeshBuilder leg;  // hangs from the hip
    leg.Add(*kit.capsule, Place({0, -0.28f, 0}, {0, 0, 0}, {0.21f, 0.30f, 0.21f}), look.trousers);
    // Pushed 0.05 forward so the toes point along +z, the walking direction. The sole ends at
    // -0.58 - 0.06 = -0.64, the distance from hip to ground that a standing pose has to allow for.
    leg.Add(*kit.roundedCube, Place({0, -0.58f, 0.05f}, {0, 0, 0}, {0.22f, 0.12f, 0.32f}), palette::Boots);
    meshes.leg = leg.Build();
    return meshes;
}

std::shared_ptr<Mesh> GateMesh(const ContentKit& kit) {
    MeshBuilder gate;
    // Measured to the middle of each post. With posts 0.7 wide the clear way through is 8.8 - 0.7
    // = 8.1.
    constexpr float HalfWidth = 4.4f;
    for (const float side : {-1.0f, 1.0f}) {
        gate.Add(*kit.roundedCube, Place({side * HalfWidth, 1.8f, 0}, {0, 0, 0}, {0.7f, 3.6f, 0.7f}), GateRed);
        gate.Add(*kit.sphere, Place({side * HalfWidth, 3.85f, 0}, {0, 0, 0}, {0.8f, 0.8f, 0.8f}), GateYellow);
        // Planters either side of the posts.
        gate.Add(*kit.roundedCube, Place({side * (HalfWidth + 1.4f), 0.35f, 0}, {0, 0, 0}, {1.6f, 0.7f, 0.9f}), palette::Kerb);
        gate.Add(*kit.sphere, Place({side * (HalfWidth + 1.4f), 0.8f, 0}, {0, 0, 0}, {1.5f, 0.8f, 0.8f}), palette::Bush);
    }
    // The arch: a striped beam with a sign board.
    constexpr int Stripes = 8;
    for (int i = 0; i < Stripes; ++i) {
        // The 0.5 aims at the middle of each stripe. The stripes are 8.8 / 8 = 1.1 wide, so the
        // first centre is -4.4 + 0.55 = -3.85 and the last 3.85; the beam then ends exactly at the
        // post centres, hidden inside them.
        const float x = -HalfWidth + (2.0f * HalfWidth) * (static_cast<float>(i) + 0.5f) / Stripes;
        gate.Add(*kit.cube, Place({x, 3.3f, 0}, {0, 0, 0}, {2.0f * HalfWidth / Stripes, 0.5f, 0.5f}), i % 2 == 0 ? White : GateRed);
    }
    gate.Add(*kit.roundedCube, Place({0, 4.1f, 0}, {0, 0, 0}, {4.6f, 1.1f, 0.3f}), SignBlue);
    // Reaches z = -0.17 while the blue board ends at -0.15, so the yellow shows on the -z side
    // only, towards people arriving.
    gate.Add(*kit.roundedCube, Place({0, 4.1f, -0.12f}, {0, 0, 0}, {4.0f, 0.6f, 0.1f}), GateYellow);
    return gate.Build();
}

std::shared_ptr<Mesh> KioskMesh(const ContentKit& kit, glm::vec4 awning, glm::vec4 awningStripe, ShopSign sign) {
    MeshBuilder kiosk;
    // The hut: cream walls on a low plinth, the counter along its front (-z).
    kiosk.Add(*kit.cube, Place({0, 0.1f, 0}, {0, 0, 0}, {5.2f, 0.2f, 3.2f}), palette::Kerb);
    kiosk.Add(*kit.roundedCube, Place({0, 1.45f, 0.4f}, {0, 0, 0}, {4.8f, 2.5f, 2.2f}), palette::ScrapCream);
    kiosk.Add(*kit.roundedCube, Place({0, 0.6f, -0.95f}, {0, 0, 0}, {4.6f, 1.0f, 0.6f}), Wood);
    kiosk.Add(*kit.cube, Place({0, 1.14f, -1.0f}, {0, 0, 0}, {4.8f, 0.1f, 0.8f}), WoodDark);
    // The wall's front is at 0.4 - 1.1 = -0.7; this panel reaches -0.745, just far enough out to
    // be seen.
    kiosk.Add(*kit.cube, Place({0, 1.75f, -0.72f}, {0, 0, 0}, {4.0f, 1.0f, 0.05f}), {0.30f, 0.24f, 0.22f, 1.0f});  // the hatch
    // The awning: stripes sloping out over the counter.
    constexpr int Stripes = 6;
    for (int i = 0; i < Stripes; ++i) {
        const float x = -2.5f + 5.0f * (static_cast<float>(i) + 0.5f) / Stripes;
        // The -22 degree tilt lowers the -z edge: half the depth, 0.475, drops it by about 0.18 to
        // y = 2.60 at z = -1.49.
        kiosk.Add(*kit.cube, Place({x, 2.78f, -1.05f}, {-22, 0, 0}, {5.0f / Stripes, 0.1f, 0.95f}), i % 2 == 0 ? awning : awningStripe);
        // Flattened spheres hang on that lowered front edge as a scalloped hem. They share the
        // stripe's x, width and colour test, so a change to the tilt or depth above has to move
        // them as well.
        kiosk.Add(*kit.sphere, Place({x, 2.58f, -1.5f}, {0, 0, 0}, {5.0f / Stripes, 0.3f, 0.18f}), i % 2 == 0 ? awning : awningStripe);
    }
    kiosk.Add(*kit.roundedCube, Place({0, 2.85f, 0.4f}, {0, 0, 0}, {5.0f, 0.3f, 2.4f}), awning);
    // The sign on the roof.
    if (sign == ShopSign::Cup) {
        kiosk.Add(*kit.cylinder, Place({0, 3.7f, 0.4f}, {0, 0, 0}, {1.1f, 1.3f, 1.1f}), White);
        // Slightly wider than the cup (1.14 against 1.1), so the band wraps round it instead of
        // sharing its surface.
        kiosk.Add(*kit.cylinder, Place({0, 3.7f, 0.4f}, {0, 0, 0}, {1.14f, 0.45f, 1.14f}), awning);
        kiosk.Add(*kit.cylinder, Place({0.2f, 4.7f, 0.4f}, {0, 0, 18}, {0.12f, 1.2f, 0.12f}), GateRed);       // the straw
        kiosk.Add(*kit.sphere, Place({1.7f, 3.5f, 0.4f}, {0, 0, 0}, {0.9f, 0.9f, 0.9f}), palette::GoldDeep);  // a bun
    } else {
        // Each bar runs right through the centre and sticks out at both ends, so five bars 72
        // degrees apart give ten rays, one every 36 degrees.
        for (int i = 0; i < 5; ++i) {
            kiosk.Add(*kit.cube, Place({0, 3.9f, 0.2f}, {0, 0, static_cast<float>(i) * 72.0f}, {0.38f, 1.6f, 0.3f}), GateYellow);
        }
        kiosk.Add(*kit.sphere, Place({0, 3.9f, 0.1f}, {0, 0, 0}, {0.8f, 0.8f, 0.35f}), palette::GoldDeep);
        kiosk.Add(*kit.sphere, Place({-1.6f, 3.4f, 0.4f}, {0, 0, 0}, {0.7f, 0.7f, 0.7f}), palette::EmotePink);  // balloons
        kiosk.Add(*kit.sphere, Place({1.6f, 3.5f, 0.4f}, {0, 0, 0}, {0.7f, 0.7f, 0.7f}), palette::EmoteSky);
    }
    // Goods on the counter.
    for (int i = 0; i < 4; ++i) {
        const float x = -1.6f + static_cast<float>(i) * 1.05f;
        // One colour per item: the loop's count of 4 must not outgrow this list, since i indexes
        // it directly.
        const glm::vec4 colors[] = {palette::EmoteYellow, palette::EmotePink, palette::EmoteSky, palette::EmoteLime};
        kiosk.Add(*kit.roundedCube, Place({x, 1.35f, -1.05f}, {0, 15.0f * static_cast<float>(i), 0}, {0.4f, 0.35f, 0.35f}), colors[i]);
    }
    return kiosk.Build();
}

std::shared_ptr<Mesh> PlotMesh(const ContentKit& kit, glm::vec2 size, glm::vec4 accent, PlotEmblem emblem) {
    MeshBuilder plot;
    plot.Add(*kit.cube, Place({0, 0.03f, 0}, {0, 0, 0}, {size.x, 0.06f, size.y}), palette::Paving);
    // A kerb striped in the accent colour and white, all the way round.
    const float hx = size.x * 0.5f;
    const float hz = size.y * 0.5f;
    // Stripes are about 0.8 long, rounded to a whole number and then stretched to fit. A 5.4 side
    // gives 6.75, so 7 stripes of about 0.77. A side shorter than 0.4 rounds to 0, and its loop
    // adds no kerb.
    const int alongX = static_cast<int>(std::round(size.x / 0.8f));
    const int alongZ = static_cast<int>(std::round(size.y / 0.8f));
    for (int i = 0; i < alongX; ++i) {
        const float x = -hx + size.x * (static_cast<float>(i) + 0.5f) / static_cast<float>(alongX);
        const glm::vec4 c = i % 2 == 0 ? accent : White;
        // Centred on the pad's edge, so half of the 0.25 width lies outside: the finished plot is
        // 0.25 larger than size each way.
        plot.Add(*kit.cube, Place({x, 0.1f, -hz}, {0, 0, 0}, {size.x / static_cast<float>(alongX), 0.2f, 0.25f}), c);
        plot.Add(*kit.cube, Place({x, 0.1f, hz}, {0, 0, 0}, {size.x / static_cast<float>(alongX), 0.2f, 0.25f}), c);
    }
    for (int i = 0; i < alongZ; ++i) {
        const float z = -hz + size.y * (static_cast<float>(i) + 0.5f) / static_cast<float>(alongZ);
        const glm::vec4 c = i % 2 == 0 ? accent : White;
        plot.Add(*kit.cube, Place({-hx, 0.1f, z}, {0, 0, 0}, {0.25f, 0.2f, size.y / static_cast<float>(alongZ)}), c);
        plot.Add(*kit.cube, Place({hx, 0.1f, z}, {0, 0, 0}, {0.25f, 0.2f, size.y / static_cast<float>(alongZ)}), c);
    }
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sz : {-1.0f, 1.0f}) {
            const glm::vec3 at{sx * (hx - 0.3f), 0.0f, sz * (hz - 0.3f)};
            plot.Add(*kit.cube, Place(at + glm::vec3(0, 0.04f, 0), {0, 0, 0}, {0.55f, 0.08f, 0.55f}), Cone);
            plot.Add(*TrafficCone(), Place(at + glm::vec3(0, 0.45f, 0), {0, 0, 0}, {0.45f, 0.8f, 0.45f}), Cone);
            plot.Add(*kit.cylinder, Place(at + glm::vec3(0, 0.5f, 0), {0, 0, 0}, {0.3f, 0.12f, 0.3f}), White);
        }
    }
    // The board: on two posts at the back, leaning back a little, facing the camera (-z).
    for (const float sx : {-0.9f, 0.9f}) {
        plot.Add(*kit.cube, Place({sx, 0.9f, hz - 0.6f}, {0, 0, 0}, {0.14f, 1.8f, 0.14f}), WoodDark);
    }
    plot.Add(*kit.roundedCube, Place({0, 1.7f, hz - 0.68f}, {12, 0, 0}, {2.6f, 1.2f, 0.12f}), accent);
    // Same 12 degree lean as the accent board, set 0.08 nearer the camera, which leaves the accent
    // showing as a border 0.2 wide at the sides.
    plot.Add(*kit.roundedCube, Place({0, 1.7f, hz - 0.76f}, {12, 0, 0}, {2.2f, 0.85f, 0.06f}), White);
    // The common centre for all three emblems, a little in front of the white panel; move the
    // board and this must follow.
    const glm::vec3 face{0.0f, 1.72f, hz - 0.82f};
    if (emblem == PlotEmblem::Coin) {
        // The 90 degrees stand the cylinder up so its round face looks at the camera; the extra 12
        // match the board's lean.
        plot.Add(*kit.cylinder, Place(face, {90 + 12, 0, 0}, {0.6f, 0.08f, 0.6f}), palette::Gold);
    } else if (emblem == PlotEmblem::Ring) {
        constexpr int Beads = 10;
        for (int i = 0; i < Beads; ++i) {
            // Ten beads sit 36 degrees apart. The count is even so that the alternating colours
            // still alternate where the last bead meets the first.
            const float angle = 6.2831853f * static_cast<float>(i) / Beads;
            const glm::vec3 at = face + glm::vec3(0.28f * std::cos(angle), 0.28f * std::sin(angle), -0.05f);
            plot.Add(*kit.sphere, Place(at, {0, 0, 0}, glm::vec3(0.2f)), i % 2 == 0 ? palette::Tyre : accent);
        }
    } else {
        plot.Add(*kit.cube, Place(face + glm::vec3(-0.45f, 0.0f, -0.02f), {12, 0, 0}, {0.06f, 0.75f, 0.06f}), WoodDark);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                // The steps equal the cell size, 0.18 by 0.15, so the squares touch without gaps.
                // Columns run from x = -0.32 to 0.22, starting right beside the pole, and rows go
                // down from 0.3 to 0.
                const glm::vec3 at = face + glm::vec3(-0.32f + 0.18f * static_cast<float>(column), 0.3f - 0.15f * static_cast<float>(row), -0.03f);
                plot.Add(*kit.cube, Place(at, {12, 0, 0}, {0.18f, 0.15f, 0.03f}), (row + column) % 2 == 0 ? palette::Tyre : White);
            }
        }
    }
    return plot.Build();
}

std::shared_ptr<Mesh> MoneyMatMesh(const ContentKit& kit, glm::vec2 size) {
    MeshBuilder mat;
    mat.Add(*kit.roundedCube, Place({0, 0.025f, 0}, {0, 0, 0}, {size.x + 0.3f, 0.05f, size.y + 0.3f}), MatGreen);
    // The inner sheet is 0.4 smaller than the base each way, leaving a darker rim 0.2 wide. Its
    // top is at 0.06, above the base's 0.05, so it isn't buried.
    mat.Add(*kit.cube, Place({0, 0.04f, 0}, {0, 0, 0}, {size.x - 0.1f, 0.04f, size.y - 0.1f}), BillGreen);
    return mat.Build();
}

std::shared_ptr<Mesh> SpareBillMesh(const ContentKit& kit) {
    MeshBuilder bill;
    bill.Add(*kit.cube, Place({0, 0, 0}, {0, 0, 0}, {1.6f, 0.16f, 0.8f}), BillGreen);
    // All three layers are 0.16 thick, and each is raised 0.01 over the last, giving tops at 0.08,
    // 0.09 and 0.10. Without those steps the faces would coincide and flicker.
    bill.Add(*kit.cube, Place({0, 0.01f, 0}, {0, 0, 0}, {1.0f, 0.16f, 0.5f}), BillPale);
    bill.Add(*kit.cylinder, Place({0, 0.02f, 0}, {0, 0, 0}, {0.34f, 0.16f, 0.34f}), BillGreen);
    return bill.Build();
}
