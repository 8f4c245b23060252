/*
 * Eases one opacity value towards faded or solid each frame and swaps the materials of the carried
 * items to match. ShouldFade picks the goal; LateUpdate moves the value, then finds how much of
 * the column is unchanged since it was last faded. Whatever lies above that point is restored
 * before it is faded again, which keeps the swap list and the item list in step.
 */
#include "game/player/ColumnFade.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/Render.h"
#include "engine/view/View.h"
#include "game/scrapyard/Stack.h"

bool ColumnFade::ShouldFade() const {
    const Stack* column = stack.Get();
    const GameObject* body = worker.Get();
    const Camera* camera = scene().Service<ViewSystem>().mainCamera();
    if (column == nullptr || body == nullptr || camera == nullptr || column->ItemCount() < TallItems) return false;
    glm::vec3 facing = body->transform().forward();
    glm::vec3 view = camera->transform().forward();
    // Only ground directions count. A camera looking straight down has none, and normalizing a
    // zero vector would give NaN, so that case does not fade.
    facing.y = 0.0f;
    view.y = 0.0f;
    if (glm::length(facing) < 1e-4f || glm::length(view) < 1e-4f) return false;
    return glm::dot(glm::normalize(facing), glm::normalize(view)) > AwayFacing;
}

std::shared_ptr<Material> ColumnFade::FadedCopy(const std::shared_ptr<Material>& original) {
    for (const Copy& copy : copies_) {
        if (copy.original == original) return copy.faded;
    }
    std::shared_ptr<Material> faded = std::make_shared<Material>(*original);
    faded->transparent = true;
    copies_.push_back({original, faded});
    return faded;
}

void ColumnFade::FadeItem(GameObject& item, std::size_t index) {
    found_.clear();
    item.GetComponentsInChildren<MeshRenderer>(found_, true);
    for (MeshRenderer* renderer : found_) {
        if (!renderer->material) continue;
        swaps_.push_back({renderer, index, renderer->material});
        renderer->material = FadedCopy(renderer->material);
    }
}

void ColumnFade::RestoreFrom(std::size_t index) {
    std::erase_if(swaps_, [index](Swap& swap) {
        if (swap.index < index) return false;
        if (MeshRenderer* renderer = swap.renderer.Get()) renderer->material = swap.original;
        return true;
    });
    if (faded_.size() > index) faded_.resize(index);
}

void ColumnFade::LateUpdate() {
    const float goal = ShouldFade() ? FadedAlpha : 1.0f;
    // The full range takes FadeSeconds: 0.7 * dt / 0.2 is about 0.058 at 60 frames a second, so 12
    // frames.
    const float step = (1.0f - FadedAlpha) * scene().time().deltaTime() / FadeSeconds;
    alpha_ = goal < alpha_ ? std::max(goal, alpha_ - step) : std::min(goal, alpha_ + step);

    const Stack* column = stack.Get();
    if (alpha_ >= 1.0f || column == nullptr) {
        if (!swaps_.empty() || !faded_.empty()) RestoreFrom(0);
        return;
    }
    for (Copy& copy : copies_) copy.faded->baseColor.a = copy.original->baseColor.a * alpha_;
    const std::size_t count = static_cast<std::size_t>(column->ItemCount());
    std::size_t same = 0;
    while (same < faded_.size() && same < count && faded_[same].Get() == column->ItemAt(static_cast<int>(same))) ++same;
    // Must come before the loop below: an item still wearing its see-through copy would have that
    // copy recorded as its original.
    RestoreFrom(same);
    for (std::size_t i = same; i < count; ++i) {
        GameObject* item = column->ItemAt(static_cast<int>(i));
        if (item != nullptr) FadeItem(*item, i);
        // A null item is recorded too, so that entry i stays column item i.
        faded_.emplace_back(item);
    }
}
