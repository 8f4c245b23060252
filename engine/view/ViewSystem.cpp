#include <algorithm>
#include <cassert>

#include "engine/view/View.h"

#include "engine/input/Input.h"

namespace {

// Drops the entries for one component (and any whose component is already gone) in place.
template <class T>
void Forget(std::vector<Ref<T>>& list, const Component& component) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<T>& ref) {
                                  const T* entry = ref.Get();
                                  return entry == nullptr || entry == &component;
                              }),
               list.end());
}

}  // namespace

ViewSystem::ViewSystem(Scene& scene) : scene_(&scene), brain_(*this) {
    // Room for a scene's worth, so waking cameras during play does not allocate.
    cameras_.reserve(8);
    virtualCameras_.reserve(32);
}

void ViewSystem::SetScreenSize(int widthPixels, int heightPixels) {
    assert(widthPixels > 0 && heightPixels > 0 && "a screen has a size");
    screenWidthPixels_ = widthPixels;
    screenHeightPixels_ = heightPixels;
}

glm::vec2 ViewSystem::screenSizePixels() const {
    return {static_cast<float>(screenWidthPixels_), static_cast<float>(screenHeightPixels_)};
}

Camera* ViewSystem::mainCamera() const {
    Camera* firstEnabled = nullptr;
    for (const Ref<Camera>& ref : cameras_) {
        Camera* camera = ref.Get();
        if (camera == nullptr || !camera->isActiveAndEnabled()) continue;
        if (camera->isMain) return camera;
        if (firstEnabled == nullptr) firstEnabled = camera;
    }
    return firstEnabled;
}

void ViewSystem::Step(FramePhase phase) {
    // The screen follows the input's idea of it (a window resize, a script's "screen" event)
    // before anything of this frame projects a point.
    if (phase == FramePhase::Physics && scene_->context().input != nullptr) {
        const Input& input = scene_->input();
        if (input.screenWidthPixels() > 0 && input.screenHeightPixels() > 0) SetScreenSize(input.screenWidthPixels(), input.screenHeightPixels());
    }
    if (phase == FramePhase::Draw) brain_.Step(scene_->time().deltaTime());
}

void ViewSystem::OnComponentRemoved(Component& component) {
    Forget(cameras_, component);
    Forget(virtualCameras_, component);
}

void ViewSystem::Register(Camera& camera) { cameras_.emplace_back(&camera); }

void ViewSystem::Register(VirtualCamera& virtualCamera) { virtualCameras_.emplace_back(&virtualCamera); }
