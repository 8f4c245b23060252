/*
 * Turns a request into a sequence that waits, stores the camera's flag and switches camera
 * objects. The index overload filters by range, flag and live reference, then hands over to the
 * reference overload, which never reads the flag. The sequence keeps a Ref and resolves it again
 * after each wait, since the camera may disappear meanwhile.
 */
#include "game/shell/CameraController.h"

#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "game/shell/SaveKeys.h"

void CameraController::Awake() { instance = this; }

void CameraController::Update() {
    if (scene().context().input == nullptr) return;
    constexpr Key digits[] = {Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4, Key::Alpha5};
    for (int i = 0; i < 5; ++i) {
        // Uses the filtering overload: with three cameras, key 4 asks for index 3 and stops at the
        // range check.
        if (scene().input().KeyDown(digits[i])) ActivateCam(i, 0.0f);
    }
}

void CameraController::ActivateCam(int index, float delay) {
    if (index < 0 || index >= static_cast<int>(cams.size())) return;
    if (isCamActivated(index)) return;
    VirtualCamera* cam = cams[index].Get();
    if (cam == nullptr) return;
    ActivateCam(*cam, delay);
}

void CameraController::ActivateCam(VirtualCamera& cam, float delay) {
    scene().sequences().Start(*this, ActivateCamCoroutine(Ref<VirtualCamera>(&cam), delay));
}

Sequence CameraController::ActivateCamCoroutine(Ref<VirtualCamera> cam, float delay) {
    co_await wait::seconds(delay);
    VirtualCamera* shown = cam.Get();
    if (shown == nullptr) co_return;  // gone while we waited: nothing to show, nothing to store
    scene().store().SetInt(SaveKeys::CamActivated(IndexOf(*shown)), 1);
    // Clears whichever event camera is still holding. If camera 1 cuts in at 0 s and camera 4 at 2
    // s, the first sequence ends at 3 s and switches off only camera 1, so camera 4 stays until 5
    // s.
    for (const Ref<VirtualCamera>& other : cams) {
        if (VirtualCamera* c = other.Get()) c->gameObject().SetActive(false);
    }
    shown->gameObject().SetActive(true);

    co_await wait::seconds(HoldSeconds);
    // Even if another sequence switched the same camera on meanwhile: the first to end wins.
    if (VirtualCamera* still = cam.Get()) still->gameObject().SetActive(false);
}

bool CameraController::isCamActivated(int index) const {
    return SaveKeys::ReadFlag(scene().store(), SaveKeys::CamActivated(index));
}

int CameraController::IndexOf(const VirtualCamera& cam) const {
    for (std::size_t i = 0; i < cams.size(); ++i) {
        // Compares identity, so an empty entry never matches.
        if (cams[i].Get() == &cam) return static_cast<int>(i);
    }
    return -1;
}
