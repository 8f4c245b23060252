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

void ColumnFade::FadeItem(GameObject& item) {
    found_.clear();
    item.GetComponentsInChildren<MeshRenderer>(found_, true);
    for (MeshRenderer* renderer : found_) {
        if (!renderer->material) continue;
        const bool swapped = std::any_of(copies_.begin(), copies_.end(), [&](const Copy& c) { return c.faded == renderer->material; });
        if (swapped) continue;
        swaps_.push_back({renderer, &item, renderer->material});
        renderer->material = FadedCopy(renderer->material);
    }
}

void ColumnFade::RestoreLeavers(bool all) {
    const Stack* column = stack.Get();
    std::erase_if(swaps_, [&](Swap& swap) {
        GameObject* item = swap.item.Get();
        const bool keep = !all && item != nullptr && column != nullptr && column->Contains(*item);
        if (keep) return false;
        if (MeshRenderer* renderer = swap.renderer.Get()) renderer->material = swap.original;
        return true;
    });
}

void ColumnFade::LateUpdate() {
    const float goal = ShouldFade() ? FadedAlpha : 1.0f;
    const float step = (1.0f - FadedAlpha) * scene().time().deltaTime() / FadeSeconds;
    alpha_ = goal < alpha_ ? std::max(goal, alpha_ - step) : std::min(goal, alpha_ + step);

    if (alpha_ >= 1.0f) {
        if (!swaps_.empty()) RestoreLeavers(true);
        return;
    }
    RestoreLeavers(false);
    for (Copy& copy : copies_) copy.faded->baseColor.a = copy.original->baseColor.a * alpha_;
    if (Stack* column = stack.Get()) {
        for (int i = 0; i < column->ItemCount(); ++i) {
            if (GameObject* item = column->ItemAt(i)) FadeItem(*item);
        }
    }
}
