// The car robot and the car catalogue: five models, the owned-car list, the robot on its
// turntable to the right of the yard with the pad the worker steps on, and its two panels (a
// button per model at the bottom of the screen, the build's fill bar under the counters).
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/ShowModels.h"
#include "game/content/ShowPanels.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarList.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/garage/CarUICard.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"

namespace {

constexpr glm::vec3 ArmPivot{3.4f, 3.1f, 1.4f};  // on top of the column, robot space
constexpr float BuildSpotYawDegrees = 205.0f;    // the car shows its nose to the camera
constexpr glm::vec2 ButtonSize{188.0f, 250.0f};
constexpr glm::vec4 PadRim{1.0f, 0.80f, 0.12f, 1.0f};

// The arm sways over the car while the robot works and settles back when it is idle; the
// animator's "isWorking" is the robot's own switch.
class RobotArmSwing : public Component {
public:
    Ref<Animator> anim;
    float restYaw = 0.0f;

    void Update() override {
        const float dt = scene().time().deltaTime();
        const bool working = anim && anim->GetBool("isWorking");
        amplitude_ += ((working ? 1.0f : 0.0f) - amplitude_) * std::min(1.0f, dt * 4.0f);
        phase_ += dt * 5.0f;
        const float sway = amplitude_ * 22.0f * std::sin(phase_);
        const float nod = amplitude_ * 8.0f * std::sin(phase_ * 2.0f);
        transform().SetLocalEulerAngles({0.0f, restYaw + sway, nod});
    }

private:
    float amplitude_ = 0.0f;
    float phase_ = 0.0f;
};

void AddLook(GameObject& object, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material) {
    MeshRenderer& look = object.AddComponent<MeshRenderer>();
    look.mesh = mesh;
    look.material = material;
}

CarList& BuildCatalogue(Scene& scene, const ContentKit& kit) {
    GameObject& garage = scene.CreateObject("Garage");
    CarList& list = garage.AddComponent<CarList>();
    garage.AddComponent<CarInventory>();
    for (const show::CarModel& model : show::Cars) list.cars.emplace_back(&BuildCarTemplate(scene, kit, model));
    return list;
}

// The car panel: one button per model (its picture, name and price, and how much of the price
// the parts carried cover), in a tray along the bottom under a hint of what a partial build does.
void BuildCarPanel(Scene& scene, GameObject& canvas, CarRobotUI& ui, CarRobot& /*robot*/, const CarList& catalogue) {
    const float width = ButtonSize.x * show::CarCount + 14.0f * (show::CarCount - 1) + 40.0f;
    constexpr float TrayHeight = 440.0f;
    GameObject& tray = panels::Element(scene, "Car Panel", canvas, {0.5f, 0.0f}, {0.5f, 0.0f}, {width, TrayHeight},
                                       {0.0f, panels::BottomInset});
    panels::Fill(tray, panels::Tray, 36.0f);
    panels::Label(scene, tray, "Build a car", {width, 64.0f}, {0.0f, TrayHeight * 0.5f - 44.0f}, 54.0f, panels::TitleText);
    UiText& hint = panels::Label(scene, tray, "", {width - 60.0f, 76.0f}, {0.0f, TrayHeight * 0.5f - 112.0f}, 32.0f,
                                 panels::HintText);
    hint.fit = UiTextFit::Wrap;
    ui.coverHint = &hint;
    GameObject& row = panels::Element(scene, "Buttons", tray, {0.5f, 0.0f}, {0.5f, 0.0f}, {width, ButtonSize.y}, {0.0f, 26.0f});
    UiLayout& layout = row.AddComponent<UiLayout>();
    layout.cellSize = ButtonSize;
    layout.spacing = {14.0f, 0.0f};

    for (int i = 0; i < show::CarCount; ++i) {
        const show::CarModel& model = show::Cars[i];
        GameObject& button = panels::Element(scene, model.name, row, {0.5f, 0.5f}, {0.5f, 0.5f}, ButtonSize, {0, 0});
        panels::Fill(button, panels::Card, 26.0f);
        GameObject& picture = panels::Element(scene, "Icon", button, {0.5f, 1.0f}, {0.5f, 1.0f}, panels::IconSize, {0.0f, -10.0f});
        UiImage& icon = panels::Fill(picture, model.paint, 0.0f);
        if (const CarData* data = catalogue.GetCar(i)) CarUICard::ShowIcon(icon, *data);
        panels::Label(scene, button, model.name, {ButtonSize.x - 14.0f, 40.0f}, {0.0f, -22.0f}, 32.0f, panels::CardText);
        panels::Label(scene, button, std::to_string(model.price).c_str(), {ButtonSize.x - 80.0f, 50.0f}, {22.0f, -70.0f}, 46.0f,
                      panels::PartsText);
        GameObject& gear = panels::Element(scene, "Gear", button, {0.5f, 0.5f}, {0.5f, 0.5f}, {44.0f, 44.0f}, {-52.0f, -70.0f});
        panels::Fill(gear, panels::Parts, 0.0f).sprite = "gear";
        // How much of the price the parts carried cover: a bar that fills, a tick once covered.
        constexpr glm::vec2 Bar{150.0f, 14.0f};
        GameObject& track = panels::Element(scene, "Cover", button, {0.5f, 0.0f}, {0.5f, 0.0f}, Bar, {0.0f, 14.0f});
        panels::Fill(track, panels::CoverTrack, 7.0f);
        GameObject& fill = panels::Element(scene, "Covered", track, {0.0f, 0.5f}, {0.0f, 0.5f}, Bar, {0.0f, 0.0f});
        panels::Fill(fill, panels::Parts, 7.0f);
        fill.transform().SetLocalScale({0.0f, 1.0f, 1.0f});
        ui.coverFills.emplace_back(&fill);
        GameObject& mark = panels::Element(scene, "Enough", button, {1.0f, 1.0f}, {0.5f, 0.5f}, {56.0f, 56.0f}, {-14.0f, -14.0f});
        panels::Fill(mark, panels::Money, 28.0f);
        GameObject& tick = panels::Element(scene, "Tick", mark, {0.5f, 0.5f}, {0.5f, 0.5f}, {36.0f, 36.0f}, {0, 0});
        panels::Fill(tick, panels::TitleText, 0.0f).sprite = "check";
        mark.SetActive(false);
        ui.coveredMarks.emplace_back(&mark);
        UiButton& press = button.AddComponent<UiButton>();
        // Greyed out, still a solid card: its name and price read as well as on a live one.
        press.disabledColor = panels::DisabledCard;
        press.AddListener([] { sound::Play(SoundType::ButtonTap); });
        const Ref<CarRobotUI> panel = &ui;
        press.AddListener([panel, i] {
            if (panel) panel->PressCar(i);
        });
        // Greyed out until the first car is built.
        button.AddComponent<RefusalWord>().why = "Build your first car to unlock it";
        ui.carButtons.emplace_back(&press);
    }
    tray.SetActive(false);
    ui.carPanel = &tray;
    panels::KeepClear(scene, tray);
}

// The fill panel: a bar under the counters that fills as the parts arrive, "delivered/price".
void BuildFillPanel(Scene& scene, GameObject& canvas, CarRobotUI& ui) {
    constexpr glm::vec2 Size{620.0f, 196.0f};
    GameObject& tray = panels::Element(scene, "Fill Panel", canvas, {0.5f, 1.0f}, {0.5f, 1.0f}, Size, {0.0f, -220.0f});
    panels::Fill(tray, panels::Tray, 30.0f);
    tray.GetComponent<UiRect>()->blocksPointer = false;
    GameObject& gear = panels::Element(scene, "Gear", tray, {0.0f, 0.5f}, {0.5f, 0.5f}, {80.0f, 80.0f}, {70.0f, 22.0f});
    panels::Fill(gear, panels::Parts, 0.0f).sprite = "gear";
    gear.GetComponent<UiRect>()->blocksPointer = false;
    constexpr glm::vec2 Bar{420.0f, 44.0f};
    GameObject& track = panels::Element(scene, "Bar", tray, {0.0f, 0.5f}, {0.0f, 0.5f}, Bar, {130.0f, -4.0f});
    panels::Fill(track, {1.0f, 1.0f, 1.0f, 0.25f}, 22.0f);
    track.GetComponent<UiRect>()->blocksPointer = false;
    // Scaled from its left end: the share of the price delivered.
    GameObject& fill = panels::Element(scene, "Engine Fill", track, {0.0f, 0.5f}, {0.0f, 0.5f}, Bar, {0.0f, 0.0f});
    panels::Fill(fill, {0.45f, 0.85f, 1.0f, 1.0f}, 22.0f);
    fill.GetComponent<UiRect>()->blocksPointer = false;
    fill.transform().SetLocalScale({0.0f, 1.0f, 1.0f});
    ui.engineFill = &fill;
    ui.engineAmountText = &panels::Label(scene, tray, "0/0", {420.0f, 60.0f}, {65.0f, 54.0f}, 48.0f, panels::TitleText);
    // A partial build, said plainly: what is still to bring.
    ui.fillHint = &panels::Label(scene, tray, "", {Size.x - 60.0f, 44.0f}, {0.0f, -64.0f}, 30.0f, panels::HintText);
    tray.SetActive(false);
    ui.fillPanel = &tray;
    panels::KeepClear(scene, tray);
}

}  // namespace

void BuildGarage(Scene& scene, const ContentKit& kit) {
    const CarList& catalogue = BuildCatalogue(scene, kit);

    GameObject& robotObject = scene.CreateObject("Car Robot");
    robotObject.SetFixedId(show::RobotId);
    robotObject.transform().SetPosition(layout::Robot);
    AddLook(robotObject, RobotBaseMesh(kit), kit.painted);
    // The pad in front of the turntable is the robot's trigger volume.
    BoxCollider& volume = robotObject.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.center = show::RobotPadOffset + glm::vec3(0.0f, show::RobotPadSize.y * 0.5f, 0.0f);
    volume.size = show::RobotPadSize;
    GameObject& pad = scene.CreateObject("Robot Pad", &robotObject);
    pad.transform().SetLocalPosition(show::RobotPadOffset);
    AddLook(pad, PadMesh(kit, {show::RobotPadSize.x, show::RobotPadSize.z}, PadRim), kit.painted);

    GameObject& spot = scene.CreateObject("Build Spot", &robotObject);
    spot.transform().SetLocalPosition({0.0f, 0.18f, 0.0f});
    spot.transform().SetLocalEulerAngles({0.0f, BuildSpotYawDegrees, 0.0f});

    Animator& animator = robotObject.AddComponent<Animator>();
    animator.AddState("Idle", {"Idle", 1.0f, true});
    animator.AddState("Work", {"Work", 1.0f, true}, {{"isWorking", true}});
    GameObject& arm = scene.CreateObject("Arm", &robotObject);
    arm.transform().SetLocalPosition(ArmPivot);
    AddLook(arm, RobotArmMesh(kit), kit.painted);
    RobotArmSwing& swing = arm.AddComponent<RobotArmSwing>();
    swing.anim = &animator;

    CarRobot& robot = robotObject.AddComponent<CarRobot>();
    robot.carSpawnPosition = &spot;
    robot.anim = &animator;

    GameObject& canvas = scene.CreateObject("Robot Panels");
    canvas.AddComponent<UiCanvas>();
    CarRobotUI& ui = canvas.AddComponent<CarRobotUI>();
    ui.robot = &robot;
    BuildCarPanel(scene, canvas, ui, robot, catalogue);
    BuildFillPanel(scene, canvas, ui);
    robot.ui = &ui;
}
