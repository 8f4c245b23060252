#include <algorithm>
#include <atomic>

#include "engine/render/Render.h"

namespace {

std::uint32_t NextMaterialId() {
    static std::atomic<std::uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Room for one keyword from the start: a lamp that lights up in play ("_EMISSION") must not
// allocate in that frame.
Material::Material() : id_(NextMaterialId()) { keywords_.reserve(1); }

Material::Material(glm::vec4 color) : baseColor(color), id_(NextMaterialId()) { keywords_.reserve(1); }

Material::Material(const Material& other)
    : baseColor(other.baseColor),
      emissionColor(other.emissionColor),
      unlit(other.unlit),
      transparent(other.transparent),
      keywords_(other.keywords_),
      emission_(other.emission_),
      id_(NextMaterialId()) {}

Material& Material::operator=(const Material& other) {
    baseColor = other.baseColor;
    emissionColor = other.emissionColor;
    unlit = other.unlit;
    transparent = other.transparent;
    keywords_ = other.keywords_;
    emission_ = other.emission_;
    return *this;
}

std::shared_ptr<Material> Material::Create(glm::vec4 color) { return std::make_shared<Material>(color); }

void Material::EnableKeyword(std::string_view keyword) {
    if (keyword == EmissionKeyword) emission_ = true;
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    if (keyword == EmissionKeyword) emission_ = false;
    // erase keeps the list's storage and short keywords live inside their strings, so a
    // keyword flicked on and off every frame allocates only the first time.
    keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}
