/*
 * Drives two overlay aids. FloatingStick keeps no state between frames: LateUpdate works out
 * visibility and both positions anew from the current press. MoveHint goes one way: Update finds
 * the worker, measures how far it gets from that spot, then fades the hint and switches it off,
 * after which Update returns at once.
 */
#include "game/player/TouchGuide.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/ui/Ui.h"
#include "game/player/InputManager.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/UIManager.h"

void FloatingStick::LateUpdate() {
    const InputManager* steering = input.Get();
    GameObject* ringObject = ring.Get();
    GameObject* knobObject = knob.Get();
    if (ringObject == nullptr || knobObject == nullptr) return;
    const bool show = steering != nullptr && steering->isSteering() && scene().context().input != nullptr;
    if (ringObject->activeSelf() != show) ringObject->SetActive(show);
    if (knobObject->activeSelf() != show) knobObject->SetActive(show);
    if (!show) return;
    UiSystem& ui = scene().Service<UiSystem>();
    const glm::vec2 start = steering->pressStart();
    glm::vec2 offset = scene().input().pointerPixels() - start;
    const float reach = RingRadiusPixels * ui.scaleFactor();
    const float length = glm::length(offset);
    // Shortens the offset but keeps its direction: at a scale factor of 2 the reach is 236 pixels,
    // so a 472-pixel drag is halved.
    if (length > reach) offset *= reach / length;
    if (UiRect* rect = ringObject->GetComponent<UiRect>()) ui.SetScreenPosition(*rect, start);
    if (UiRect* rect = knobObject->GetComponent<UiRect>()) ui.SetScreenPosition(*rect, start + offset);
}

void MoveHint::Start() {
    if (UiImage* image = panel.Get()) panelColor_ = image->color;
    if (UiText* line = text.Get()) textColor_ = line->color;
    // A player who has built a car knows how to walk.
    if (SaveKeys::ReadFlag(scene().store(), SaveKeys::FirstCarBuilt) && hint) hint->SetActive(false);
}

void MoveHint::FollowWorker(GameObject& shown) {
    // Over the worker's head (the words are about it), whole inside the labels' area.
    UIManager* hud = UIManager::instance.Get();
    UiRect* rect = shown.GetComponent<UiRect>();
    if (hud == nullptr || &hud->scene() != &scene() || rect == nullptr) return;
    const UiPixelRect worker = hud->WorkerScreenRect();
    // A worker rectangle without width gives nothing to aim at; the hint stays where it was.
    if (worker.size().x <= 0.0f) return;
    UiSystem& ui = scene().Service<UiSystem>();
    const glm::vec2 size = rect->size * ui.scaleFactor();
    const UiPixelRect area = hud->LabelArea();
    glm::vec2 centre{worker.center().x, worker.max.y + GapPixels * ui.scaleFactor() + size.y * 0.5f};
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow; a pill wider than the area lines up with its left edge.
    centre.x = std::clamp(centre.x, area.min.x + size.x * 0.5f, std::max(area.min.x + size.x * 0.5f, area.max.x - size.x * 0.5f));
    // No room above (the worker near the top): under its feet instead.
    if (centre.y + size.y * 0.5f > area.max.y) centre.y = worker.min.y - GapPixels * ui.scaleFactor() - size.y * 0.5f;
    ui.SetScreenPosition(*rect, centre);
}

void MoveHint::Update() {
    GameObject* shown = hint.Get();
    if (shown == nullptr || !shown->activeSelf()) return;
    if (!worker_ || worker_->isDestroyed()) {
        worker_ = nullptr;
        search_.clear();  // reused: no allocation once it has grown
        scene().FindComponents<Component>(search_);
        for (Component* component : search_) {
            if (component->gameObject().CompareTag("Player")) {
                worker_ = &component->gameObject();
                break;
            }
        }
        search_.clear();
        if (!worker_) return;
        // The distance counts from where the worker was found, so a replacement worker starts
        // again from zero.
        from_ = worker_->transform().position();
        started_ = true;
    }
    FollowWorker(*shown);
    if (!fading_) {
        const glm::vec3 now = worker_->transform().position();
        const glm::vec2 walked{now.x - from_.x, now.z - from_.z};
        // Straight-line distance on the ground, height ignored: 0.9 along x and 0.8 along z give
        // about 1.204, enough. Once set, walking back does not undo it.
        fading_ = started_ && glm::length(walked) >= MovedMetres;
        return;
    }
    fade_ += scene().time().deltaTime();
    const float left = std::clamp(1.0f - fade_ / FadeSeconds, 0.0f, 1.0f);
    // Scales the alpha stored at Start, not the current one, which would compound each frame: 0.15
    // s in, 0.8 becomes 0.6.
    if (UiImage* image = panel.Get()) image->color.a = panelColor_.a * left;
    if (UiText* line = text.Get()) line->color.a = textColor_.a * left;
    if (left <= 0.0f) shown->SetActive(false);
}
