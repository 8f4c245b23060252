// The quiet cues beside the guidance arrow: the trail of dots along the way to the arrow's
// target, and the hints that show what has become possible (a building the wallet covers, an
// empty lane for a waiting car, a full money stack, a finished car to park).
#include <string>
#include <vector>

#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/content/EconomyViews.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/MeshBuilder.h"
#include "game/content/Palette.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarRobot.h"
#include "game/player/Arrow.h"
#include "game/player/ColumnFade.h"
#include "game/player/Guide.h"
#include "game/player/GuideTrail.h"
#include "game/player/Hints.h"
#include "game/scrapyard/Stack.h"
#include "game/tracks/TrackBase.h"

namespace {

// Builds the scene objects and fills in the references that GuideTrail, Guide, Hints and
// ColumnFade work with; the per-frame behaviour lives in those components, not here. BuildHints is
// the single way in: it makes the trail, then the guide, joins the two, adds the fade to the
// worker's stack and ends with the hint signs. The builders find buildings, money stacks, tracks,
// the robot and the arrow by searching the scene, so those have to exist before BuildHints runs.
// Dots, glows, signs and the edge marker are made once and start switched off.
constexpr int TrailDots = 36;
constexpr glm::vec4 TrailColor{1.0f, 0.95f, 0.62f, 0.75f};
constexpr glm::vec4 GlowColor{1.0f, 0.84f, 0.20f, 0.4f};
constexpr glm::vec4 FullPanel{0.86f, 0.22f, 0.22f, 0.92f};
constexpr glm::vec4 ParkPanel{0.12f, 0.56f, 0.30f, 0.92f};
constexpr glm::vec4 MarkerColor{1.0f, 0.95f, 0.70f, 0.85f};

// Transparent so that an alpha below 1 blends with what lies behind, and unlit so that the colour
// looks the same in sun and shade.
std::shared_ptr<Material> SeeThrough(glm::vec4 color) {
    std::shared_ptr<Material> material = Material::Create(color);
    material->transparent = true;
    material->unlit = true;
    return material;
}

void BuildTrail(Scene& scene, GameObject& worker) {
    GameObject& root = scene.CreateObject("Guide Trail");
    GuideTrail& trail = root.AddComponent<GuideTrail>();
    trail.arrow = scene.FindComponent<Arrow>();
    trail.worker = &worker;
    // Flattened to the ground plane: the y of these vec2 values holds world z. With the yard
    // centred at (-8, -14) and 18 by 12 in size, yardMin is (-17, -20) and yardMax is (1, -8).
    const glm::vec2 yardCentre{layout::YardCentre.x, layout::YardCentre.z};
    trail.yardMin = yardCentre - layout::YardSize * 0.5f;
    trail.yardMax = yardCentre + layout::YardSize * 0.5f;
    // The door points straddle the near fence at z = -20, on the yard's centre line: 1.5 inside
    // gives z = -18.5, and 2.2 outside gives z = -22.2. They follow YardCentre and YardSize, so an
    // opening moved off the centre line would need its own x here.
    trail.doorInside = {layout::YardCentre.x, 0.0f, trail.yardMin.y + 1.5f};
    trail.doorOutside = {layout::YardCentre.x, 0.0f, trail.yardMin.y - 2.2f};
    trail.doorwayHalfWidth = layout::YardOpeningWidth * 0.5f;

    // One mesh and one material serve all the dots, so a change to either shows on the whole
    // trail.
    const std::shared_ptr<Mesh> disc = Mesh::Cylinder(0.2f, 0.02f, 14);
    const std::shared_ptr<Material> paint = SeeThrough(TrailColor);
    for (int i = 0; i < TrailDots; ++i) {
        GameObject& dot = scene.CreateObject("Trail Dot", &root);
        MeshRenderer& look = dot.AddComponent<MeshRenderer>();
        look.mesh = disc;
        look.material = paint;
        look.castShadows = false;
        look.receiveShadows = false;
        dot.SetActive(false);
        trail.dots.emplace_back(&dot);
    }
}

GameObject& Anchor(Scene& scene, GameObject& parent, const char* name, glm::vec3 localPosition) {
    GameObject& anchor = scene.CreateObject(name, &parent);
    anchor.transform().SetLocalPosition(localPosition);
    anchor.SetActive(false);
    return anchor;
}

// Looks at direct children only and returns the first match, or null when there is none; callers
// must handle the null.
GameObject* ChildNamed(GameObject& parent, std::string_view name) {
    for (Transform* child : parent.transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
    }
    return nullptr;
}

// A soft frame round a track's pad.
std::shared_ptr<Mesh> GlowFrameMesh(const ContentKit& kit, glm::vec2 pad) {
    constexpr float Width = 0.45f;
    constexpr float Gap = 0.15f;
    // Distance from the pad's middle to the middle of a bar. For a pad 4 wide: 2 + 0.15 + 0.225 =
    // 2.375, which puts the bar's inner edge at 2.15, just clear of the pad.
    const float halfX = pad.x * 0.5f + Gap + Width * 0.5f;
    const float halfZ = pad.y * 0.5f + Gap + Width * 0.5f;
    MeshBuilder frame;
    const glm::vec4 white{1.0f};
    // The two z bars run the full width, corners included. White vertices leave the tint to the
    // material.
    frame.Add(*kit.cube, Place({0, 0, halfZ}, {0, 0, 0}, {halfX * 2.0f + Width, 0.03f, Width}), white);
    frame.Add(*kit.cube, Place({0, 0, -halfZ}, {0, 0, 0}, {halfX * 2.0f + Width, 0.03f, Width}), white);
    // The side bars stop where the z bars begin. For a pad 6 deep, halfZ is 3.375 and the length
    // 6.75 - 0.45 = 6.3, reaching 3.15 each way. Longer bars would overlap at the corners, where a
    // see-through colour can show twice.
    frame.Add(*kit.cube, Place({halfX, 0, 0}, {0, 0, 0}, {Width, 0.03f, halfZ * 2.0f - Width}), white);
    frame.Add(*kit.cube, Place({-halfX, 0, 0}, {0, 0, 0}, {Width, 0.03f, halfZ * 2.0f - Width}), white);
    return frame.Build();
}

void BuildHintsObject(Scene& scene, const ContentKit& kit) {
    GameObject& root = scene.CreateObject("Hints");
    root.AddComponent<UiCanvas>().sortOrder = -1;  // with the price labels: under counters and panels
    WorldLabels& riders = root.AddComponent<WorldLabels>();
    Hints& hints = root.AddComponent<Hints>();

    std::vector<Building*> buildings;
    scene.FindComponents<Building>(buildings, true);
    for (Building* building : buildings) {
        UiText* price = building->costText.Get();
        Transform* pill = price != nullptr ? price->transform().parent() : nullptr;
        // The pill is the parent of the price text. A building without a price text, or whose text
        // has no parent, gets no price hint.
        if (pill == nullptr) continue;
        UiImage* panel = pill->gameObject().GetComponent<UiImage>();
        // The panel's colour is copied as it stands now, so later tinting of the panel leaves the
        // stored value alone. A pill without an image stores a null panel and a zero colour.
        hints.prices.push_back({building, &pill->gameObject(), panel, panel != nullptr ? panel->color : glm::vec4(0.0f)});
    }

    // Shared by every lane's frame: changing this material's colour changes all the glows
    // together.
    hints.glowMaterial = SeeThrough(GlowColor);
    const std::shared_ptr<Mesh> frame = GlowFrameMesh(kit, {show::PadSize.x, show::PadSize.z});
    std::vector<TrackBase*> tracks;
    scene.FindComponents<TrackBase>(tracks, true);
    for (TrackBase* track : tracks) {
        GameObject* pad = ChildNamed(track->gameObject(), "Pad");
        if (pad == nullptr) continue;
        // A child of the pad, so it moves with it; the small lift keeps the frame from lying level
        // with the pad's origin.
        GameObject& glow = Anchor(scene, *pad, "Lane Glow", {0.0f, 0.04f, 0.0f});
        MeshRenderer& look = glow.AddComponent<MeshRenderer>();
        look.mesh = frame;
        look.material = hints.glowMaterial;
        look.castShadows = false;
        look.receiveShadows = false;
        hints.lanes.push_back({track, &glow});
    }

    std::vector<MoneySpawner*> stacks;
    scene.FindComponents<MoneySpawner>(stacks, true);
    for (MoneySpawner* stack : stacks) {
        GameObject& sign = Anchor(scene, stack->gameObject(), "Full Sign", {0.0f, 0.0f, 0.0f});
        riders.AddPill(sign, {"Sign", {260.0f, 80.0f}, FullPanel, 44.0f, {0.0f, 2.4f, 0.0f}}).text = "FULL";
        // Hints receives the anchor, not the pill riding 2.4 above it.
        hints.stacks.push_back({stack, &sign});
    }

    if (CarRobot* robot = scene.FindComponent<CarRobot>()) {
        // Placed at the pad's offset in the robot's own space, so the sign stands over the pad
        // instead of the robot. Without a robot in the scene, parkSign is left unset.
        GameObject& sign = Anchor(scene, robot->gameObject(), "Park Sign", show::RobotPadOffset);
        riders.AddPill(sign, {"Sign", {260.0f, 80.0f}, ParkPanel, 44.0f, {0.0f, 2.2f, 0.0f}}).text = "Park it!";
        hints.parkSign = &sign;
    }
}

// The quiet guide and its edge marker: a small, softer twin of the arrow's picture on the overlay.
Guide& BuildGuide(Scene& scene) {
    GameObject& root = scene.CreateObject("Quiet Guide");
    root.AddComponent<UiCanvas>();
    GameObject& markerObject = scene.CreateObject("Guide Marker", &root);
    UiRect& rect = markerObject.AddComponent<UiRect>();
    // Anchored at the bottom-left with a centred pivot, so the marker's position is the screen
    // point of its middle.
    rect.anchor = {0.0f, 0.0f};
    rect.pivot = {0.5f, 0.5f};
    rect.size = glm::vec2(Guide::MarkerSide);
    // Neither this rect nor the picture's takes presses, so a press landing on the marker still
    // steers.
    rect.blocksPointer = false;
    GameObject& picture = scene.CreateObject("Picture", &markerObject);
    UiRect& pictureRect = picture.AddComponent<UiRect>();
    pictureRect.size = glm::vec2(Guide::MarkerSide);
    pictureRect.blocksPointer = false;
    UiImage& image = picture.AddComponent<UiImage>();
    image.sprite = "arrow";
    image.color = MarkerColor;
    markerObject.SetActive(false);

    Guide& guide = root.AddComponent<Guide>();
    guide.arrow = scene.FindComponent<Arrow>();
    guide.marker = &rect;
    std::vector<MoneySpawner*> stacks;
    scene.FindComponents<MoneySpawner>(stacks, true);
    // Copying by range converts each raw pointer to the list's own element type.
    guide.stacks.assign(stacks.begin(), stacks.end());
    std::vector<Building*> buildings;
    scene.FindComponents<Building>(buildings, true);
    guide.buildings.assign(buildings.begin(), buildings.end());
    std::vector<TrackBase*> tracks;
    scene.FindComponents<TrackBase>(tracks, true);
    for (TrackBase* track : tracks) {
        // Tracks without a "Pad" child are skipped, as they are for the lane glows, so both lists
        // cover the same tracks.
        if (GameObject* pad = ChildNamed(track->gameObject(), "Pad")) guide.lanes.push_back({track, pad});
    }
    if (CarRobot* robot = scene.FindComponent<CarRobot>()) {
        guide.robot = robot;
        guide.robotPad = ChildNamed(robot->gameObject(), "Robot Pad");
    }
    return guide;
}

}  // namespace

void BuildHints(Scene& scene, const ContentKit& kit, GameObject& worker) {
    BuildTrail(scene, worker);
    Guide& guide = BuildGuide(scene);
    guide.worker = &worker;
    // The trail was built before there was a guide to point it at, so the link is made here; this
    // search finds nothing if BuildTrail has not run.
    if (GuideTrail* trail = scene.FindComponent<GuideTrail>()) trail->guide = &guide;
    // The worker's stack must already be in place under the worker, otherwise no fade is added.
    // The fade sits on the stack's own object.
    if (Stack* column = worker.GetComponentInChildren<Stack>(true)) {
        ColumnFade& fade = column->gameObject().AddComponent<ColumnFade>();
        fade.stack = column;
        fade.worker = &worker;
    }
    BuildHintsObject(scene, kit);
}
