// Customers, shops, unlockable buildings and the guidance arrow: the gate customers come and go
// by, the walkable lot they use, the crowd, the two shops by the gate, the plots for sale in
// front of the donut arena and the circuit, their price labels and the arrow on the overlay.
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/fx/Effects.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/content/EconomyModels.h"
#include "game/content/EconomyTuning.h"
#include "game/content/EconomyViews.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/Palette.h"
#include "game/economy/Building.h"
#include "game/economy/CustomerManager.h"
#include "game/economy/MoneyPool.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/Point.h"
#include "game/economy/Shop.h"
#include "game/garage/CarRobot.h"
#include "game/player/Arrow.h"

namespace {

constexpr glm::vec4 LabelPanel{0.08f, 0.12f, 0.24f, 0.70f};
constexpr glm::vec4 ArrowFill{1.0f, 0.78f, 0.16f, 1.0f};

GameObject& Look(Scene& scene, const char* name, GameObject* parent, glm::vec3 localPosition, std::shared_ptr<Mesh> mesh,
                 const ContentKit& kit) {
    GameObject& object = scene.CreateObject(name, parent);
    object.transform().SetLocalPosition(localPosition);
    MeshRenderer& look = object.AddComponent<MeshRenderer>();
    look.mesh = std::move(mesh);
    look.material = kit.painted;
    return object;
}

// A solid box the worker bumps into and customers walk round.
void Solid(GameObject& object, glm::vec3 center, glm::vec3 size) {
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.center = center;
    box.size = size;
    NavObstacle& obstacle = object.AddComponent<NavObstacle>();
    obstacle.center = center;
    obstacle.size = size;
}

// The lot customers walk on, less the fenced yard (its fence stops the worker, this stops them).
void BuildWalkableLot(Scene& scene) {
    GameObject& lot = scene.CreateObject("Walkable Lot");
    lot.transform().SetPosition(layout::GroundCentre);
    lot.AddComponent<NavSurface>().size = layout::GroundSize - glm::vec2(1.0f);
    GameObject& yard = scene.CreateObject("Yard Keep Out");
    yard.transform().SetPosition(layout::YardCentre);
    yard.AddComponent<NavObstacle>().size = {layout::YardSize.x + 0.6f, 1.0f, layout::YardSize.y + 0.6f};
}

void BuildGate(Scene& scene, const ContentKit& kit) {
    GameObject& gate = Look(scene, "Gate", nullptr, layout::Gate, GateMesh(kit), kit);
    for (const float side : {-1.0f, 1.0f}) {
        GameObject& post = scene.CreateObject("Gate Post", &gate);
        post.transform().SetLocalPosition({side * 4.4f, 0.0f, 0.0f});
        Solid(post, {0.0f, 1.8f, 0.0f}, {0.7f, 3.6f, 0.7f});
        GameObject& planter = scene.CreateObject("Gate Planter", &gate);
        planter.transform().SetLocalPosition({side * 5.8f, 0.0f, 0.0f});
        Solid(planter, {0.0f, 0.4f, 0.0f}, {1.6f, 0.8f, 0.9f});
    }
}

// The crowd: friendly people in pastel colours, of a few sizes, each walking at its own pace.
struct Person {
    CustomerLook look;
    float scale;
};
const Person Crowd[economy::CustomerTemplates] = {
    {{{0.98f, 0.66f, 0.72f, 1}, {0.38f, 0.46f, 0.70f, 1}, {0.36f, 0.24f, 0.16f, 1}, palette::Skin, false}, 1.00f},
    {{{0.62f, 0.84f, 0.98f, 1}, {0.92f, 0.90f, 0.84f, 1}, {0.96f, 0.52f, 0.30f, 1}, {0.86f, 0.64f, 0.48f, 1}, true}, 1.06f},
    {{{0.72f, 0.92f, 0.66f, 1}, {0.50f, 0.40f, 0.62f, 1}, {0.95f, 0.84f, 0.50f, 1}, palette::Skin, false}, 0.90f},
    {{{1.00f, 0.86f, 0.52f, 1}, {0.36f, 0.52f, 0.66f, 1}, {0.20f, 0.16f, 0.14f, 1}, {0.62f, 0.44f, 0.32f, 1}, false}, 1.10f},
    {{{0.80f, 0.70f, 0.98f, 1}, {0.30f, 0.34f, 0.44f, 1}, {0.58f, 0.86f, 0.90f, 1}, palette::Skin, true}, 0.96f},
    {{{1.00f, 0.74f, 0.58f, 1}, {0.56f, 0.70f, 0.52f, 1}, {0.46f, 0.30f, 0.20f, 1}, {0.74f, 0.54f, 0.40f, 1}, false}, 0.84f},
    {{{0.60f, 0.92f, 0.86f, 1}, {0.86f, 0.56f, 0.60f, 1}, {0.98f, 0.72f, 0.82f, 1}, palette::Skin, true}, 1.02f},
    {{{0.98f, 0.96f, 0.70f, 1}, {0.44f, 0.58f, 0.84f, 1}, {0.30f, 0.22f, 0.18f, 1}, {0.52f, 0.36f, 0.26f, 1}, false}, 0.92f},
};

GameObject& CustomerTemplate(Scene& scene, const ContentKit& kit, int index) {
    const Person& person = Crowd[index];
    GameObject& root = scene.CreateTemplate("Customer " + std::to_string(index));
    root.transform().SetLocalScale(glm::vec3(person.scale));

    NavAgent& agent = root.AddComponent<NavAgent>();
    const float pace = static_cast<float>(index) / static_cast<float>(economy::CustomerTemplates - 1);
    agent.speed = economy::CustomerSpeedMin + (economy::CustomerSpeedMax - economy::CustomerSpeedMin) * pace;
    agent.acceleration = 10.0f;
    agent.angularSpeed = 540.0f;
    agent.radius = 0.35f * person.scale;

    Animator& animator = root.AddComponent<Animator>();
    animator.AddState("Idle", {"Idle", 2.5f, true});
    animator.AddState("Cheer", {"Cheer", 0.6f, true}, {{"isCheering", true}});
    animator.AddState("Walk", {"Walk", 0.55f, true}, {{"isMoving", true}});
    root.AddComponent<Customer>();

    const CustomerMeshes meshes = MakeCustomerMeshes(kit, person.look);
    GameObject& figure = scene.CreateObject("Figure", &root);
    GameObject& body = Look(scene, "Body", &figure, {0, 0.62f, 0}, meshes.body, kit);
    GameObject& leftArm = Look(scene, "LeftArm", &body, {-0.40f, 0.66f, 0}, meshes.arm, kit);
    GameObject& rightArm = Look(scene, "RightArm", &body, {0.40f, 0.66f, 0}, meshes.arm, kit);
    GameObject& leftLeg = Look(scene, "LeftLeg", &figure, {-0.15f, 0.62f, 0}, meshes.leg, kit);
    GameObject& rightLeg = Look(scene, "RightLeg", &figure, {0.15f, 0.62f, 0}, meshes.leg, kit);
    CustomerPose& pose = root.AddComponent<CustomerPose>();
    pose.animator = &animator;
    pose.body = &body;
    pose.leftArm = &leftArm;
    pose.rightArm = &rightArm;
    pose.leftLeg = &leftLeg;
    pose.rightLeg = &rightLeg;
    pose.phaseOffset = 0.37f * static_cast<float>(index);
    return root;
}

void BuildCustomers(Scene& scene, const ContentKit& kit) {
    GameObject& entry = scene.CreateObject("Customer Entry");
    entry.transform().SetPosition(economy::Entry);  // facing +z: into the park
    GameObject& exit = scene.CreateObject("Customer Exit");
    exit.transform().SetPosition(economy::Exit);

    GameObject& object = scene.CreateObject("Customer Manager");
    CustomerManager& manager = object.AddComponent<CustomerManager>();
    manager.entryPoint = &entry;
    manager.exitPoint = &exit;
    for (int i = 0; i < economy::CustomerTemplates; ++i) manager.customerPrefabs.emplace_back(&CustomerTemplate(scene, kit, i));
}

// The shared bill pool belongs with the tracks; until they bring one, the shops bring their own.
void EnsureBillPool(Scene& scene, const ContentKit& kit) {
    if (scene.FindComponent<MoneyPool>() != nullptr) return;
    GameObject& bill = scene.CreateTemplate("Bill");
    MeshRenderer& look = bill.AddComponent<MeshRenderer>();
    look.mesh = SpareBillMesh(kit);
    look.material = kit.painted;
    scene.CreateObject("Bill Pool").AddComponent<MoneyPool>().moneyPrefab = &bill;
}

// A money stack on its green mat, off until its building opens.
MoneySpawner& MoneyStack(Scene& scene, const ContentKit& kit, GameObject& parent, glm::vec3 localPosition, int id, int billValue) {
    constexpr glm::vec2 MatSize{2.0f, 1.6f};
    GameObject& stackObject = scene.CreateObject("Money Stack", &parent);
    stackObject.transform().SetLocalPosition(localPosition);
    GameObject& mat = Look(scene, "Mat", &stackObject, {0, 0, 0}, MoneyMatMesh(kit, MatSize), kit);
    BoxCollider& volume = stackObject.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.center = {0.0f, 1.0f, 0.0f};
    volume.size = {MatSize.x + 0.6f, 2.0f, MatSize.y + 0.6f};
    // Bills fill the grid from the area's corner less the mat's half-size: lifting the area onto
    // the mat and in by half a cell centres the rows on the mat instead of on its rim.
    // 4 x 6 bills a level, centred: rows from -0.75 to 0.75 both ways.
    constexpr glm::vec3 Spacing{0.5f, 0.06f, 0.3f};
    GameObject& area = scene.CreateObject("Spawn Area", &stackObject);
    area.transform().SetLocalPosition({0.4f, 0.09f, 0.2f});
    MoneySpawner& stack = stackObject.AddComponent<MoneySpawner>();
    stack.SetFixedId(id);
    stack.spawnArea = &area;
    stack.spawnMesh = mat.GetComponent<MeshRenderer>();
    stack.spacing = Spacing;
    stack.moneyMult = billValue;
    stackObject.SetActive(false);
    return stack;
}

GameObject& Confetti(Scene& scene, GameObject& parent, glm::vec3 localPosition) {
    GameObject& effect = scene.CreateObject("Confetti", &parent);
    effect.transform().SetLocalPosition(localPosition);
    effect.SetActive(false);
    const glm::vec4 colors[] = {palette::EmotePink, palette::EmoteYellow, palette::EmoteSky};
    for (const glm::vec4& color : colors) {
        GameObject& burst = scene.CreateObject("Burst", &effect);
        ParticleEffect& fx = burst.AddComponent<ParticleEffect>();
        fx.maxParticles = 40;
        fx.durationSeconds = 0.2f;
        fx.burstCount = 36;
        fx.lifetimeSeconds = {1.0f, 1.8f};
        fx.startSpeed = {5.0f, 9.0f};
        fx.startSize = {0.35f, 0.6f};
        fx.endSizeFactor = 0.7f;
        fx.startColor = color;
        fx.endColor = {color.r, color.g, color.b, 0.0f};
        fx.gravity = {0.0f, -7.0f, 0.0f};
        fx.shape = {EmitShape::Kind::Cone, 0.6f, 35.0f};
        fx.look = ParticleLook::Spark;
    }
    return effect;
}

// A price label on the overlay, riding over its building's plot.
UiText& PriceLabel(Scene& scene, WorldLabels& riders, GameObject& anchor) {
    UiText& text = riders.AddPill(anchor, {"Price", {340.0f, 84.0f}, LabelPanel, 42.0f, {0.0f, 2.6f, 0.0f}});
    GameObject& pill = text.transform().parent()->gameObject();
    GameObject& coin = scene.CreateObject("Coin", &pill);
    UiRect& coinRect = coin.AddComponent<UiRect>();
    coinRect.anchor = {0.0f, 0.5f};
    coinRect.size = {62.0f, 62.0f};
    coinRect.blocksPointer = false;
    coin.transform().SetLocalPosition({44.0f, 0.0f, 0.0f});
    UiImage& icon = coin.AddComponent<UiImage>();
    icon.sprite = "coin";
    icon.color = palette::CoinIcon;
    // The text takes the room right of the coin.
    text.gameObject().GetComponent<UiRect>()->size = {250.0f, 84.0f};
    text.transform().SetLocalPosition({34.0f, 0.0f, 0.0f});
    text.fit = UiTextFit::Shrink;
    return text;
}

// A building: the plot for sale with its paying volume, and the open look (off until bought).
struct BuildingParts {
    Building* building = nullptr;
    GameObject* open = nullptr;
};
BuildingParts UnlockableBuilding(Scene& scene, const ContentKit& kit, WorldLabels& riders, const char* name,
                                 int id, int cost, glm::vec3 position, glm::vec2 plot, glm::vec4 accent, PlotEmblem emblem,
                                 glm::vec3 openOffset) {
    GameObject& root = scene.CreateObject(name);
    root.SetFixedId(id);
    root.transform().SetPosition(position);
    BoxCollider& volume = root.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.center = {0.0f, 1.0f, 0.0f};
    volume.size = {plot.x, 2.0f, plot.y};

    GameObject& closed = Look(scene, "Closed", &root, {0, 0, 0}, PlotMesh(kit, plot, accent, emblem), kit);
    GameObject& open = scene.CreateObject("Open", &root);
    open.transform().SetLocalPosition(openOffset);
    // NOTE: off from the first frame, not only from the building's start: a show inside would
    // otherwise start with the scene and hand its viewing points to the customers while closed.
    open.SetActive(false);

    Building& building = root.AddComponent<Building>();
    building.cost = cost;
    building.closedObject = &closed;
    building.openObject = &open;
    building.particles = &Confetti(scene, root, {0.0f, 1.0f, 0.0f});
    building.costText = &PriceLabel(scene, riders, closed);
    return {&building, &open};
}

struct ShopKind {
    const char* name;
    int id;
    int stackId;
    int cost;
    int billValue;
    glm::vec3 position;
    glm::vec4 awning;
    glm::vec4 stripe;
    ShopSign sign;
    float stackSide;  // towards the middle of the lot
};

void BuildShop(Scene& scene, const ContentKit& kit, WorldLabels& riders, const ShopKind& kind) {
    const BuildingParts parts = UnlockableBuilding(scene, kit, riders, kind.name, kind.id, kind.cost, kind.position,
                                                   economy::ShopPlot, kind.awning, PlotEmblem::Coin, glm::vec3(0.0f));
    GameObject& open = *parts.open;
    // The kiosk stands at the back of the plot, its counter facing the gate and the camera.
    GameObject& kiosk = Look(scene, "Kiosk", &open, {0.0f, 0.0f, 1.8f}, nullptr, kit);
    kiosk.AddComponent<OpenLookMesh>().make = [kit, kind] { return KioskMesh(kit, kind.awning, kind.stripe, kind.sign); };
    Solid(kiosk, {0.0f, 1.25f, 0.25f}, {5.0f, 2.5f, 2.9f});

    MoneySpawner& stack = MoneyStack(scene, kit, open, {kind.stackSide * economy::ShopStackSide, 0.0f, -0.6f}, kind.stackId, kind.billValue);
    Shop& shop = open.AddComponent<Shop>();
    for (int i = 0; i < economy::ShopPoints; ++i) {
        GameObject& spot = scene.CreateObject("Viewing Point", &open);
        spot.transform().SetLocalPosition({(static_cast<float>(i) - 1.0f) * 1.6f, 0.0f, -0.9f});
        Point& point = spot.AddComponent<Point>();  // facing +z: the counter
        point.moneySpawner = &stack;
        shop.points.emplace_back(&point);
    }
}

void BuildTrackBuilding(Scene& scene, const ContentKit& kit, WorldLabels& riders, const char* name, int id,
                        int cost, glm::vec3 plot, glm::vec3 trackCentre, glm::vec4 accent, PlotEmblem emblem, GameObject* track) {
    const BuildingParts parts = UnlockableBuilding(scene, kit, riders, name, id, cost, plot, economy::TrackPlot, accent,
                                                   emblem, trackCentre - plot);
    // The show grows in about its own middle, and stays off (points, stack, cars) until bought.
    if (track != nullptr) track->transform().SetParent(&parts.open->transform(), true);
}

void BuildBuildings(Scene& scene, const ContentKit& kit, const TrackObjects& tracks) {
    GameObject& labels = scene.CreateObject("Building Labels");
    labels.AddComponent<UiCanvas>().sortOrder = -1;  // under the counters and the panels
    WorldLabels& riders = labels.AddComponent<WorldLabels>();

    const ShopKind shops[] = {
        {"Snack Bar", economy::SnackBarId, economy::SnackBarStackId, economy::SnackBarCost, economy::SnackBarBill, layout::SnackBar, {0.96f, 0.42f, 0.46f, 1}, {1.0f, 0.96f, 0.90f, 1}, ShopSign::Cup, -1.0f},
        {"Souvenirs", economy::SouvenirsId, economy::SouvenirsStackId, economy::SouvenirsCost, economy::SouvenirsBill, layout::Souvenirs, {0.44f, 0.66f, 0.98f, 1}, {1.0f, 0.94f, 0.62f, 1}, ShopSign::Star, -1.0f},
    };
    for (const ShopKind& shop : shops) BuildShop(scene, kit, riders, shop);
    BuildTrackBuilding(scene, kit, riders, "Donut Arena", economy::DonutArenaId, economy::DonutArenaCost, economy::DonutArenaPlot,
                       layout::DonutArena, {0.98f, 0.60f, 0.22f, 1}, PlotEmblem::Ring, tracks.donutArena);
    BuildTrackBuilding(scene, kit, riders, "Circuit", economy::CircuitId, economy::CircuitCost, economy::CircuitPlot,
                       layout::Circuit, {0.62f, 0.44f, 0.92f, 1}, PlotEmblem::Flag, tracks.circuit);
}

// The arrow: a chunky yellow arrow with a white rim, its tip at the bottom (it hovers over its
// target pointing down); the element turns about the tip as the arrow turns towards a target off
// the screen.
void BuildArrow(Scene& scene, const TrackObjects& tracks) {
    GameObject& overlay = scene.CreateObject("Guidance");
    overlay.AddComponent<UiCanvas>();
    GameObject& arrowObject = scene.CreateObject("Arrow", &overlay);
    UiRect& rect = arrowObject.AddComponent<UiRect>();
    rect.anchor = {0.0f, 0.0f};
    rect.pivot = {0.5f, 0.0f};  // the tip sits on the arrow's position
    rect.size = {170.0f, 170.0f};
    rect.blocksPointer = false;
    GameObject& bob = scene.CreateObject("Bob", &arrowObject);
    UiRect& bobRect = bob.AddComponent<UiRect>();
    bobRect.size = rect.size;
    bobRect.blocksPointer = false;
    // The picture's tip (the sprite draws it 0.84 of its half size below its centre) on the
    // element's pivot, half the element's height below the bobbing part's centre.
    constexpr float PictureSide = 200.0f;
    constexpr float TipBelowCentre = 0.84f * PictureSide * 0.5f;
    GameObject& picture = scene.CreateObject("Picture", &bob);
    UiRect& pictureRect = picture.AddComponent<UiRect>();
    pictureRect.size = glm::vec2(PictureSide);
    pictureRect.blocksPointer = false;
    picture.transform().SetLocalPosition({0.0f, TipBelowCentre - rect.size.y * 0.5f, 0.0f});
    UiImage& image = picture.AddComponent<UiImage>();
    image.sprite = "arrow";
    image.color = ArrowFill;

    arrowObject.SetActive(false);  // wired before it wakes
    Arrow& arrow = arrowObject.AddComponent<Arrow>();
    // The arrow leads to what the worker steps on: the robot's pad and the strip's pad, where
    // their panels open (not the build spot or the strip's middle, metres away from them).
    const auto childNamed = [](GameObject& parent, std::string_view name) -> GameObject* {
        for (Transform* child : parent.transform().children()) {
            if (child->gameObject().name() == name) return &child->gameObject();
        }
        return &parent;
    };
    if (CarRobot* robot = scene.FindComponent<CarRobot>()) arrow.robot = childNamed(robot->gameObject(), "Robot Pad");
    if (tracks.dragStrip != nullptr) {
        arrow.track = childNamed(*tracks.dragStrip, "Pad");
        arrow.moneyStack = tracks.dragStrip->GetComponentInChildren<MoneySpawner>(true);
    }
    arrowObject.SetActive(true);
}

}  // namespace

void BuildEconomy(Scene& scene, const ContentKit& kit, const TrackObjects& tracks) {
    BuildWalkableLot(scene);
    BuildGate(scene, kit);
    EnsureBillPool(scene, kit);
    BuildCustomers(scene, kit);
    BuildBuildings(scene, kit, tracks);
    BuildArrow(scene, tracks);
}
