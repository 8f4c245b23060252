#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/view/View.h"

namespace {

// A point in the camera's own plane has no screen position; keep the divide finite.
constexpr float MinDepth = 1e-6f;
// Rays closer to level than this never reach the ground in any useful distance.
constexpr float MinRayRise = 1e-6f;

}  // namespace

void Camera::Awake() { scene().Service<ViewSystem>().Register(*this); }

glm::vec2 Camera::viewportPixels() const { return scene().Service<ViewSystem>().screenSizePixels(); }

float Camera::aspect() const {
    const glm::vec2 size = viewportPixels();
    return size.x / size.y;
}

float Camera::tanHalfFieldOfView() const {
    assert(fieldOfViewDegrees > 0.0f && fieldOfViewDegrees < 180.0f && "a perspective lens");
    return std::tan(glm::radians(fieldOfViewDegrees) * 0.5f);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
    assert(nearClip > 0.0f && farClip > nearClip && "clip planes ahead of the camera, far beyond near");
    // View space already has +z ahead, so the left-handed projection keeps x and y and puts
    // the depth in w; no axis is flipped and front faces keep their winding.
    return glm::perspectiveLH_NO(glm::radians(fieldOfViewDegrees), aspect(), nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 worldPoint) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::conjugate(t.rotation()) * (worldPoint - t.position());
    const float tanHalf = tanHalfFieldOfView();
    float depth = local.z;
    if (std::abs(depth) < MinDepth) depth = std::signbit(depth) ? -MinDepth : MinDepth;
    // The same divide as the projection matrix: behind the camera it mirrors through the centre.
    const glm::vec2 ndc{local.x / (depth * tanHalf * aspect()), local.y / (depth * tanHalf)};
    const glm::vec2 pixels = (ndc * 0.5f + 0.5f) * viewportPixels();
    return {pixels, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screenPoint) const {
    const Transform& t = transform();
    const glm::vec2 ndc = glm::vec2(screenPoint) / viewportPixels() * 2.0f - 1.0f;
    const float tanHalf = tanHalfFieldOfView();
    const glm::vec3 local{ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f};
    return t.position() + t.rotation() * (local * screenPoint.z);
}

CameraRay Camera::ScreenToWorldRay(glm::vec2 pixels) const {
    const Transform& t = transform();
    const glm::vec2 ndc = pixels / viewportPixels() * 2.0f - 1.0f;
    const float tanHalf = tanHalfFieldOfView();
    const glm::vec3 throughUnitDepth = t.rotation() * glm::vec3(ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f);
    return {t.position() + throughUnitDepth * nearClip, glm::normalize(throughUnitDepth)};
}

std::optional<glm::vec3> Camera::ScreenPointToGround(glm::vec2 pixels, float groundY) const {
    // From the camera itself, not the near plane: ground closer than nearClip still counts.
    const glm::vec3 eye = transform().position();
    const glm::vec3 direction = ScreenToWorldRay(pixels).direction;
    if (std::abs(direction.y) < MinRayRise) return std::nullopt;
    const float along = (groundY - eye.y) / direction.y;
    if (along < 0.0f) return std::nullopt;
    return eye + direction * along;
}
