/*
 * Turns a scene into three lists, meshes, billboard particles and overlay items, and hands them to
 * the renderer in one call. Draw rebuilds the lists on each call, and CollectParticles and
 * CollectOverlay translate the engine's effect and UI types into the renderer's. The lists are
 * members, so their storage is reused from frame to frame. Initialize prepares the renderer that
 * Draw relies on.
 */
#include "engine/platform/SceneView.h"

#include <algorithm>

#include "engine/fx/Effects.h"
#include "engine/platform/DebugPanel.h"
#include "engine/view/View.h"

RenderResult SceneView::Initialize() { return renderer_.Initialize(); }

// Matches the whole name, case included, by a linear search of a small table. An unknown or empty
// name gives None instead of an error.
int SceneView::SpriteId(std::string_view spriteName) {
    struct Named {
        std::string_view name;
        int id;
    };
    // Two names may share a picture, as "banknote" and "bill" do. A new sprite needs a row here
    // before UI items can show it.
    static constexpr Named Sprites[] = {
        {"circle", OverlaySprite::Circle},
        {"gear", OverlaySprite::Gear},
        {"banknote", OverlaySprite::Banknote},
        {"bill", OverlaySprite::Banknote},
        {"coin", OverlaySprite::Coin},
        {"star", OverlaySprite::Star},
        {"check", OverlaySprite::Check},
        {"arrow", OverlaySprite::Arrow},
        {"vehicle", OverlaySprite::Vehicle},
        {"speaker", OverlaySprite::Speaker},
        {"speakerOff", OverlaySprite::SpeakerOff},
    };
    for (const Named& s : Sprites) {
        if (s.name == spriteName) return s.id;
    }
    return OverlaySprite::None;
}

void SceneView::Draw(Scene& scene, int widthPixels, int heightPixels) {
    // The view system gets the size before the draw list is built, so anything there that depends
    // on the screen's shape sees this frame's size and not the last one's.
    scene.Service<ViewSystem>().SetScreenSize(widthPixels, heightPixels);
    BuildDrawList(scene, drawList_);
    drawList_.viewportPixels = {widthPixels, heightPixels};
    CollectParticles(scene);
    CollectOverlay(scene, widthPixels, heightPixels);
    renderer_.Render(drawList_, particles_, overlay_);
}

void SceneView::CollectParticles(Scene& scene) {
    particles_.clear();
    // The pointers are gathered afresh for each draw, since effects may have been destroyed since
    // the last one.
    effects_.clear();
    scene.FindComponents<ParticleEffect>(effects_);
    for (const ParticleEffect* effect : effects_) {
        if (!effect->isActiveAndEnabled() || effect->particleCount() == 0) continue;
        int look = BillboardLook::SoftPuff;
        switch (effect->look) {
            case ParticleLook::Soft: look = BillboardLook::SoftPuff; break;
            case ParticleLook::Smoke: look = BillboardLook::Smoke; break;
            case ParticleLook::Spark: look = BillboardLook::Spark; break;
            case ParticleLook::Confetti: look = BillboardLook::Confetti; break;
            case ParticleLook::Face:
                // Faces are consecutive looks starting at FaceHappy. The clamp keeps an
                // out-of-range index within them: -1 shows FaceHappy, and one past the end shows
                // FaceLove.
                look = BillboardLook::FaceHappy +
                       std::clamp(effect->faceIndex, 0, BillboardLook::FaceLove - BillboardLook::FaceHappy);
                break;
        }
        const bool local = !effect->worldSpace;
        // Local particles are stored relative to their effect and need its matrix; world-space
        // ones already hold final positions. Only the position is transformed, so the effect's
        // scale does not change p.size here.
        const glm::mat4 toWorld = local ? effect->particleToWorldMatrix() : glm::mat4(1.0f);
        // Offsets confetti rotation by 37 degrees per particle so that pieces of equal age don't
        // turn in step. At 240 degrees a second, the third piece (index 2) aged 0.5 s stands at
        // 120 + 74 = 194 degrees.
        int index = 0;
        for (const Particle& p : effect->particles()) {
            BillboardParticle b;
            b.position = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            b.size = p.size;
            b.color = p.color;
            b.look = look;
            // Confetti turns as it falls; a steady per-particle spin reads well enough.
            b.rotationDegrees = look == BillboardLook::Confetti ? p.ageSeconds * 240.0f + static_cast<float>(index * 37) : 0.0f;
            particles_.push_back(b);
            ++index;
        }
    }
}

// UI items go in first and the debug panel after them. A scene may lack either service; a missing
// UI still lets the panel through.
void SceneView::CollectOverlay(Scene& scene, int widthPixels, int heightPixels) {
    overlay_.clear();
    if (UiSystem* ui = scene.FindService<UiSystem>()) {
        uiItems_.clear();
        ui->CollectDrawList(uiItems_);
        for (const UiDrawItem& item : uiItems_) {
            OverlayItem o;
            o.minPixels = item.rect.min;
            o.maxPixels = item.rect.max;
            o.color = item.color;
            if (item.kind == UiDrawKind::Text) {
                o.kind = OverlayItem::Text;
                o.text = item.text;
                o.fontSizePixels = item.fontSizePixels;
                // Any alignment other than Left or Right falls to Center.
                o.align = item.alignment == UiTextAlignment::Left    ? OverlayAlign::Left
                          : item.alignment == UiTextAlignment::Right ? OverlayAlign::Right
                                                                     : OverlayAlign::Center;
                // A thin dark outline keeps white labels readable over a bright world.
                o.outlineColor = {0.0f, 0.0f, 0.0f, 0.45f * item.color.a};
                // The outline grows with the text but never drops below one pixel: a 10 pixel font
                // would give 0.6 and gets 1, a 50 pixel font gets 3.
                o.outlinePixels = std::max(1.0f, item.fontSizePixels * 0.06f);
            } else {
                o.kind = OverlayItem::Rect;
                o.cornerRadiusPixels = item.cornerRadiusPixels;
                o.sprite = SpriteId(item.sprite);
                o.rotationDegrees = item.rotationDegrees;
                o.outlineColor = item.accentColor;  // a sprite's second colour
                o.shape = item.spriteShape;
            }
            overlay_.push_back(o);
        }
    }
    // The developer panel: a column of named buttons at the top left.
    DebugPanel* panel = scene.FindService<DebugPanel>();
    if (panel == nullptr || !panel->isVisible()) return;
    // Names come in registration order, so index i here is the same button that DebugPanel::Step
    // tests at index i. Step takes its screen size from the input, so widthPixels and heightPixels
    // must match that size for taps to land on the drawn buttons.
    debugNames_ = panel->actionNames();
    for (std::size_t i = 0; i < debugNames_.size(); ++i) {
        const DebugPanel::Box box = panel->ButtonBox(static_cast<int>(i), widthPixels, heightPixels);
        OverlayItem button;
        button.minPixels = box.min;
        button.maxPixels = box.max;
        button.color = {0.1f, 0.1f, 0.12f, 0.85f};
        // Corner and font follow the button's height: a box 90 pixels tall gets a radius of 22.5
        // and, below, 45 pixel text.
        button.cornerRadiusPixels = (box.max.y - box.min.y) * 0.25f;
        overlay_.push_back(button);
        OverlayItem label;
        label.kind = OverlayItem::Text;
        label.minPixels = box.min;
        label.maxPixels = box.max;
        label.text = debugNames_[i];
        label.fontSizePixels = (box.max.y - box.min.y) * 0.5f;
        overlay_.push_back(label);
    }
}
