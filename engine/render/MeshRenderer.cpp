#include <cassert>

#include "engine/render/Render.h"

// ---- MeshRenderer ----

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      material(other.material),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows) {}  // a clone joins the render system when it is enabled

BoundingBox MeshRenderer::bounds() const {
    const glm::mat4 world = transform().localToWorldMatrix();
    if (!mesh) return BoundingBox{glm::vec3(world[3]), glm::vec3(world[3])};
    return mesh->localBounds().Transformed(world);
}

void MeshRenderer::OnEnable() { scene().Service<RenderSystem>().Add(*this); }

void MeshRenderer::OnDisable() {
    // NOTE: FindService, not Service: while the scene is torn down a renderer must not make the
    // service again.
    if (RenderSystem* system = scene().FindService<RenderSystem>()) system->Remove(*this);
}

// ---- RenderSystem ----

RenderSystem::RenderSystem(Scene& scene) : scene_(&scene) {
    // Room for a busy scene, so renderers enabled during play do not allocate.
    renderers_.reserve(1024);
}

void RenderSystem::Add(MeshRenderer& renderer) {
    if (renderer.registryIndex_ >= 0) return;
    renderer.registryIndex_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&renderer);
}

void RenderSystem::Remove(MeshRenderer& renderer) {
    const int index = renderer.registryIndex_;
    if (index < 0) return;
    assert(renderers_[static_cast<std::size_t>(index)] == &renderer && "render list out of step");
    // Swap with the last: the draw list sorts anyway, so the order here does not matter.
    MeshRenderer* last = renderers_.back();
    renderers_[static_cast<std::size_t>(index)] = last;
    last->registryIndex_ = index;
    renderers_.pop_back();
    renderer.registryIndex_ = -1;
}

void RenderSystem::OnComponentRemoved(Component& component) {
    // OnDisable has already taken it out; this covers a renderer removed some other way.
    if (auto* renderer = dynamic_cast<MeshRenderer*>(&component)) Remove(*renderer);
}
