#include "game/content/EconomyViews.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/content/Palette.h"
#include "game/shell/UIManager.h"

namespace {

constexpr float Tau = 6.2831853f;

void Turn(const Ref<GameObject>& joint, float xDegrees, float zDegrees = 0.0f) {
    if (joint) joint->transform().SetLocalEulerAngles({xDegrees, 0.0f, zDegrees});
}

}  // namespace

void CustomerPose::LateUpdate() {
    if (!animator) return;
    const float dt = scene().time().deltaTime();
    clock_ += dt;
    const float t = clock_ + phaseOffset;
    const bool cheering = animator->GetBool("isCheering");
    const bool moving = animator->GetBool("isMoving");
    float lift = 0.0f;
    if (cheering) {
        // Little hops, arms waving high over the head.
        const float hop = std::abs(std::sin(t * Tau * 1.6f));
        lift = hop * 0.28f;
        const float wave = std::sin(t * Tau * 3.2f) * 14.0f;
        Turn(leftArm, 0.0f, -160.0f + wave);
        Turn(rightArm, 0.0f, 160.0f - wave);
        Turn(leftLeg, -10.0f * hop);
        Turn(rightLeg, -10.0f * hop);
    } else if (moving) {
        const float stride = std::sin(t * Tau * 1.9f);
        lift = std::abs(stride) * 0.07f;
        Turn(leftArm, stride * 35.0f, -6.0f);
        Turn(rightArm, -stride * 35.0f, 6.0f);
        Turn(leftLeg, -stride * 32.0f);
        Turn(rightLeg, stride * 32.0f);
    } else {
        const float sway = std::sin(t * Tau * 0.4f);
        lift = (sway * 0.5f + 0.5f) * 0.02f;
        Turn(leftArm, sway * 4.0f, -8.0f);
        Turn(rightArm, -sway * 4.0f, 8.0f);
        Turn(leftLeg, 0.0f);
        Turn(rightLeg, 0.0f);
    }
    if (body) body->transform().SetLocalPosition({0.0f, hipHeight + lift, 0.0f});
    if (leftLeg) leftLeg->transform().SetLocalPosition({-0.15f, hipHeight + lift, 0.0f});
    if (rightLeg) rightLeg->transform().SetLocalPosition({0.15f, hipHeight + lift, 0.0f});
}

UiText& WorldLabels::AddPill(GameObject& anchor, const PillLook& look) {
    Scene& world = scene();
    GameObject& pill = world.CreateObject(look.name, &gameObject());
    UiRect& rect = pill.AddComponent<UiRect>();
    rect.anchor = {0.0f, 0.0f};
    rect.pivot = {0.5f, 0.0f};
    rect.size = look.sizePixels;
    rect.blocksPointer = false;
    UiImage& panel = pill.AddComponent<UiImage>();
    panel.color = look.color;
    panel.cornerRadiusPixels = look.sizePixels.y * 0.5f;
    GameObject& textObject = world.CreateObject("Text", &pill);
    UiRect& textRect = textObject.AddComponent<UiRect>();
    textRect.size = look.sizePixels;
    textRect.blocksPointer = false;
    UiText& text = textObject.AddComponent<UiText>();
    text.fontSizePixels = look.fontSizePixels;
    text.color = palette::CounterText;
    labels.push_back({&anchor, &rect, look.lift});
    return text;
}

void WorldLabels::LateUpdate() {
    const Camera* camera = scene().Service<ViewSystem>().mainCamera();
    UiSystem& ui = scene().Service<UiSystem>();
    const UiPixelRect free = UIManager::FreeAreaOf(scene());
    const UiPixelRect screen{glm::vec2(0.0f), ui.screenSizePixels()};
    for (Entry& entry : labels) {
        if (!entry.label) continue;
        GameObject& label = entry.label->gameObject();
        bool show = entry.anchor && entry.anchor->activeInHierarchy() && camera != nullptr;
        glm::vec3 point{0.0f};
        if (show) {
            point = camera->WorldToScreenPoint(entry.anchor->transform().position() + entry.lift);
            show = point.z > 0.0f;  // NOTE: a point behind the camera projects mirrored
        }
        if (show) {
            // A label whose point is off the screen by less than its own size (its building is
            // in sight at the edge) slides in whole; one for a building well off the screen stays
            // hidden rather than crowd the edges.
            const glm::vec2 reach = ui.ScreenRect(*entry.label).size();
            show = point.x > screen.min.x - reach.x && point.x < screen.max.x + reach.x && point.y > screen.min.y - reach.y &&
                   point.y < screen.max.y + reach.y;
        }
        if (label.activeSelf() != show) label.SetActive(show);
        if (show) PlaceInside(ui, *entry.label, glm::vec2(point), free);
    }
}

void WorldLabels::PlaceInside(UiSystem& ui, UiRect& label, glm::vec2 screenPixels, const UiPixelRect& area) {
    // Whole, never cut at an edge: slid back in where it would spill over the area's sides (the
    // top one is under the counters). A label larger than the area keeps its top-left inside.
    ui.SetScreenPosition(label, screenPixels);
    const UiPixelRect rect = ui.ScreenRect(label);
    glm::vec2 shift{0.0f};
    if (rect.max.x > area.max.x) shift.x = area.max.x - rect.max.x;
    if (rect.min.x + shift.x < area.min.x) shift.x = area.min.x - rect.min.x;
    if (rect.min.y < area.min.y) shift.y = area.min.y - rect.min.y;
    if (rect.max.y + shift.y > area.max.y) shift.y = area.max.y - rect.max.y;
    if (shift != glm::vec2(0.0f)) ui.SetScreenPosition(label, screenPixels + shift);
}
