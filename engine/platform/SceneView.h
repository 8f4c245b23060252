#pragma once
// SceneView — draws a running scene: its meshes through the main camera, its particle effects,
// its UI overlay and (when shown) the debug panel. Needs a current GL context.
//
//   SceneView view;
//   if (RenderResult r = view.Initialize(); !r) log.Error(r.error);
//   ... each frame, after the scene's frame ...
//   view.Draw(scene, widthPixels, heightPixels);
#include <string>
#include <vector>

#include "engine/render/Render.h"
#include "engine/ui/Ui.h"

class ParticleEffect;

class SceneView {
public:
    RenderResult Initialize();
    void Draw(Scene& scene, int widthPixels, int heightPixels);
    const RenderStats& stats() const { return renderer_.stats(); }

    static int SpriteId(std::string_view spriteName);  // a UI sprite name to the renderer's picture

private:
    void CollectParticles(Scene& scene);
    void CollectOverlay(Scene& scene, int widthPixels, int heightPixels);

    GlRenderer renderer_;
    DrawList drawList_;
    std::vector<ParticleEffect*> effects_;
    std::vector<BillboardParticle> particles_;
    std::vector<UiDrawItem> uiItems_;
    std::vector<OverlayItem> overlay_;
    std::vector<std::string> debugNames_;
};
