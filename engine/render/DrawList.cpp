// BuildDrawList: the CPU half of a frame. No GL here, so it runs (and is measured) anywhere.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Render.h"
#include "engine/render/detail/SortKey.h"
#include "engine/view/View.h"

namespace {

// Planes (xyz normal pointing inwards, w offset) of the volume a view-projection matrix maps to
// GL clip space.
struct Frustum {
    glm::vec4 planes[6];

    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
        const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
        const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
        const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes[0] = row3 + row0;
        planes[1] = row3 - row0;
        planes[2] = row3 + row1;
        planes[3] = row3 - row1;
        planes[4] = row3 + row2;
        planes[5] = row3 - row2;
    }

    // True when the box lies wholly outside one plane. Conservative: a box near a corner of the
    // volume may pass without being seen, never the other way round.
    bool Excludes(const BoundingBox& box) const {
        for (const glm::vec4& plane : planes) {
            const glm::vec3 n{plane};
            const glm::vec3 farthest{n.x >= 0.0f ? box.max.x : box.min.x, n.y >= 0.0f ? box.max.y : box.min.y,
                                     n.z >= 0.0f ? box.max.z : box.min.z};
            if (glm::dot(n, farthest) + plane.w < 0.0f) return true;
        }
        return false;
    }
};

struct ShadowFit {
    bool ok = false;
    glm::mat4 viewProjection{1.0f};
    float texelWorldUnits = 0.0f;
};

// An orthographic box along the sunlight around the ground the camera sees out to
// shadowDistance (and the near end of the view), reaching towards the sun for casters. Its
// corner is snapped to whole texels so the shadow edges do not crawl as the camera moves.
ShadowFit FitShadow(const Camera& camera, const Environment& environment) {
    ShadowFit fit;
    const float sunLength = glm::length(environment.sunDirection);
    if (!environment.shadows || sunLength < 1e-6f || environment.shadowDistance <= 0.0f ||
        environment.shadowMapSizePixels <= 0) {
        return fit;
    }
    const glm::vec3 sun = environment.sunDirection / sunLength;
    const Transform& eyeTransform = camera.transform();
    const glm::vec3 eye = eyeTransform.position();
    const glm::quat eyeRotation = eyeTransform.rotation();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfViewDegrees) * 0.5f);
    const float aspect = camera.aspect();
    const float ground = environment.groundHeight;

    glm::vec3 points[12];
    int count = 0;
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            const glm::vec3 throughUnitDepth = eyeRotation * glm::vec3(x * tanHalf * aspect, y * tanHalf, 1.0f);
            points[count++] = eye + throughUnitDepth * camera.nearClip;
            float along = environment.shadowDistance / glm::length(throughUnitDepth);
            if (throughUnitDepth.y < -1e-6f) {
                const float toGround = (ground - eye.y) / throughUnitDepth.y;
                if (toGround > 0.0f) along = std::min(along, toGround);
            }
            const glm::vec3 reach = eye + throughUnitDepth * along;
            points[count++] = reach;
            points[count++] = {reach.x, ground, reach.z};  // the ground under a ray that misses it
        }
    }

    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 lightView = glm::mat4_cast(glm::conjugate(LookRotation(sun, up)));
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{std::numeric_limits<float>::lowest()};
    for (int i = 0; i < count; ++i) {
        const glm::vec3 p{lightView * glm::vec4(points[i], 1.0f)};
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // A little room so the softened edge of a shadow at the border still has texels to read.
    constexpr float MarginWorldUnits = 1.0f;
    low -= MarginWorldUnits;
    high += MarginWorldUnits;
    // Whole world units of size, so small turns of the camera do not rescale every texel.
    const float width = std::ceil(high.x - low.x);
    const float height = std::ceil(high.y - low.y);
    const float texelX = width / static_cast<float>(environment.shadowMapSizePixels);
    const float texelY = height / static_cast<float>(environment.shadowMapSizePixels);
    const float left = std::floor(low.x / texelX) * texelX;
    const float bottom = std::floor(low.y / texelY) * texelY;
    const glm::mat4 projection = glm::orthoLH_NO(left, left + width, bottom, bottom + height,
                                                 low.z - environment.shadowCasterReach, high.z);
    fit.ok = true;
    fit.viewProjection = projection * lightView;
    fit.texelWorldUnits = std::max(texelX, texelY);
    return fit;
}

DrawInstance MakeInstance(const glm::mat4& world, const Material& material, bool receiveShadows) {
    DrawInstance instance;
    for (int row = 0; row < 3; ++row) instance.modelRows[row] = {world[0][row], world[1][row], world[2][row], world[3][row]};
    instance.color = material.baseColor;
    const glm::vec3 emission = material.emissionEnabled() ? glm::vec3(material.emissionColor) : glm::vec3(0.0f);
    float flags = 0.0f;
    if (material.unlit) flags += DrawInstance::UnlitFlag;
    if (receiveShadows) flags += DrawInstance::ReceiveShadowsFlag;
    instance.emission = {emission, flags};
    return instance;
}

}  // namespace

void DrawList::Clear() {
    hasCamera = false;
    hasShadows = false;
    instances.clear();
    opaqueBatches.clear();
    transparentBatches.clear();
    shadowBatches.clear();
    rendererCount = 0;
    visibleCount = 0;
    casterCount = 0;
    candidates_.clear();
    opaqueOrder_.clear();
    transparentOrder_.clear();
    shadowOrder_.clear();
}

void BuildDrawList(Scene& scene, DrawList& out) {
    out.Clear();
    const RenderSystem& system = scene.Service<RenderSystem>();
    const ViewSystem& view = scene.Service<ViewSystem>();
    out.environment = system.environment;
    out.viewportPixels = {view.screenWidthPixels(), view.screenHeightPixels()};
    const Camera* camera = view.mainCamera();
    if (camera == nullptr) return;

    out.hasCamera = true;
    out.viewMatrix = camera->viewMatrix();
    out.projectionMatrix = camera->projectionMatrix();
    out.viewProjectionMatrix = out.projectionMatrix * out.viewMatrix;
    out.cameraPosition = camera->transform().position();
    const glm::vec3 forward = camera->transform().forward();
    const Frustum cameraVolume(out.viewProjectionMatrix);

    const ShadowFit shadow = FitShadow(*camera, out.environment);
    out.hasShadows = shadow.ok;
    out.lightViewProjectionMatrix = shadow.viewProjection;
    out.shadowTexelWorldUnits = shadow.texelWorldUnits;
    const Frustum lightVolume(shadow.viewProjection);

    const std::vector<MeshRenderer*>& renderers = system.renderers();
    out.rendererCount = renderers.size();
    for (const MeshRenderer* renderer : renderers) {
        const Mesh* mesh = renderer->mesh.get();
        const Material* material = renderer->material.get();
        if (mesh == nullptr || material == nullptr || mesh->indexCount() == 0) continue;
        // Only what moved (or whose mesh changed shape) has its box and handedness worked out.
        const std::uint32_t poseVersion = renderer->transform().poseVersion();
        const glm::mat4& world = renderer->transform().localToWorldMatrix();
        MeshRenderer::DrawCache& cache = renderer->drawCache_;
        if (!cache.known || cache.poseVersion != poseVersion ||
            std::memcmp(&cache.localBounds, &mesh->localBounds(), sizeof(BoundingBox)) != 0) {
            cache.known = true;
            cache.poseVersion = poseVersion;
            cache.localBounds = mesh->localBounds();
            cache.worldBounds = mesh->localBounds().Transformed(world);
            cache.mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
        }
        const BoundingBox& bounds = cache.worldBounds;
        const bool visible = !cameraVolume.Excludes(bounds);
        // Transparent things (previews, highlights) cast no shadow: a solid one would look wrong.
        const bool caster = shadow.ok && renderer->castShadows && !material->transparent && !lightVolume.Excludes(bounds);
        if (!visible && !caster) continue;

        DrawList::Candidate& candidate = out.candidates_.emplace_back();
        candidate.instance = MakeInstance(world, *material, renderer->receiveShadows);
        candidate.mesh = mesh;
        candidate.mirrored = cache.mirrored;
        candidate.sortKey = (static_cast<std::uint64_t>(mesh->id()) << 33) |
                            (static_cast<std::uint64_t>(candidate.mirrored) << 32) | material->id();
        candidate.depth = glm::dot(bounds.center() - out.cameraPosition, forward);
        candidate.transparent = material->transparent;
        candidate.visible = visible;
        candidate.caster = caster;
    }

    for (std::size_t i = 0; i < out.candidates_.size(); ++i) {
        const DrawList::Candidate& c = out.candidates_[i];
        const auto index = static_cast<std::uint32_t>(i);
        if (c.visible && !c.transparent) out.opaqueOrder_.push_back({c.sortKey, index});
        // Farthest first; the same mesh at the same depth stays together so it can still batch.
        if (c.visible && c.transparent) {
            out.transparentOrder_.push_back({(static_cast<std::uint64_t>(~detail::SortableBits(c.depth)) << 32) | ((c.sortKey >> 32) & 0xffffffffu), index});
        }
        if (c.caster) out.shadowOrder_.push_back({c.sortKey, index});
    }
    out.visibleCount = out.opaqueOrder_.size() + out.transparentOrder_.size();
    out.casterCount = out.shadowOrder_.size();

    const auto emit = [&out](std::vector<DrawList::SortEntry>& order, std::vector<DrawBatch>& batches) {
        std::sort(order.begin(), order.end());
        for (const DrawList::SortEntry& entry : order) {
            const DrawList::Candidate& c = out.candidates_[entry.candidate];
            if (batches.empty() || batches.back().mesh != c.mesh || batches.back().mirrored != c.mirrored) {
                batches.push_back({c.mesh, static_cast<std::uint32_t>(out.instances.size()), 0, c.mirrored});
            }
            out.instances.push_back(c.instance);
            ++batches.back().instanceCount;
        }
    };
    emit(out.opaqueOrder_, out.opaqueBatches);
    emit(out.transparentOrder_, out.transparentBatches);
    emit(out.shadowOrder_, out.shadowBatches);
}
