#pragma once
// CameraController — once-only camera cuts: on a first-time event the view cuts to one of the
// event cameras, holds it 3 s and goes back to the gameplay camera.
//
//   CameraController::instance->ActivateCam(4);       // next frame: camera 4, for 3 s
//   CameraController::instance->ActivateCam(1, 1.0f); // the same, a second later
//
// Each event camera plays once per saved game: "Cam<index>Activated" is stored (1) when the
// delay has passed, just before the cut. The flag is read when the call is made, so every call
// during a delay starts one more sequence; they all show the same camera, and the first to end
// switches it off. Callers may call every frame while their condition holds.
//
// A camera is switched only by its object's active flag; at most one event camera is on at a
// time. NOTE: the camera brain shows the highest-priority active camera, ties going to the one
// switched on last, so event cameras need a priority at least the gameplay camera's.
//
// Developer keys: top-row 1 to 5 ask for cameras 0 to 4.
#include <vector>

#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"
#include "engine/view/View.h"
#include "game/shell/SingleInstance.h"

class CameraController : public Component {
public:
    static constexpr float HoldSeconds = 3.0f;  // how long an event camera stays on

    static inline SingleInstance<CameraController> instance;

    Ref<VirtualCamera> gameplayCam;        // the camera that follows the worker; nothing here touches it
    std::vector<Ref<VirtualCamera>> cams;  // the event cameras, by index

    // Shows cams[index] after delay seconds unless it was shown before. An index with no camera
    // does nothing.
    void ActivateCam(int index, float delay = 0);
    // Shows cam after delay seconds, shown before or not.
    void ActivateCam(VirtualCamera& cam, float delay = 0);
    // The camera sequence: wait, store the flag, cut to cam, hold, switch it off.
    Sequence ActivateCamCoroutine(Ref<VirtualCamera> cam, float delay = 0);
    // Whether the camera of index has been shown (its flag is set: any value but 0).
    bool isCamActivated(int index) const;

    void Awake() override;   // registers the instance
    void Update() override;  // the developer keys

private:
    int IndexOf(const VirtualCamera& cam) const;  // position in cams, or -1
};
