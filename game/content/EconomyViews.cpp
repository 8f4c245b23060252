#include "game/content/EconomyViews.h"

#include <array>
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

namespace {

// The rects taken this frame (the worker's, then the labels in the order placed), shared by
// every rider of the scene; kept by the scene so it never outlives it, and reused frame to frame.
class PlacedLabels final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Game;  // steps in no phase
    explicit PlacedLabels(Scene& /*scene*/) {}
    std::vector<UiPixelRect> rects;
    int frame = -1;
};

}  // namespace

void WorldLabels::LateUpdate() {
    const Camera* camera = scene().Service<ViewSystem>().mainCamera();
    UiSystem& ui = scene().Service<UiSystem>();
    const UiPixelRect free = UIManager::LabelAreaOf(scene());
    const UiPixelRect screen{glm::vec2(0.0f), ui.screenSizePixels()};
    // What the labels keep off: the worker, and the labels placed before them this frame (by
    // any rider: the price labels and the signs share the screen).
    const int frame = scene().time().frameCount();
    PlacedLabels& placed = scene().Service<PlacedLabels>();
    if (frame != placed.frame) {
        placed.frame = frame;
        placed.rects.clear();
        UIManager* hud = UIManager::instance.Get();
        if (hud != nullptr && &hud->scene() == &scene()) {
            const UiPixelRect worker = hud->WorkerScreenRect();
            if (worker.size().x > 0.0f && worker.size().y > 0.0f) placed.rects.push_back(worker);
        }
    }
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
        if (!show) continue;
        PlaceInside(ui, *entry.label, glm::vec2(point), free);
        KeepApart(ui, *entry.label, free, placed.rects);
        placed.rects.push_back(ui.ScreenRect(*entry.label));
    }
}

void WorldLabels::KeepApart(UiSystem& ui, UiRect& label, const UiPixelRect& area, const std::vector<UiPixelRect>& others) {
    const float gap = UIManager::BandGapPixels * 0.5f * ui.scaleFactor();
    const auto overlaps = [gap](const UiPixelRect& a, const UiPixelRect& b) {
        return a.min.x < b.max.x + gap && b.min.x < a.max.x + gap && a.min.y < b.max.y + gap && b.min.y < a.max.y + gap;
    };
    const auto clear = [&](const UiPixelRect& r) {
        for (const UiPixelRect& other : others) {
            if (overlaps(r, other)) return false;
        }
        return true;
    };
    const auto inside = [&area](const UiPixelRect& r) {
        return r.min.y >= area.min.y - 0.5f && r.max.y <= area.max.y + 0.5f && r.min.x >= area.min.x - 0.5f && r.max.x <= area.max.x + 0.5f;
    };
    const UiPixelRect start = ui.ScreenRect(label);
    if (clear(start)) return;
    // The nearest free spot straight above or below (a sign lifts over the worker's head, the
    // second of two labels pinned to one edge stacks beside the first), else sideways.
    const glm::vec2 pivot = start.min + label.pivot * start.size();
    // NOTE: fixed room, no allocation in a frame: the first MaxOthers rects are considered.
    constexpr std::size_t MaxOthers = 16;
    std::array<float, MaxOthers * 2> steps{};
    std::array<float, MaxOthers * 2> sideSteps{};
    std::size_t count = 0;
    for (const UiPixelRect& other : others) {
        if (count == MaxOthers) break;
        steps[count * 2] = other.max.y + gap - start.min.y;
        steps[count * 2 + 1] = other.min.y - gap - start.max.y;
        sideSteps[count * 2] = other.max.x + gap - start.min.x;
        sideSteps[count * 2 + 1] = other.min.x - gap - start.max.x;
        ++count;
    }
    float best = 0.0f;
    bool found = false;
    bool sideways = false;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (std::size_t i = 0; i < count * 2; ++i) {
            const float step = pass == 0 ? steps[i] : sideSteps[i];
            const glm::vec2 shift = pass == 0 ? glm::vec2(0.0f, step) : glm::vec2(step, 0.0f);
            const UiPixelRect moved{start.min + shift, start.max + shift};
            if (!inside(moved) || !clear(moved)) continue;
            if (!found || std::abs(step) < std::abs(best)) {
                best = step;
                found = true;
                sideways = pass == 1;
            }
        }
    }
    if (found) ui.SetScreenPosition(label, pivot + (sideways ? glm::vec2(best, 0.0f) : glm::vec2(0.0f, best)));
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
