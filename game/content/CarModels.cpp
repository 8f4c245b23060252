// The five car models: chunky toy cars on fat tyres. Each starts at the robot as a bare chassis
// and gets its body, hood, cabin and trim one by one as the engine parts arrive.
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "game/content/MeshBuilder.h"
#include "game/content/ShowModels.h"
#include "game/garage/CarData.h"

namespace {

// Colours shared by every model. Only the paint and trim differ from car to car, and those are
// passed in from the CarModel.
constexpr glm::vec4 Frame{0.30f, 0.31f, 0.35f, 1.0f};
constexpr glm::vec4 EngineBlock{0.62f, 0.64f, 0.68f, 1.0f};
constexpr glm::vec4 Seat{0.55f, 0.30f, 0.20f, 1.0f};
constexpr glm::vec4 Glass{0.55f, 0.80f, 0.95f, 1.0f};
constexpr glm::vec4 HeadLight{1.0f, 0.97f, 0.78f, 1.0f};
constexpr glm::vec4 TailLight{0.95f, 0.20f, 0.18f, 1.0f};
constexpr glm::vec4 TyreRubber{0.18f, 0.18f, 0.21f, 1.0f};
constexpr glm::vec4 RimSilver{0.86f, 0.87f, 0.90f, 1.0f};

// Also the height of the wheel centres, so the tyres touch the ground at y = 0 of the car's root.
constexpr float WheelRadius = 0.38f;
constexpr float FloorY = 0.30f;  // the underside of the body

// A car's proportions: length runs along z with the nose at +z, width along x. The lower body
// takes 0.62 of height and the cabin adds another 0.78 on top, so height is not the overall
// height: at 0.5 the body's top is at 0.30 + 0.31 = 0.61 and the roof line at 1.00. cabin is a
// fraction of length.
struct Shape {
    float length, width, height, cabin;
    // The chassis axles, the wheel arches and the wheels themselves all take their z from here,
    // which keeps them in line. A length of 4 puts them at +1.28 and -1.28.
    float axle() const { return length * 0.32f; }  // wheel centres ahead of and behind the middle
};

std::shared_ptr<Mesh> ChassisMesh(const ContentKit& kit, const Shape& s) {
    MeshBuilder m;
    m.Add(*kit.roundedCube, Place({0, FloorY + 0.06f, 0}, {}, {s.width * 0.78f, 0.14f, s.length * 0.92f}), Frame);
    for (const float z : {s.axle(), -s.axle()}) {
        // The quarter turn about z lays the upright cylinder across the car, so its y scale
        // becomes the axle's length.
        m.Add(*kit.cylinder, Place({0, WheelRadius, z}, {0, 0, 90}, {0.12f, s.width * 0.9f, 0.12f}), Frame);
    }
    m.Add(*kit.roundedCube, Place({0, FloorY + 0.3f, s.length * 0.28f}, {}, {s.width * 0.5f, 0.42f, s.length * 0.2f}), EngineBlock);
    m.Add(*kit.roundedCube, Place({-s.width * 0.2f, FloorY + 0.32f, -s.length * 0.05f}, {}, {0.42f, 0.4f, 0.42f}), Seat);
    m.Add(*kit.cylinder, Place({-s.width * 0.2f, FloorY + 0.62f, s.length * 0.08f}, {60, 0, 0}, {0.34f, 0.04f, 0.34f}), Frame);
    return m.Build();
}

std::shared_ptr<Mesh> BodyMesh(const ContentKit& kit, const Shape& s, glm::vec4 paint, glm::vec4 trim) {
    MeshBuilder m;
    // The hood, cabin and trim meshes work out the body's top with this same 0.62. Change it in
    // all of them together, or the pieces float above the body or sink into it.
    const float h = s.height * 0.62f;
    m.Add(*kit.roundedCube, Place({0, FloorY + h * 0.5f, 0}, {}, {s.width, h, s.length}), paint);
    // Wheel arches: dark cut-outs read as the body wrapping the tyres.
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {s.axle(), -s.axle()}) {
            // At 0.9 across against the tyre's 0.76, and centred 0.02 higher, the arch leaves a
            // dark gap of 0.09 above the tyre and 0.05 below.
            m.Add(*kit.cylinder, Place({x * s.width * 0.5f, WheelRadius + 0.02f, z}, {0, 0, 90}, {0.9f, 0.04f, 0.9f}), Frame);
        }
        // Set at 0.505 of the width, just past the body's side at 0.5, so the stripe stands out
        // from the paint instead of being buried in it.
        m.Add(*kit.cube, Place({x * s.width * 0.505f, FloorY + h * 0.55f, 0}, {}, {0.02f, 0.08f, s.length * 0.5f}), trim);
    }
    return m.Build();
}

std::shared_ptr<Mesh> HoodMesh(const ContentKit& kit, const Shape& s, glm::vec4 paint, glm::vec4 trim) {
    MeshBuilder m;
    const float top = FloorY + s.height * 0.62f;
    // The hood covers 55% of the length the cabin does not use, and is then set back by half its
    // own length so its front edge meets the nose. Length 4 and cabin 0.4 give 1.32 long, centred
    // at z = 1.34.
    const float hoodLength = s.length * (1.0f - s.cabin) * 0.55f;
    const float hoodZ = s.length * 0.5f - hoodLength * 0.5f;
    m.Add(*kit.roundedCube, Place({0, top + 0.06f, hoodZ}, {-4, 0, 0}, {s.width * 0.94f, 0.16f, hoodLength}), paint);
    // Shares the hood's tilt, and its underside (top + 0.14) is level with the hood's upper face,
    // so the stripe lies on it.
    m.Add(*kit.cube, Place({0, top + 0.15f, hoodZ}, {-4, 0, 0}, {0.28f, 0.02f, hoodLength * 0.95f}), trim);
    for (const float x : {-1.0f, 1.0f}) {
        m.Add(*kit.roundedCube, Place({x * s.width * 0.32f, top - 0.1f, s.length * 0.5f + 0.01f}, {}, {0.34f, 0.2f, 0.08f}), HeadLight);
    }
    m.Add(*kit.roundedCube, Place({0, FloorY + 0.12f, s.length * 0.5f + 0.06f}, {}, {s.width * 1.02f, 0.2f, 0.18f}), trim);
    return m.Build();
}

std::shared_ptr<Mesh> CabinMesh(const ContentKit& kit, const Shape& s, glm::vec4 paint) {
    MeshBuilder m;
    const float top = FloorY + s.height * 0.62f;
    const float cabinLength = s.length * s.cabin;
    const float cabinHeight = s.height * 0.78f;
    const float z = -s.length * 0.06f;
    m.Add(*kit.roundedCube, Place({0, top + cabinHeight * 0.5f, z}, {}, {s.width * 0.84f, cabinHeight, cabinLength}), Glass);
    // Slightly wider and longer than the glass, so the roof overhangs the windows.
    m.Add(*kit.roundedCube, Place({0, top + cabinHeight, z}, {}, {s.width * 0.88f, 0.12f, cabinLength * 1.04f}), paint);
    // Pillars between the windows.
    for (const float x : {-1.0f, 1.0f}) {
        for (const float dz : {-0.5f, 0.5f}) {
            // 0.42 is half the glass's 0.84 width, which centres each pillar on the side of the
            // glass, with half its thickness showing outside.
            m.Add(*kit.cube, Place({x * s.width * 0.42f, top + cabinHeight * 0.5f, z + dz * cabinLength * 0.96f}, {}, {0.08f, cabinHeight, 0.1f}),
                  paint);
        }
    }
    return m.Build();
}

std::shared_ptr<Mesh> TrimMesh(const ContentKit& kit, const Shape& s, glm::vec4 trim, bool spoiler) {
    MeshBuilder m;
    const float top = FloorY + s.height * 0.62f;
    m.Add(*kit.roundedCube, Place({0, FloorY + 0.12f, -s.length * 0.5f - 0.06f}, {}, {s.width * 1.02f, 0.2f, 0.18f}), trim);
    for (const float x : {-1.0f, 1.0f}) {
        m.Add(*kit.roundedCube, Place({x * s.width * 0.34f, top - 0.1f, -s.length * 0.5f - 0.01f}, {}, {0.32f, 0.14f, 0.08f}), TailLight);
    }
    if (spoiler) {
        const float z = -s.length * 0.5f + 0.22f;
        m.Add(*kit.roundedCube, Place({0, top + 0.42f, z}, {6, 0, 0}, {s.width * 0.96f, 0.08f, 0.4f}), trim);
        for (const float x : {-1.0f, 1.0f}) {
            // The struts rise from the body's top to top + 0.4, just into the wing, whose
            // underside is at about top + 0.38.
            m.Add(*kit.cube, Place({x * s.width * 0.32f, top + 0.2f, z}, {}, {0.08f, 0.4f, 0.12f}), trim);
        }
    } else {
        // Models without a spoiler get a low lip here, sunk 0.01 into the body so no gap shows
        // beneath it.
        m.Add(*kit.roundedCube, Place({0, top + 0.02f, -s.length * 0.36f}, {}, {s.width * 0.7f, 0.06f, 0.3f}), trim);
    }
    return m.Build();
}

// Built around its own origin, unlike the body pieces, so a wheel object can turn about its hub.
// The widths step up from tyre to rim to spoke (0.32, 0.34, 0.36) so each shows past the one
// before.
std::shared_ptr<Mesh> WheelMesh(const ContentKit& kit) {
    MeshBuilder m;
    m.Add(*kit.lowCylinder, Place({}, {0, 0, 90}, {WheelRadius * 2.0f, 0.32f, WheelRadius * 2.0f}), TyreRubber);
    m.Add(*kit.cylinder, Place({}, {0, 0, 90}, {WheelRadius * 1.1f, 0.34f, WheelRadius * 1.1f}), RimSilver);
    // A spoke across the hub shows the wheel turning.
    m.Add(*kit.cube, Place({}, {}, {0.36f, 0.1f, WheelRadius * 1.0f}), Frame);
    return m.Build();
}

// A piece with its renderer; the mesh comes with the model's look (MakeLook).
GameObject& Piece(Scene& scene, GameObject& parent, const char* name, const std::shared_ptr<Material>& material) {
    GameObject& piece = scene.CreateObject(name, &parent);
    MeshRenderer& look = piece.AddComponent<MeshRenderer>();
    look.material = material;
    return piece;
}

// The piece must still exist and carry a MeshRenderer, as those made by Piece do; neither is
// checked.
void SetMesh(const Ref<GameObject>& piece, const std::shared_ptr<Mesh>& mesh) { piece->GetComponent<MeshRenderer>()->mesh = mesh; }

// The model's meshes, made the first time a car of it is built or parked: most models are not on
// the lot for a long while, and their meshes would only sit in memory. The same meshes as ever,
// only made later.
void MakeLook(CarData& car, const ContentKit& kit, const show::CarModel& model) {
    const Shape s{model.length, model.width, model.height, model.cabin};
    SetMesh(car.chassis, ChassisMesh(kit, s));
    SetMesh(car.parts[0], BodyMesh(kit, s, model.paint, model.trim));
    SetMesh(car.parts[1], HoodMesh(kit, s, model.paint, model.trim));
    SetMesh(car.parts[2], CabinMesh(kit, s, model.paint));
    SetMesh(car.parts[3], TrimMesh(kit, s, model.trim, model.spoiler));
    // One mesh serves all four wheels, as it is the same from either side.
    const std::shared_ptr<Mesh> wheel = WheelMesh(kit);
    for (const Ref<GameObject>* w : {&car.wheel_FL, &car.wheel_FR, &car.wheel_RL, &car.wheel_RR}) SetMesh(*w, wheel);
}

GameObject& Anchor(Scene& scene, GameObject& parent, const std::string& name, glm::vec3 at) {
    GameObject& anchor = scene.CreateObject(name, &parent);
    anchor.transform().SetLocalPosition(at);
    return anchor;
}

}  // namespace

// Builds the object tree, stats and effect points of one model, but no meshes: the renderers stay
// empty until makeLook runs on a car.
CarData& BuildCarTemplate(Scene& scene, const ContentKit& kit, const show::CarModel& model) {
    const Shape s{model.length, model.width, model.height, model.cabin};
    GameObject& root = scene.CreateTemplate(std::string("Car ") + model.name);
    CarData& car = root.AddComponent<CarData>();
    car._name = model.name;
    // The cards' picture is drawn from the model itself: its paint, its trim and its shape.
    car.icon = "vehicle";
    car.iconColor = model.paint;
    car.iconAccent = model.trim;
    // Length 4 and height 0.6 give 0.6 / 4 * 0.9 + 0.02 = 0.155 for the second value and 1 + 0.05
    // * 4 = 1.2 for the third, which is exactly 1 at height 0.55.
    car.iconShape = {model.cabin, model.height / model.length * 0.9f + 0.02f, 1.0f + (model.height - 0.55f) * 4.0f,
                     model.spoiler ? 1.0f : 0.0f};
    car.enginePartAmount = model.price;
    car.moneyCount = model.moneyValue;
    car.speed = model.speed;
    car.acceleration = model.acceleration;

    // The chassis carries the pieces, so the drag race's tilt lifts the whole body off the axles.
    GameObject& chassis = Piece(scene, root, "Chassis", kit.painted);
    car.chassis = &chassis;
    // MakeLook fills these by index, so this order must match its body, hood, cabin, trim.
    car.parts = {&Piece(scene, chassis, "Body", kit.painted), &Piece(scene, chassis, "Hood", kit.painted),
                 &Piece(scene, chassis, "Cabin", kit.painted), &Piece(scene, chassis, "Trim", kit.painted)};

    // The wheel centres sit 0.08 inside the body's sides, so half of a 0.32 wide tyre reaches 0.08
    // beyond them.
    const float x = s.width * 0.5f - 0.08f;
    car.wheel_FL = &Piece(scene, root, "WheelFL", kit.painted);
    car.wheel_FR = &Piece(scene, root, "WheelFR", kit.painted);
    car.wheel_RL = &Piece(scene, root, "WheelRL", kit.painted);
    car.wheel_RR = &Piece(scene, root, "WheelRR", kit.painted);
    car.wheel_FL->transform().SetLocalPosition({-x, WheelRadius, s.axle()});
    car.wheel_FR->transform().SetLocalPosition({x, WheelRadius, s.axle()});
    car.wheel_RL->transform().SetLocalPosition({-x, WheelRadius, -s.axle()});
    car.wheel_RR->transform().SetLocalPosition({x, WheelRadius, -s.axle()});

    car.RL_SmokePos = &Anchor(scene, root, "SmokeRL", {-x, 0.15f, -s.axle() - 0.2f});
    car.RR_SmokePos = &Anchor(scene, root, "SmokeRR", {x, 0.15f, -s.axle() - 0.2f});
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -0.35f : 0.35f;
        // Level with the rear bumper's back face, 0.06 + 0.09 behind the tail, and with its lower
        // edge at 0.32.
        car.exhaustPoints.emplace_back(&Anchor(scene, root, "Exhaust" + std::to_string(i), {side, 0.32f, -s.length * 0.5f - 0.15f}));
    }
    // Only the shapes the car meshes are made from are kept for later.
    ContentKit shapes;
    // A mesh function that starts using another shape of the kit needs it copied here too, as
    // MakeLook sees only this reduced kit.
    shapes.cube = kit.cube;
    shapes.roundedCube = kit.roundedCube;
    shapes.cylinder = kit.cylinder;
    shapes.lowCylinder = kit.lowCylinder;
    // The shapes are captured by value but the model by reference, so the CarModel must outlive
    // each car that may still call this. The car comes in as an argument, so the meshes go to the
    // pieces of the car passed in and not always to the template's.
    car.makeLook = [shapes, &model](CarData& self) { MakeLook(self, shapes, model); };
    return car;
}
