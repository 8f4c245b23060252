// The worker: a chunky toy figure in blue overalls, an orange shirt and a yellow hard hat, with a
// hammer in the right hand and a green pack whose tray carries the column of engine parts.
//
// Each piece is drawn about its joint, so the pose driver only turns the joints:
//   torso      from the hips (y 0.72 above the feet), up to the shoulders at +0.72
//   head       from the neck, on top of the torso
//   arm        from the shoulder, hanging down (-y), hand at -0.5
//   hammerArm  the same, the hammer carried on along the arm, its head at -1.0
//   leg        from the hip, hanging down, boot at -0.68
//   backpack   on the worker's back (worker space), the tray at y 0.8
#include "engine/render/Render.h"
#include "game/content/MeshBuilder.h"
#include "game/content/Models.h"
#include "game/content/Palette.h"

namespace {

std::shared_ptr<Mesh> Torso(const ContentKit& kit) {
    MeshBuilder torso;
    torso.Add(*kit.roundedCube, Place({0, 0.2f, 0}, {0, 0, 0}, {0.62f, 0.44f, 0.44f}), palette::Overalls);
    torso.Add(*kit.roundedCube, Place({0, 0.5f, 0}, {0, 0, 0}, {0.64f, 0.36f, 0.42f}), palette::Shirt);
    torso.Add(*kit.roundedCube, Place({0, 0.44f, 0.2f}, {0, 0, 0}, {0.36f, 0.26f, 0.06f}), palette::Overalls);  // bib
    for (const float x : {-0.16f, 0.16f}) {
        torso.Add(*kit.cube, Place({x, 0.58f, 0.2f}, {0, 0, 0}, {0.07f, 0.28f, 0.05f}), palette::Overalls);  // straps
    }
    torso.Add(*kit.cube, Place({0, 0.02f, 0}, {0, 0, 0}, {0.64f, 0.08f, 0.46f}), palette::Boots);  // belt
    return torso.Build();
}

std::shared_ptr<Mesh> Head(const ContentKit& kit) {
    MeshBuilder head;
    head.Add(*kit.sphere, Place({0, 0.28f, 0}, {0, 0, 0}, {0.6f, 0.58f, 0.58f}), palette::Skin);
    for (const float x : {-0.11f, 0.11f}) {
        head.Add(*kit.sphere, Place({x, 0.31f, 0.26f}, {0, 0, 0}, {0.08f, 0.11f, 0.05f}), palette::Eyes);
        head.Add(*kit.sphere, Place({x * 1.6f, 0.21f, 0.23f}, {0, 0, 0}, {0.1f, 0.06f, 0.04f}), palette::Cheeks);
    }
    head.Add(*kit.sphere, Place({0, 0.21f, 0.29f}, {0, 0, 0}, {0.09f, 0.07f, 0.06f}), palette::Skin);  // nose
    head.Add(*kit.sphere, Place({0, 0.46f, 0}, {0, 0, 0}, {0.64f, 0.42f, 0.64f}), palette::HardHat);
    head.Add(*kit.cylinder, Place({0, 0.46f, 0.05f}, {0, 0, 0}, {0.74f, 0.05f, 0.76f}), palette::HardHat);  // brim
    head.Add(*kit.cube, Place({0, 0.62f, 0}, {0, 0, 0}, {0.08f, 0.08f, 0.5f}), palette::Shirt);             // ridge
    return head.Build();
}

void AddArm(MeshBuilder& arm, const ContentKit& kit) {
    arm.Add(*kit.capsule, Place({0, -0.22f, 0}, {0, 0, 0}, {0.2f, 0.26f, 0.2f}), palette::Shirt);
    arm.Add(*kit.sphere, Place({0, -0.5f, 0}, {0, 0, 0}, {0.2f, 0.2f, 0.2f}), palette::Skin);
}

std::shared_ptr<Mesh> Arm(const ContentKit& kit) {
    MeshBuilder arm;
    AddArm(arm, kit);
    return arm.Build();
}

std::shared_ptr<Mesh> HammerArm(const ContentKit& kit) {
    MeshBuilder arm;
    AddArm(arm, kit);
    arm.Add(*kit.cylinder, Place({0, -0.74f, 0}, {0, 0, 0}, {0.08f, 0.56f, 0.08f}), palette::HammerHandle);
    arm.Add(*kit.roundedCube, Place({0, -1.0f, 0}, {0, 0, 0}, {0.2f, 0.2f, 0.42f}), palette::HammerHead);
    return arm.Build();
}

std::shared_ptr<Mesh> Leg(const ContentKit& kit) {
    MeshBuilder leg;
    leg.Add(*kit.capsule, Place({0, -0.3f, 0}, {0, 0, 0}, {0.24f, 0.3f, 0.24f}), palette::Overalls);
    leg.Add(*kit.roundedCube, Place({0, -0.66f, 0.06f}, {0, 0, 0}, {0.24f, 0.14f, 0.34f}), palette::Boots);
    return leg.Build();
}

std::shared_ptr<Mesh> Backpack(const ContentKit& kit) {
    MeshBuilder pack;
    pack.Add(*kit.roundedCube, Place({0, 1.1f, -0.3f}, {0, 0, 0}, {0.5f, 0.56f, 0.2f}), palette::Backpack);
    pack.Add(*kit.roundedCube, Place({0, 0.76f, -0.5f}, {0, 0, 0}, {0.56f, 0.08f, 0.5f}), palette::BackpackTray);
    for (const float x : {-0.22f, 0.22f}) {
        pack.Add(*kit.cube, Place({x, 0.9f, -0.4f}, {0, 0, 0}, {0.05f, 0.26f, 0.05f}), palette::BackpackTray);
    }
    return pack.Build();
}

}  // namespace

WorkerMeshes MakeWorkerMeshes(const ContentKit& kit) {
    return {Torso(kit), Head(kit), Arm(kit), HammerArm(kit), Leg(kit), Backpack(kit)};
}
