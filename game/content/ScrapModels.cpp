// The three scrap piles. Each is a heap that stays put (one mesh, one solid box) and loose
// pieces perched on its sides and top that the blows knock off. The heap's box is kept smaller
// than its look, so parts that burst out land where the worker can reach them, and the loose
// pieces sit outside it, so they drop freely once they come loose.
#include "engine/render/Render.h"
#include "game/content/MeshBuilder.h"
#include "game/content/Models.h"
#include "game/content/Palette.h"

namespace {

// Builds the look, the solid box and the knock-off pieces of each scrap pile, all in the pile's
// own space with the ground at y = 0. Static shapes are merged through a MeshBuilder into a single
// heap mesh, while each loose piece gets its own mesh centred on the origin. BuildPileTemplate
// then places those pieces as children, using the position, angles and collider size listed beside
// each mesh. Nothing here is shared between calls, so every call builds fresh meshes.
std::shared_ptr<Mesh> One(const Mesh& shape, glm::vec3 scale, glm::vec4 color, glm::vec3 euler = glm::vec3(0.0f)) {
    MeshBuilder piece;
    // The scale is baked into the vertices, so the piece's object keeps unit scale and its
    // collider size must be given separately in the same units. Callers leave euler at zero: a
    // turn baked in here would not turn the box collider with it.
    piece.Add(shape, Place({0, 0, 0}, euler, scale), color);
    return piece.Build();
}

// A tyre lying flat (axis up), with its rim.
void Tyre(MeshBuilder& heap, const ContentKit& kit, glm::vec3 at, glm::vec3 euler, float radius, glm::vec4 tyre, glm::vec4 rim) {
    heap.Add(*kit.lowCylinder, Place(at, euler, {radius * 2.0f, radius * 0.55f, radius * 2.0f}), tyre);
    // The rim is slightly thicker than the tyre, so it shows on both faces: at radius 0.4 it is
    // 0.24 high against 0.22, standing 0.01 proud on each side.
    heap.Add(*kit.lowCylinder, Place(at, euler, {radius * 1.05f, radius * 0.6f, radius * 1.05f}), rim);
}

std::shared_ptr<Mesh> TyreMesh(const ContentKit& kit, float radius, glm::vec4 tyre, glm::vec4 rim) {
    MeshBuilder piece;
    Tyre(piece, kit, {0, 0, 0}, {0, 0, 0}, radius, tyre, rim);
    return piece.Build();
}

}  // namespace

PileModel JunkPileModel(const ContentKit& kit) {
    MeshBuilder heap;
    // The slab's underside lies at 0.16 - 0.17 = -0.01, just below the ground, so no gap shows. It
    // turns only about y, which keeps it flat.
    heap.Add(*kit.roundedCube, Place({0, 0.16f, 0}, {0, 10, 0}, {1.9f, 0.34f, 1.7f}), palette::RustDark);
    heap.Add(*kit.roundedCube, Place({-0.32f, 0.55f, 0.12f}, {0, 18, 0}, {0.85f, 0.62f, 0.75f}), palette::Rust);
    heap.Add(*kit.roundedCube, Place({0.38f, 0.5f, -0.22f}, {0, -22, 6}, {0.72f, 0.52f, 0.62f}), palette::ScrapTeal);
    heap.Add(*kit.cube, Place({0.25f, 0.45f, 0.55f}, {38, 12, 0}, {1.0f, 0.07f, 0.55f}), palette::ScrapSteel);
    heap.Add(*kit.roundedCube, Place({0.02f, 0.98f, -0.02f}, {0, 32, 8}, {0.5f, 0.36f, 0.44f}), palette::ScrapCream);
    Tyre(heap, kit, {-0.55f, 0.36f, -0.55f}, {12, 0, 8}, 0.3f, palette::Tyre, palette::Rim);

    PileModel model;
    model.heap = heap.Build();
    // The centre's height is half the box's height, so the box spans y 0 to 1.1 and rests on the
    // ground. Change both together.
    model.colliderCenter = {0.0f, 0.55f, 0.0f};
    model.colliderSize = {1.3f, 1.1f, 1.3f};
    // Each row is mesh, position, angles, collider size. The collider turns with the piece, so its
    // size is given before rotation: the steel rod keeps 0.85 on y though it lies almost flat at
    // 80 degrees. The thin sheet's box is 0.08 against a 0.06 mesh.
    model.pieces = {
        {One(*kit.roundedCube, {0.36f, 0.3f, 0.36f}, palette::Rust), {-0.12f, 1.38f, 0.1f}, {0, 25, 10}, {0.36f, 0.3f, 0.36f}},
        {One(*kit.cylinder, {0.16f, 0.85f, 0.16f}, palette::ScrapSteel), {0.82f, 0.7f, 0.3f}, {0, 20, 80}, {0.16f, 0.85f, 0.16f}},
        {One(*kit.cube, {0.55f, 0.06f, 0.42f}, palette::ScrapTeal), {-0.85f, 0.75f, 0.35f}, {10, 0, 35}, {0.55f, 0.08f, 0.42f}},
        {One(*kit.lowCylinder, {0.3f, 0.4f, 0.3f}, palette::BarrelRed), {0.55f, 0.95f, -0.72f}, {0, 0, 12}, {0.3f, 0.4f, 0.3f}},
    };
    return model;
}

PileModel WheelPileModel(const ContentKit& kit) {
    MeshBuilder heap;
    heap.Add(*kit.roundedCube, Place({0, 0.14f, 0}, {0, -8, 0}, {1.85f, 0.3f, 1.75f}), palette::RustDark);
    Tyre(heap, kit, {-0.3f, 0.42f, 0.12f}, {0, 0, 0}, 0.42f, palette::Tyre, palette::Rim);
    // Overlaps the tyre below by about a centimetre, so the two read as stacked.
    Tyre(heap, kit, {-0.26f, 0.66f, 0.1f}, {0, 15, 4}, 0.42f, palette::Tyre, palette::Rim);
    Tyre(heap, kit, {0.45f, 0.42f, -0.3f}, {6, 0, -5}, 0.4f, palette::Tyre, palette::ScrapSteel);
    heap.Add(*kit.roundedCube, Place({0.5f, 0.55f, 0.3f}, {0, 25, 0}, {0.55f, 0.5f, 0.5f}), palette::Rust);
    Tyre(heap, kit, {0.1f, 0.55f, 0.7f}, {70, 0, 0}, 0.36f, palette::Tyre, palette::Rim);

    PileModel model;
    model.heap = heap.Build();
    model.colliderCenter = {0.0f, 0.5f, 0.0f};
    model.colliderSize = {1.3f, 1.0f, 1.3f};
    // A tyre's collider follows from its radius: twice it across and 0.6 of it high, the rim's
    // thickness, so 0.4 gives 0.8 by 0.24. Update it whenever the radius changes.
    model.pieces = {
        {TyreMesh(kit, 0.4f, palette::Tyre, palette::Rim), {-0.25f, 1.1f, 0.1f}, {10, 0, 8}, {0.8f, 0.24f, 0.8f}},
        {One(*kit.cylinder, {0.44f, 0.06f, 0.44f}, palette::Rim), {0.8f, 0.95f, -0.4f}, {0, 0, 30}, {0.44f, 0.08f, 0.44f}},
        {One(*kit.roundedCube, {0.32f, 0.26f, 0.32f}, palette::ScrapTeal), {0.85f, 0.6f, 0.55f}, {0, 30, 0}, {0.32f, 0.26f, 0.32f}},
        {TyreMesh(kit, 0.3f, palette::Tyre, palette::ScrapSteel), {-0.85f, 0.55f, -0.55f}, {0, 0, 70}, {0.6f, 0.18f, 0.6f}},
    };
    return model;
}

PileModel GoldPileModel(const ContentKit& kit) {
    MeshBuilder heap;
    heap.Add(*kit.roundedCube, Place({0, 0.17f, 0}, {0, 14, 0}, {2.0f, 0.36f, 1.85f}), palette::GoldDeep);
    heap.Add(*kit.roundedCube, Place({-0.3f, 0.6f, 0.1f}, {0, 20, 0}, {0.85f, 0.65f, 0.75f}), palette::Gold);
    heap.Add(*kit.roundedCube, Place({0.4f, 0.52f, -0.25f}, {0, -20, 5}, {0.7f, 0.5f, 0.6f}), palette::GoldDeep);
    Tyre(heap, kit, {0.45f, 0.48f, 0.45f}, {0, 0, 0}, 0.38f, palette::GoldDeep, palette::Gold);
    heap.Add(*kit.roundedCube, Place({0.0f, 1.05f, 0.0f}, {0, 40, 6}, {0.52f, 0.4f, 0.46f}), palette::Gold);

    PileModel model;
    model.heap = heap.Build();
    model.colliderCenter = {0.0f, 0.6f, 0.0f};
    model.colliderSize = {1.35f, 1.2f, 1.35f};
    // Five pieces here against four on the other piles; BuildPileTemplate loops over the list, so
    // the count is free to differ.
    model.pieces = {
        {One(*kit.roundedCube, {0.34f, 0.3f, 0.34f}, palette::Gold), {0.05f, 1.45f, 0.0f}, {0, 15, 10}, {0.34f, 0.3f, 0.34f}},
        {TyreMesh(kit, 0.3f, palette::GoldDeep, palette::Gold), {-0.88f, 0.6f, 0.35f}, {0, 0, 65}, {0.6f, 0.18f, 0.6f}},
        {One(*kit.cylinder, {0.16f, 0.8f, 0.16f}, palette::Gold), {0.85f, 0.75f, -0.2f}, {0, 15, 80}, {0.16f, 0.8f, 0.16f}},
        {One(*kit.roundedCube, {0.4f, 0.3f, 0.36f}, palette::GoldDeep), {0.3f, 0.85f, -0.85f}, {8, 30, 0}, {0.4f, 0.3f, 0.36f}},
        {One(*kit.lowCylinder, {0.3f, 0.38f, 0.3f}, palette::Gold), {-0.5f, 0.9f, -0.8f}, {0, 0, -10}, {0.3f, 0.38f, 0.3f}},
    };
    return model;
}
