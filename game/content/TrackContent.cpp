// The show tracks and their money stacks: the shared bill pool, the drag strip on the park's
// right edge (open from the start), the donut arena in the middle and the circuit at the far
// left (both behind buildings), each with its slots on a path, its pad and panel, its money
// stack on a pallet and the viewing points customers cheer from.
//
// NOTE: every piece of a track's world hangs under its root (the panel apart: it lives on the
// overlay), because the buildings keep a closed track's root switched off until it is bought.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/fx/Effects.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/MeshBuilder.h"
#include "game/content/ShowModels.h"
#include "game/content/ShowPanels.h"
#include "game/economy/Building.h"
#include "game/economy/MoneyPool.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/Point.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarUICard.h"
#include "game/shell/UIManager.h"
#include "game/tracks/DonutTrack.h"
#include "game/tracks/DragTrack.h"
#include "game/tracks/RaceTrack.h"
#include "game/tracks/TrackUI.h"

namespace {

constexpr float Tau = 6.2831853f;
constexpr glm::vec4 PadRim{1.0f, 0.80f, 0.12f, 1.0f};
constexpr glm::vec4 FlagRed{0.95f, 0.30f, 0.28f, 1.0f};
constexpr glm::vec4 FlagBlue{0.28f, 0.56f, 0.96f, 1.0f};
constexpr glm::vec4 FlagYellow{1.0f, 0.84f, 0.20f, 1.0f};
constexpr glm::vec4 Mat{0.22f, 0.48f, 0.30f, 1.0f};
constexpr glm::vec4 Infield{0.46f, 0.78f, 0.36f, 1.0f};
// Shared by both loop roads, the infields that fill them and the circuit's start line, so those
// pieces keep meeting edge to edge when it changes.
constexpr float RoadWidth = 3.2f;

void AddLook(GameObject& object, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
    MeshRenderer& look = object.AddComponent<MeshRenderer>();
    look.mesh = mesh;
    look.material = material;
}

// A look of a show inside a building: its mesh is made when the building opens (OpenLookMesh).
void AddOpenLook(GameObject& object, std::function<std::shared_ptr<Mesh>()> make, const std::shared_ptr<Material>& material) {
    // The renderer and its material are there from the start with a null mesh; make is stored
    // beside them and called later. It must therefore own what it uses: a reference to a local of
    // the building function would be dead by then.
    AddLook(object, nullptr, material);
    object.AddComponent<OpenLookMesh>().make = std::move(make);
}

// The position is in the parent's frame. Code that holds world coordinates either subtracts the
// root's position first or creates the object itself and calls SetPosition.
GameObject& Child(Scene& scene, GameObject& parent, const std::string& name, glm::vec3 localPosition) {
    GameObject& child = scene.CreateObject(name, &parent);
    child.transform().SetLocalPosition(localPosition);
    return child;
}

// Keeps the hue and drops alpha to zero, so a particle that ends on this colour fades out without
// shifting towards black.
glm::vec4 Clear(glm::vec4 color) { return {color.r, color.g, color.b, 0.0f}; }

// ---- effects ----

GameObject& LaunchSmokeTemplate(Scene& scene) {
    GameObject& smoke = scene.CreateTemplate("LaunchSmoke");
    smoke.SetActive(false);  // the strip switches each one on at a launch; it switches itself off
    ParticleEffect& fx = smoke.AddComponent<ParticleEffect>();
    // Room for a whole launch: the burst of 14 plus 30 a second over 0.6 s makes 32 puffs, and
    // with lifetimes of 0.9 s and up they can all be alive together.
    fx.maxParticles = 40;
    fx.durationSeconds = 0.6f;
    fx.burstCount = 14;
    fx.ratePerSecond = 30.0f;
    fx.lifetimeSeconds = {0.9f, 1.6f};
    fx.startSpeed = {0.8f, 2.2f};
    fx.startSize = {0.7f, 1.2f};
    fx.endSizeFactor = 2.6f;
    fx.startColor = {0.95f, 0.95f, 0.97f, 0.9f};
    fx.endColor = {0.85f, 0.85f, 0.88f, 0.0f};
    // A positive y lifts the puffs, since this smoke drifts up instead of falling.
    fx.gravity = {0.0f, 0.6f, 0.0f};
    fx.shape = {EmitShape::Kind::Sphere, 0.3f, 0.0f};
    fx.look = ParticleLook::Smoke;
    fx.stopAction = StopAction::Disable;
    return smoke;
}

GameObject& TyreSmokeTemplate(Scene& scene) {
    GameObject& smoke = scene.CreateTemplate("TyreSmoke");
    ParticleEffect& fx = smoke.AddComponent<ParticleEffect>();
    // At 22 a second and up to 1.8 s of life, about 40 puffs are alive at once. Raise this along
    // with the rate or the lifetime.
    fx.maxParticles = 48;
    fx.looping = true;
    fx.durationSeconds = 1.0f;
    fx.ratePerSecond = 22.0f;
    fx.lifetimeSeconds = {1.0f, 1.8f};
    fx.startSpeed = {0.3f, 1.0f};
    fx.startSize = {0.6f, 1.0f};
    fx.endSizeFactor = 3.0f;
    fx.startColor = {0.96f, 0.96f, 0.98f, 0.85f};
    fx.endColor = {0.90f, 0.90f, 0.92f, 0.0f};
    fx.gravity = {0.0f, 0.5f, 0.0f};
    fx.shape = {EmitShape::Kind::Sphere, 0.2f, 0.0f};
    fx.look = ParticleLook::Smoke;
    return smoke;
}

GameObject& ExhaustTemplate(Scene& scene) {
    GameObject& puff = scene.CreateTemplate("Exhaust");
    ParticleEffect& fx = puff.AddComponent<ParticleEffect>();
    // 10 a second living at most 0.7 s keeps about 7 puffs alive, well under this cap.
    fx.maxParticles = 16;
    fx.looping = true;
    fx.durationSeconds = 1.0f;
    fx.ratePerSecond = 10.0f;
    fx.lifetimeSeconds = {0.4f, 0.7f};
    fx.startSpeed = {0.6f, 1.2f};
    fx.startSize = {0.18f, 0.28f};
    fx.endSizeFactor = 2.2f;
    fx.startColor = {0.55f, 0.56f, 0.60f, 0.8f};
    fx.endColor = Clear({0.70f, 0.70f, 0.74f, 1.0f});
    fx.shape = {EmitShape::Kind::Cone, 0.05f, 20.0f};
    fx.look = ParticleLook::Smoke;
    return puff;
}

// ---- the pieces every track has ----

// The stack: a pallet with a felt mat whose box is the grid, and a volume the worker walks into.
MoneySpawner& BuildMoneyStack(Scene& scene, const ContentKit& kit, GameObject& parent, const char* name, glm::vec3 worldAt,
                              int fixedId) {
    GameObject& stack = scene.CreateObject(name, &parent);
    // worldAt is a world position although the stack hangs under the track's root, so callers pass
    // it without subtracting the root's place.
    stack.transform().SetPosition(worldAt);
    AddLook(stack, PalletMesh(kit, {show::StackAreaSize.x, 0.14f, show::StackAreaSize.z}), kit.painted);
    BoxCollider& volume = stack.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // Raised by half its height, so the 2 m volume stands on the stack's origin instead of being
    // half sunk below it.
    volume.center = {0.0f, show::StackVolumeSize.y * 0.5f, 0.0f};
    volume.size = show::StackVolumeSize;

    // The mat sits just under the area's origin, so the first level of bills rests on it.
    GameObject& area = Child(scene, stack, "Spawn Area", {0.0f, 0.25f, 0.0f});
    MeshBuilder mat;
    // The mat takes its x and z from StackAreaSize, the same numbers the bill spacing is chosen
    // for: 2.0 / 0.5 by 1.5 / 0.3 gives 4 by 5 spacings. Change the size and the spacing together.
    mat.Add(*kit.cube, Place({0.0f, -0.09f, 0.0f}, {}, {show::StackAreaSize.x, 0.04f, show::StackAreaSize.z}), Mat);
    // Added by hand instead of through AddLook, because the spawner below needs a pointer to this
    // very renderer.
    MeshRenderer& matLook = area.AddComponent<MeshRenderer>();
    matLook.mesh = mat.Build();
    matLook.material = kit.painted;

    MoneySpawner& spawner = stack.AddComponent<MoneySpawner>();
    // The saved bill count hangs on this id, so each stack needs its own, and it has to stay the
    // same from one build of the game to the next.
    spawner.SetFixedId(fixedId);
    spawner.spawnArea = &area;
    spawner.spawnMesh = &matLook;
    spawner.spacing = show::BillSpacing;
    spawner.capacity = show::StackCapacity;
    return spawner;
}

void AddPoints(Scene& scene, GameObject& parent, TrackBase& track, MoneySpawner& stack, const std::vector<glm::vec3>& worldSpots,
               glm::vec3 lookAt) {
    // The spots are world positions, and their order here is the order in which they land in
    // track.points.
    for (std::size_t i = 0; i < worldSpots.size(); ++i) {
        GameObject& spot = scene.CreateObject("Viewing Point " + std::to_string(i), &parent);
        spot.transform().SetPosition(worldSpots[i]);
        const glm::vec3 to = lookAt - worldSpots[i];
        // Yaw 0 faces +z, hence atan2(x, z) and not the usual (y, x): a target straight along +x
        // gives 90 degrees, one along +z gives 0. Height is ignored, so the spot stays upright.
        // The angle is set locally but worked out in world space, which agrees because TrackRoot
        // leaves the root unrotated.
        spot.transform().SetLocalEulerAngles({0.0f, glm::degrees(std::atan2(to.x, to.z)), 0.0f});
        Point& point = spot.AddComponent<Point>();
        // Ties the spot to this track's own stack, so money from a customer standing here belongs
        // to that pallet.
        point.moneySpawner = &stack;
        track.points.emplace_back(&point);
    }
}

// The track's root: the pad in front of it is the track's trigger volume.
// inBuilding: the show opens with a building, and its pad's mesh is made then.
GameObject& TrackRoot(Scene& scene, const ContentKit& kit, const char* name, glm::vec3 at, glm::vec3 padOffset,
                      bool inBuilding = false) {
    GameObject& root = scene.CreateObject(name);
    root.transform().SetPosition(at);
    BoxCollider& volume = root.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // padOffset is local to the root and lies on the floor; half the height is added so the 3 m
    // box spans 0 to 3 m above it. The pad's picture below uses the same offset and size, which
    // keeps the visible square and the trigger together.
    volume.center = padOffset + glm::vec3(0.0f, show::PadSize.y * 0.5f, 0.0f);
    volume.size = show::PadSize;
    GameObject& pad = Child(scene, root, "Pad", padOffset);
    if (inBuilding) {
        // The kit is captured by value because the mesh is made long after the builder has
        // returned, when a reference to its parameter could no longer be relied on.
        AddOpenLook(
            pad, [kit] { return PadMesh(kit, {show::PadSize.x, show::PadSize.z}, PadRim); }, kit.painted);
    } else {
        AddLook(pad, PadMesh(kit, {show::PadSize.x, show::PadSize.z}, PadRim), kit.painted);
    }
    return root;
}

// Kept outside PageButton because BuildPanel also needs the width to work out where the buttons
// go.
constexpr glm::vec2 PageButtonSize{84.0f, 150.0f};

// A button that turns the owned cars' page: a white tab with an arrow pointing the way it turns.
UiButton& PageButton(Scene& scene, GameObject& tray, float x, float y, bool forward) {
    // Anchored to the tray's bottom middle with a centred pivot, so x and y give the button's
    // centre measured from that point; mirrored x values place the pair symmetrically.
    GameObject& button = panels::Element(scene, forward ? "Next Page" : "Previous Page", tray, {0.5f, 0.0f}, {0.5f, 0.5f},
                                         PageButtonSize, {x, y});
    panels::Fill(button, panels::Card, 24.0f);
    GameObject& arrow = panels::Element(scene, "Arrow", button, {0.5f, 0.5f}, {0.5f, 0.5f}, {72.0f, 72.0f}, {0, 0});
    // The arrow lies over the button, and without this it would take the taps meant for the button
    // under it.
    arrow.GetComponent<UiRect>()->blocksPointer = false;
    panels::Fill(arrow, panels::Parts, 0.0f).sprite = "arrow";
    // The picture points down; a quarter turn counter-clockwise points it right.
    arrow.transform().SetLocalEulerAngles({0.0f, 0.0f, forward ? 90.0f : -90.0f});
    button.SetActive(false);  // shown once there is more than one page
    button.AddComponent<RefusalWord>().why = forward ? "That is the last page" : "That is the first page";
    return button.AddComponent<UiButton>();
}

// The panel: slot cards along the top of a tray, the owned cars below them.
void BuildPanel(Scene& scene, GameObject& canvas, TrackBase& track, const char* title) {
    // The holder carries TrackUI and stays switched on, while the tray under it is what gets shown
    // and hidden. It hangs on the canvas, not on the track's root.
    GameObject& holder = scene.CreateObject(std::string(title) + " Panel", &canvas);
    constexpr glm::vec2 Size{1020.0f, 640.0f};
    GameObject& tray = panels::Element(scene, "Tray", holder, {0.5f, 0.0f}, {0.5f, 0.0f}, Size, {0.0f, panels::BottomInset});
    panels::Fill(tray, panels::Tray, 36.0f);
    // Offsets count from the tray's middle: 320 - 42 = 278 up, so the title's 60-high box lies 12
    // to 72 below the top edge, just clear of the slot row that starts at 76.
    panels::Label(scene, tray, title, {Size.x, 60.0f}, {0.0f, Size.y * 0.5f - 42.0f}, 50.0f, panels::TitleText);

    GameObject& slotRow = panels::Element(scene, "Slot Cards", tray, {0.5f, 1.0f}, {0.5f, 1.0f}, {Size.x, 250.0f}, {0.0f, -76.0f});
    UiLayout& slots = slotRow.AddComponent<UiLayout>();
    slots.cellSize = panels::CardSize;
    slots.spacing = {22.0f, 0.0f};
    // The tray's height adds up like this: the slot row covers 76 to 326 from the top and this row
    // 24 to 274 from the bottom, which is 366 to 616 from the top, leaving 40 between them. Making
    // either row taller eats into that gap.
    GameObject& ownedRow = panels::Element(scene, "Owned Cards", tray, {0.5f, 0.0f}, {0.5f, 0.0f}, {Size.x, 250.0f}, {0.0f, 24.0f});
    UiLayout& owned = ownedRow.AddComponent<UiLayout>();
    owned.cellSize = panels::CardSize;
    owned.spacing = {12.0f, 0.0f};

    TrackUI& ui = holder.AddComponent<TrackUI>();
    CarUICard& slotCard = panels::CardTemplate(scene, (std::string(title) + " Slot Card").c_str(), true);
    // Set on the template, so a slot card made from it reads as empty until a car's name replaces
    // the text.
    slotCard.nameText->text = "Empty";
    ui.selectedCardPrefab = &slotCard;
    ui.selectedCardParent = &slotRow;
    ui.panel = &tray;
    ui.track = &track;

    CarInventoryPanel& cards = ownedRow.AddComponent<CarInventoryPanel>();
    cards.cardPrefab = &panels::CardTemplate(scene, (std::string(title) + " Owned Card").c_str(), false);
    cards.cardsParent = &ownedRow;
    // Many cars: pages of four between two page buttons, the page number by the title.
    cards.layout = &owned;
    // Five cards need 5 * 180 + 4 * 12 = 948 of the tray's 1020, so they fit without buttons.
    // Paged rows hold four, 756 wide, to make room for a button at each end.
    cards.cardsOnOnePage = 5;
    cards.cardsPerPage = 4;
    // Half of a four-card row (two cards and one and a half gaps, 378), a gap of 24 and half a
    // button (42) make 444. The button's outer edge is then at 486, inside the tray's half width
    // of 510. The formula assumes cardsPerPage is 4.
    const float buttonX = 2.0f * panels::CardSize.x + 1.5f * owned.spacing.x + 24.0f + PageButtonSize.x * 0.5f;
    // 24 + 125 is the owned row's bottom inset plus half its height of 250, which centres the
    // buttons on the cards.
    cards.previousPageButton = &PageButton(scene, tray, -buttonX, 24.0f + 125.0f, false);
    cards.nextPageButton = &PageButton(scene, tray, buttonX, 24.0f + 125.0f, true);
    cards.pageText = &panels::Label(scene, tray, "1/1", {160.0f, 50.0f}, {Size.x * 0.5f - 110.0f, Size.y * 0.5f - 42.0f}, 36.0f,
                                    panels::TitleText);
    cards.pageText->alignment = UiTextAlignment::Right;
    // A tap on an owned car parks it in the slot chosen above.
    const Ref<TrackBase> parking = &track;
    // The callback holds a Ref of its own and tests it before use, so a tap does nothing once the
    // track is gone.
    cards.onCardClicked = [parking](CarUICard& card) {
        if (parking) parking->SetCar(card);
    };
    tray.SetActive(false);
    // KeepClear looks the UIManager up in the scene at this moment. If the HUD has not been built
    // yet, the tray is still placed in the safe area but is not added to the list of things to
    // keep clear of, so the HUD has to come first.
    panels::KeepClear(scene, tray);
    // The link runs both ways: the UI already points at the track, and the track now gets the UI
    // and the owned-car list.
    track.ui = &ui;
    track.inventoryPanel = &cards;
}

std::vector<DollyCart*> AddCarts(Scene& scene, GameObject& parent, Path& path, int count, TrackBase& track) {
    std::vector<DollyCart*> carts;
    // The carts share one path, and a cart's place in dollies is its slot number, the digit that
    // ends the saved slot key. Reordering them would move saved cars to other slots.
    for (int i = 0; i < count; ++i) {
        DollyCart& cart = scene.CreateObject("Slot " + std::to_string(i), &parent).AddComponent<DollyCart>();
        cart.path = &path;
        track.dollies.emplace_back(&cart);
        carts.push_back(&cart);
    }
    // Has to match the number of carts just added.
    track.slotCount = count;
    return carts;
}

std::vector<glm::vec3> Ellipse(glm::vec2 half, int points) {
    std::vector<glm::vec3> line;
    // Starts at +x and turns towards +z: with 16 points, index 4 is a quarter turn, (0, 0,
    // half.y). The loop stops one step short of a full turn, so the first point is not repeated
    // and whoever uses the line must close it.
    for (int i = 0; i < points; ++i) {
        const float angle = Tau * static_cast<float>(i) / static_cast<float>(points);
        line.push_back({half.x * std::cos(angle), 0.0f, half.y * std::sin(angle)});
    }
    return line;
}

void AddFlag(Scene& scene, const ContentKit& kit, GameObject& parent, glm::vec3 localAt, glm::vec4 color) {
    AddLook(Child(scene, parent, "Flag", localAt), FlagMesh(kit, color), kit.painted);
}

// ---- the three tracks ----

GameObject& BuildDragStrip(Scene& scene, const ContentKit& kit, GameObject& canvas) {
    const glm::vec3 at = layout::DragStrip;
    // DragPad is a world position, unlike the pad offsets of the other two tracks, so the root's
    // place is taken off here.
    GameObject& root = TrackRoot(scene, kit, "Drag Strip", at, show::DragPad - at);
    DragTrack& strip = root.AddComponent<DragTrack>();
    strip.SetFixedId(show::DragStripId);
    // The strip's z figures are world values too, and subtracting at.z brings them into the root's
    // frame. The tarmac runs 4 m past the lanes' end, so a car that uses the full run-off still
    // stands on it.
    AddLook(Child(scene, root, "Tarmac", {}), DragStripMesh(kit, show::DragLaneGap, show::DragStartZ - at.z, show::DragFinishZ - at.z, show::DragRunOffZ + 4.0f - at.z),
            kit.painted);

    // One straight path per lane: the start, the finish mark (the race's second waypoint) and
    // the run-off a braking car stops on.
    for (int lane = 0; lane < DragTrack::LaneCount; ++lane) {
        // Centres two lanes on the root: lane 0 at -1.6, lane 1 at +1.6.
        const float x = (static_cast<float>(lane) - 0.5f) * show::DragLaneGap;
        Path& path = Child(scene, root, "Lane " + std::to_string(lane), {}).AddComponent<Path>();
        // The order matters, since the second waypoint is the finish mark. The path is left open,
        // unlike the rings of the other tracks.
        path.SetWaypoints({{x, 0.04f, show::DragStartZ - at.z}, {x, 0.04f, show::DragFinishZ - at.z}, {x, 0.04f, show::DragRunOffZ - at.z}});
        DollyCart& cart = Child(scene, root, "Lane " + std::to_string(lane) + " Slot", {}).AddComponent<DollyCart>();
        cart.path = &path;
        strip.dollies.emplace_back(&cart);
    }
    strip.slotCount = DragTrack::LaneCount;

    // The lamps over the start line: red, yellow, green, dark until the countdown lights them.
    const float width = show::DragLaneGap * 2.0f + 1.2f;
    GameObject& gantry = Child(scene, root, "Start Lamps", {0.0f, 0.0f, show::DragStartZ - at.z + 1.5f});
    AddLook(gantry, LampGantryMesh(kit, width), kit.painted);
    const glm::vec4 dim[] = {{0.45f, 0.12f, 0.12f, 1.0f}, {0.45f, 0.38f, 0.10f, 1.0f}, {0.12f, 0.40f, 0.16f, 1.0f}};
    const glm::vec4 glow[] = {{1.0f, 0.15f, 0.10f, 1.0f}, {1.0f, 0.80f, 0.10f, 1.0f}, {0.20f, 1.0f, 0.30f, 1.0f}};
    // Pointers to the strip's own material fields, so one index picks the dim colour, the glow and
    // the field to fill. The three arrays must keep the same order.
    std::shared_ptr<Material>* lamps[] = {&strip.red, &strip.yellow, &strip.green};
    const std::shared_ptr<Mesh> bulb = LampMesh(kit);
    for (int i = 0; i < 3; ++i) {
        // One material per lamp, because the strip changes them separately; a shared one would
        // light the three bulbs together. The bulb mesh is the same for each and can be shared.
        std::shared_ptr<Material> material = Material::Create(dim[i]);
        material->emissionColor = glow[i];
        *lamps[i] = material;
        GameObject& lamp = Child(scene, gantry, "Lamp " + std::to_string(i), {(static_cast<float>(i) - 1.0f) * 0.75f, 3.6f, -0.3f});
        AddLook(lamp, bulb, material);
    }
    strip.carLaunchSmokePrefab = &LaunchSmokeTemplate(scene);
    AddFlag(scene, kit, root, {-width * 0.5f - 1.0f, 0.0f, show::DragFinishZ - at.z}, FlagRed);
    AddFlag(scene, kit, root, {width * 0.5f + 1.0f, 0.0f, show::DragFinishZ - at.z}, FlagBlue);

    MoneySpawner& stack = BuildMoneyStack(scene, kit, root, "Drag Strip Money", layout::DragStripMoneyStack, show::DragStackId);
    strip.moneyStack = &stack;
    // World spots beside the strip, past the pad's far edge at z -3.4 so that onlookers do not
    // stand on it. They look at z 6, the middle of the row.
    AddPoints(scene, root, strip, stack, {{17.6f, 0, 0}, {17.6f, 0, 4}, {17.6f, 0, 8}, {17.6f, 0, 12}}, {at.x, 0, 6});
    BuildPanel(scene, canvas, strip, "Drag Strip");
    return root;
}

GameObject& BuildDonutArena(Scene& scene, const ContentKit& kit, GameObject& canvas) {
    const glm::vec3 at = layout::DonutArena;
    GameObject& root = TrackRoot(scene, kit, "Donut Arena", at, show::DonutPadOffset, true);
    DonutTrack& arena = root.AddComponent<DonutTrack>();
    arena.SetFixedId(show::DonutArenaId);

    // The road's mesh and the cars' path are built from this same ring, which keeps the cars on
    // the road's centre line.
    const std::vector<glm::vec3> ring = Ellipse({show::DonutRadius, show::DonutRadius}, 16);
    AddOpenLook(
        Child(scene, root, "Road", {}), [kit, ring] { return LoopRoadMesh(kit, ring, RoadWidth); }, kit.painted);
    MeshBuilder middle;
    // The disc's diameter is 12 - 3.2 = 8.8, so it ends at radius 4.4, where the road's inner edge
    // begins.
    middle.Add(*kit.cylinder, Place({0, 0.03f, 0}, {}, {2.0f * show::DonutRadius - RoadWidth, 0.06f, 2.0f * show::DonutRadius - RoadWidth}),
               Infield);
    middle.Add(*kit.lowCylinder, Place({0, 0.4f, 0}, {}, {1.6f, 0.8f, 1.6f}), FlagYellow);
    AddLook(Child(scene, root, "Infield", {}), middle.Build(), kit.painted);
    // A tyre wall round the far side; the near side stays open towards the pad.
    std::vector<glm::vec3> wall;
    // Of the 28 points, 19 pass the test; the gap is on the side of the pad, which lies at z -9.5.
    for (const glm::vec3& p : Ellipse({9.0f, 9.0f}, 28)) {
        if (p.z > -4.0f) wall.push_back(p);
    }
    AddOpenLook(
        Child(scene, root, "Tyre Wall", {}), [kit, wall] { return TyreWallMesh(kit, wall); }, kit.painted);

    // The ring's points have y 0, so the path object itself is lifted 0.04; the drag strip writes
    // that height into its waypoints instead.
    Path& path = Child(scene, root, "Ring", {0.0f, 0.04f, 0.0f}).AddComponent<Path>();
    path.SetWaypoints(ring);
    // Joins the last point back to the first, which Ellipse leaves out.
    path.SetLooped(true);
    AddCarts(scene, root, path, 3, arena);
    arena.tyreSmokeParticlePrefab = &TyreSmokeTemplate(scene);
    arena.exhaustParticlesPrefab = &ExhaustTemplate(scene);
    AddFlag(scene, kit, root, {-4.5f, 0.0f, -8.0f}, FlagYellow);
    AddFlag(scene, kit, root, {4.5f, 0.0f, -8.0f}, FlagRed);

    MoneySpawner& stack = BuildMoneyStack(scene, kit, root, "Donut Arena Money", show::DonutStack, show::DonutStackId);
    arena.moneyStack = &stack;
    // The spots are nearly 10 m from the centre, just outside the 9 m circle of the tyre wall, two
    // on each side of the pad. Each faces the arena's middle.
    AddPoints(scene, root, arena, stack,
              {{at.x - 9.5f, 0, at.z - 3.0f}, {at.x - 6.5f, 0, at.z - 7.5f}, {at.x + 6.5f, 0, at.z - 7.5f}, {at.x + 9.5f, 0, at.z - 3.0f}},
              at);
    BuildPanel(scene, canvas, arena, "Donut Arena");
    return root;
}

GameObject& BuildCircuit(Scene& scene, const ContentKit& kit, GameObject& canvas) {
    const glm::vec3 at = layout::Circuit;
    GameObject& root = TrackRoot(scene, kit, "Circuit", at, show::CircuitPadOffset, true);
    RaceTrack& circuit = root.AddComponent<RaceTrack>();
    circuit.SetFixedId(show::CircuitId);

    const std::vector<glm::vec3> oval = Ellipse(show::CircuitHalf, 24);
    AddOpenLook(
        Child(scene, root, "Road", {}), [kit, oval] { return LoopRoadMesh(kit, oval, RoadWidth); }, kit.painted);
    MeshBuilder middle;
    // 20 - 3.2 by 10 - 3.2, so 16.8 by 6.8: the infield meets the road's inner edge at the ends of
    // both axes.
    const glm::vec2 inner = show::CircuitHalf * 2.0f - glm::vec2(RoadWidth);
    middle.Add(*kit.cylinder, Place({0, 0.03f, 0}, {}, {inner.x, 0.06f, inner.y}), Infield);
    // The start line across the near straight.
    for (int i = 0; i < 6; ++i) {
        const float x = static_cast<float>(i % 2) * 0.5f - 0.25f;
        // Six tiles of 0.53 cover 3.18 of the road's 3.2. The first is centred at z -6.33 and the
        // last at -3.68, while x flips between -0.25 and 0.25 from tile to tile to give the
        // checkered look.
        const float z = -show::CircuitHalf.y - RoadWidth * 0.5f + 0.27f + 0.53f * static_cast<float>(i);
        middle.Add(*kit.cube, Place({x, 0.06f, z}, {}, {0.5f, 0.04f, 0.53f}), glm::vec4(0.98f, 0.98f, 0.96f, 1.0f));
    }
    AddLook(Child(scene, root, "Infield", {}), middle.Build(), kit.painted);
    std::vector<glm::vec3> wall;
    // The wall's oval is 3.2 m larger than the road's centre line, which leaves 1.6 m beyond the
    // tarmac at the ends of the axes.
    for (const glm::vec3& p : Ellipse(show::CircuitHalf + glm::vec2(3.2f), 36)) {
        if (p.z > 0.0f) wall.push_back(p);
    }
    AddOpenLook(
        Child(scene, root, "Tyre Wall", {}), [kit, wall] { return TyreWallMesh(kit, wall); }, kit.painted);

    Path& path = Child(scene, root, "Oval", {0.0f, 0.04f, 0.0f}).AddComponent<Path>();
    path.SetWaypoints(oval);
    path.SetLooped(true);
    AddCarts(scene, root, path, 4, circuit);
    circuit.speed = show::CircuitSpeed;
    // The oval is about 48 m round, so four carts 12 m apart are evenly spread and a lap at 7 m/s
    // takes about 7 s. A change to CircuitHalf or to the number of carts needs a new spacing.
    circuit.spacing = show::CircuitSpacing;
    AddFlag(scene, kit, root, {-show::CircuitHalf.x - 2.5f, 0.0f, 0.0f}, FlagBlue);
    AddFlag(scene, kit, root, {show::CircuitHalf.x + 2.5f, 0.0f, 2.0f}, FlagRed);

    MoneySpawner& stack = BuildMoneyStack(scene, kit, root, "Circuit Money", show::CircuitStack, show::CircuitStackId);
    circuit.moneyStack = &stack;
    const float nearZ = at.z - show::CircuitHalf.y - 3.0f;
    // nearZ is 8 m from the centre, 1.4 m outside the tarmac. The wide gap between the first two
    // spots leaves room for the pad, which covers x -3.6 to -0.4 from the centre.
    AddPoints(scene, root, circuit, stack, {{at.x - 8.0f, 0, nearZ}, {at.x + 2.5f, 0, nearZ}, {at.x + 5.5f, 0, nearZ}}, at);
    BuildPanel(scene, canvas, circuit, "Circuit");
    return root;
}

}  // namespace

TrackObjects BuildTracks(Scene& scene, const ContentKit& kit) {
    // The pool sits at the top level, outside the tracks' roots, so switching off a closed track
    // does not switch off the bills the others use.
    GameObject& bills = scene.CreateObject("Bills");
    MoneyPool& pool = bills.AddComponent<MoneyPool>();
    GameObject& bill = scene.CreateTemplate("Bill");
    AddLook(bill, BillMesh(kit), kit.painted);
    pool.moneyPrefab = &bill;

    // One canvas serves the three panels. BuildPanel looks for the HUD as it runs, so this
    // function belongs after the HUD in the scene's build order.
    GameObject& canvas = scene.CreateObject("Track Panels");
    canvas.AddComponent<UiCanvas>();
    // Holds plain pointers to the three roots, the objects to switch when a track opens or closes;
    // the scene made them and keeps them.
    TrackObjects tracks;
    tracks.dragStrip = &BuildDragStrip(scene, kit, canvas);
    tracks.donutArena = &BuildDonutArena(scene, kit, canvas);
    tracks.circuit = &BuildCircuit(scene, kit, canvas);
    return tracks;
}
