/*
 * Makes the materials and primitive meshes that model code shares and scales to size; the gold
 * material differs from the plain one only by its glow.
 */
#include "engine/render/Render.h"
#include "game/content/Models.h"
#include "game/content/Palette.h"

ContentKit MakeKit() {
    ContentKit kit;
    kit.painted = Material::Create({1.0f, 1.0f, 1.0f, 1.0f});
    kit.goldPainted = Material::Create({1.0f, 1.0f, 1.0f, 1.0f});
    kit.goldPainted->emissionColor = palette::GoldGlow;
    kit.goldPainted->EnableKeyword(Material::EmissionKeyword);

    kit.cube = Mesh::Box({1.0f, 1.0f, 1.0f});
    kit.roundedCube = Mesh::RoundedBox({1.0f, 1.0f, 1.0f}, 0.14f, 2);
    // Diameter and height are both 1, so a scale reads directly as final size.
    kit.cylinder = Mesh::Cylinder(0.5f, 1.0f, 10);
    kit.lowCylinder = Mesh::Cylinder(0.5f, 1.0f, 7);
    kit.sphere = Mesh::Sphere(0.5f, 6, 10);
    kit.capsule = Mesh::Capsule(0.5f, 2.0f, 10);
    return kit;
}
