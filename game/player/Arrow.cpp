#include "game/player/Arrow.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/economy/MoneySpawner.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/shell/CameraController.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/UIManager.h"

namespace {
void ActivateCam(int index, float delay) {
    if (CameraController* cameras = CameraController::instance) cameras->ActivateCam(index, delay);
}
}  // namespace

void Arrow::OnEnable() {
    if (moveCoroutine.isActive()) return;  // one bobbing for ever, however often it is switched on
    Transform& self = transform();
    if (self.children().empty()) return;
    ViewSystem& view = scene().Service<ViewSystem>();
    UiSystem& ui = scene().Service<UiSystem>();
    const float screenPixels = static_cast<float>(view.screenWidthPixels()) * BobPixels / 1080.0f;
    const float scale = ui.scaleFactor() > 0.0f ? ui.scaleFactor() : 1.0f;
    moveCoroutine = scene().tweens().MoveLocalY(self.children().front()->gameObject(), screenPixels / scale, BobSeconds).SetLoops(-1, LoopType::Yoyo);
}

void Arrow::Start() {
    scene().time().SetTargetFrameRate(TargetFrameRate);
    rend = gameObject().GetComponentInChildren<UiImage>(true);
}

void Arrow::LateUpdate() {
    ChooseTarget();
    PlaceArrow(scene().time().deltaTime());
}

void Arrow::ChooseTarget() {
    KeyValueStore& store = scene().store();
    GameObject* stackObject = moneyStack ? &moneyStack->gameObject() : nullptr;
    const bool moneyCollected = SaveKeys::ReadFlag(store, SaveKeys::FirstMoneyCollected);
    if (!moneyCollected && moneyStack && !moneyStack->moneys.empty()) {
        target = stackObject;
    } else if (stackObject != nullptr && target == stackObject && moneyCollected) {
        target = nullptr;
    }

    if (SaveKeys::ReadFlag(store, SaveKeys::FirstCarBuilt)) {
        if (SaveKeys::ReadFlag(store, SaveKeys::FirstCarPlaced)) {
            // Mended: the first bills come only after the first parking, so the money step must
            // outlive it. The stack with bills stays the target until the first collection.
            const bool billsWaiting = moneyStack && !moneyStack->moneys.empty() && moneyStack->gameObject().activeInHierarchy();
            target = !moneyCollected && billsWaiting ? stackObject : nullptr;
        } else {
            target = track;
            ActivateCam(TrackCam, 0.0f);
        }
    } else if (Inventory::enginePartCount() >= RobotPartCount) {
        target = robot;
        ActivateCam(RobotCam, 0.0f);
    } else if (!target) {
        ScrapyardSpawner* yard = ScrapyardSpawner::instance;
        GameObject* pile = yard != nullptr ? yard->GetRandomScrap() : nullptr;
        target = pile;
        if (pile != nullptr) ActivateCam(ScrapCam, ScrapCamDelay);
    } else if (const Interactable* interactable = target->GetComponent<Interactable>(); interactable != nullptr && interactable->isDead) {
        target = nullptr;
    }
}

void Arrow::PlaceArrow(float deltaSeconds) {
    ViewSystem& view = scene().Service<ViewSystem>();
    const Camera* camera = view.mainCamera();
    GameObject* aim = target.Get();
    if (aim == nullptr || aim->isDestroyed() || camera == nullptr) {
        if (rend) rend->SetEnabled(false);
        return;
    }
    const float w = static_cast<float>(view.screenWidthPixels());
    const float h = static_cast<float>(view.screenHeightPixels());
    const float t = std::clamp(deltaSeconds * FollowRate, 0.0f, 1.0f);
    const glm::vec3 s = camera->WorldToScreenPoint(aim->transform().position());
    const float cx = std::clamp(s.x, Margin * w, (1.0f - Margin) * w);
    const float cy = std::clamp(s.y, Margin * h, (1.0f - Margin) * h);
    if (rend) rend->SetEnabled(true);

    const bool inside = s.x > Margin * w && s.x < (1.0f - Margin) * w && s.y > Margin * h && s.y < (1.0f - Margin) * h;
    glm::vec3 upGoal{0.0f, 1.0f, 0.0f};
    if (inside) {
        const glm::vec3 goal = KeepInFreeArea({cx, cy + yHeight * h / 1920.0f, s.z});
        position_ += (goal - position_) * t;
    } else {
        position_ += (KeepInFreeArea({cx, cy, s.z}) - position_) * t;
        upGoal = position_ - s;
    }
    TurnUp(upGoal, t);
    Apply();
}

glm::vec3 Arrow::KeepInFreeArea(glm::vec3 point) const {
    // The whole picture stays in the free area (clear of the counters' band, the safe-area
    // insets and any open panel), whichever way it turns: it reaches ReachPixels from its tip.
    const UiPixelRect free = UIManager::FreeAreaOf(scene());
    const float reach = ReachPixels * scene().Service<UiSystem>().scaleFactor();
    const glm::vec2 low = free.min + glm::vec2(reach * 0.5f, reach);
    const glm::vec2 high = free.max - glm::vec2(reach * 0.5f, reach);
    for (int axis = 0; axis < 2; ++axis) {
        point[axis] = low[axis] <= high[axis] ? std::clamp(point[axis], low[axis], high[axis]) : (low[axis] + high[axis]) * 0.5f;
    }
    return point;
}

void Arrow::TurnUp(glm::vec3 goal, float t) {
    // NOTE: the up axis is a direction and stays one. Carried unnormalised, the pull towards a
    // target off the screen (hundreds of pixels long) would grow it, and once the target came
    // on screen the long vector would take a third of a second to come upright.
    const glm::vec3 moved = up_ + (goal - up_) * t;
    const glm::vec2 onScreen{moved.x, moved.y};  // the arrow only turns within the screen
    const float length = glm::length(onScreen);
    if (length > 1e-6f) up_ = glm::vec3(onScreen / length, 0.0f);
}

void Arrow::Apply() {
    if (UiRect* rect = gameObject().GetComponent<UiRect>()) {
        scene().Service<UiSystem>().SetScreenPosition(*rect, glm::vec2(position_));
    }
    // Only the turn within the screen's plane: the up axis as seen on the screen.
    transform().SetLocalRotation(glm::angleAxis(std::atan2(-up_.x, up_.y), glm::vec3(0.0f, 0.0f, 1.0f)));
}
