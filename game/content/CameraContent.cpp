// The view: the main camera the renderer draws through, the follow camera that keeps the worker
// in the middle of the phone, and the six event cameras the camera director cuts to once each.
#include <string>

#include "engine/view/View.h"
#include "game/content/CameraFocus.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Layout.h"
#include "game/content/Tuning.h"
#include "game/shell/CameraController.h"

namespace {

struct Shot {
    glm::vec3 lookAt;  // the place framed
    glm::vec3 offset;  // where the camera stands, from there
};

// By index, as the game asks for them.
const Shot EventShots[] = {
    {layout::SnackBar + glm::vec3(0, 1, 0), {7.0f, 10.0f, -9.0f}},  // 0: the first building to buy
    // 1: the scrapyard, the opening shot: aimed a little short of the yard's middle and stood
    // further back, so the worker at the way in stands whole above the screen's bottom edge.
    {layout::YardCentre + glm::vec3(0, 0, -2.5f), {0.0f, 14.0f, -12.0f}},
    {layout::DonutArena, {0.0f, 15.0f, -13.0f}},                                  // 2: the donut arena
    {layout::Robot + glm::vec3(0, 1, 0), {-4.0f, 7.0f, -8.0f}},                   // 3: the car robot
    {layout::DragStrip, {-12.0f, 16.0f, -20.0f}},                                 // 4: the drag strip
    {layout::DragStripMoneyStack + glm::vec3(0, 0.5f, 0), {-4.0f, 6.0f, -6.0f}},  // 5: its money stack
};

}  // namespace

void BuildCameras(Scene& scene, GameObject& worker) {
    ViewSystem& view = scene.Service<ViewSystem>();
    view.brain().blendSeconds = tuning::BlendSeconds;
    view.brain().blendCurve = BlendCurve::EaseInOut;

    GameObject& focus = scene.CreateObject("Camera Focus");
    CameraFocus& ahead = focus.AddComponent<CameraFocus>();
    ahead.target = &worker;
    ahead.offset = tuning::FocusAhead;
    focus.transform().SetPosition(worker.transform().position() + tuning::FocusAhead);

    GameObject& eye = scene.CreateObject("Main Camera");
    eye.transform().SetPosition(worker.transform().position() + tuning::FollowOffset);
    eye.transform().LookAt(focus.transform().position());
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.fieldOfViewDegrees = tuning::FieldOfViewDegrees;
    camera.nearClip = 0.5f;
    camera.farClip = 200.0f;

    GameObject& follow = scene.CreateObject("Gameplay Camera");
    VirtualCamera& gameplay = follow.AddComponent<VirtualCamera>();
    gameplay.follow = &worker;
    gameplay.followOffset = tuning::FollowOffset;
    gameplay.lookAt = &focus;
    gameplay.priority = tuning::GameplayPriority;

    GameObject& director = scene.CreateObject("Camera Director");
    CameraController& controller = director.AddComponent<CameraController>();
    controller.gameplayCam = &gameplay;
    int index = 0;
    for (const Shot& shot : EventShots) {
        GameObject& cam = scene.CreateObject("Event Camera " + std::to_string(index++), &director);
        cam.transform().SetPosition(shot.lookAt + shot.offset);
        cam.transform().LookAt(shot.lookAt);
        VirtualCamera& virtualCamera = cam.AddComponent<VirtualCamera>();
        virtualCamera.priority = tuning::EventPriority;  // above the follow camera while switched on
        cam.SetActive(false);
        controller.cams.emplace_back(&virtualCamera);
    }
}
