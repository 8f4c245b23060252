/*
 * Builds a throwaway navigation world and measures the paths found in it. A test adds ground,
 * boxes and walkers to the one scene, then steps frames, advancing the shared clock before the
 * scene runs. The free functions work in the ground plane, with world x and z as a vec2, so
 * differences in height do not count.
 */
#pragma once
// A small scene for navigation tests: ground, boxes and walkers, run in fixed 1/60 s frames.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"

struct NavTestScene {
    // Must stay declared before scene, which is constructed from it and destroyed before it.
    Context context;
    Scene scene{context};

    NavTestScene() { context.log.SetEcho(false); }

    NavWorld& nav() { return scene.navigation(); }

    NavSurface& Ground(glm::vec3 center, glm::vec2 size, float cellSize = 0.5f) {
        GameObject& object = scene.CreateObject("Ground");
        object.transform().SetPosition(center);
        NavSurface& surface = object.AddComponent<NavSurface>();
        surface.size = size;
        surface.cellSize = cellSize;
        return surface;
    }

    NavObstacle& Box(glm::vec3 center, glm::vec3 size, float yawDegrees = 0.0f) {
        GameObject& object = scene.CreateObject("Box");
        object.transform().SetPosition(center);
        object.transform().SetEulerAngles({0.0f, yawDegrees, 0.0f});
        NavObstacle& box = object.AddComponent<NavObstacle>();
        box.size = size;
        return box;
    }

    NavAgent& Walker(glm::vec3 at) {
        GameObject& object = scene.CreateObject("Walker");
        object.transform().SetPosition(at);
        return object.AddComponent<NavAgent>();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            context.time.Advance(1.0 / 60.0);
            scene.RunFrame();
        }
    }

    // Runs frames until done() holds (checked after each frame); false if it never does.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        // done() is first asked after a frame has run. The default limit is 1200 / 60 = 20 s of
        // scene time.
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }
};

inline glm::vec2 Flat(glm::vec3 p) { return {p.x, p.z}; }

// How far point is outside a box seen from above (0 inside), the box given as NavTestScene::Box.
inline float DistanceOutside(glm::vec2 point, glm::vec2 center, glm::vec2 size, float yawDegrees) {
    const float yaw = glm::radians(yawDegrees);
    // The box's own x and z axes after the yaw, in world (x, z). At 90 degrees they are (0, -1)
    // and (1, 0), so with size (4, 1) a point 3 along world z is 1 outside.
    const glm::vec2 axisX{std::cos(yaw), -std::sin(yaw)}, axisZ{std::sin(yaw), std::cos(yaw)};
    const glm::vec2 d = point - center;
    const glm::vec2 local{glm::dot(d, axisX), glm::dot(d, axisZ)};
    return glm::length(glm::max(glm::abs(local) - size * 0.5f, glm::vec2(0.0f)));
}

// The nearest any segment of corners comes to the box (sampled every centimetre).
inline float Clearance(const std::vector<glm::vec3>& corners, glm::vec2 center, glm::vec2 size, float yawDegrees) {
    float nearest = 1e9f;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const glm::vec2 a = Flat(corners[i]), b = Flat(corners[i + 1]);
        // At least one step, so two equal corners do not divide by zero.
        const int steps = std::max(1, static_cast<int>(glm::length(b - a) * 100.0f));
        for (int s = 0; s <= steps; ++s) {
            const glm::vec2 p = glm::mix(a, b, static_cast<float>(s) / static_cast<float>(steps));
            nearest = std::min(nearest, DistanceOutside(p, center, size, yawDegrees));
        }
    }
    // Still 1e9 when there are fewer than two corners, so a caller has to check separately that a
    // path exists.
    return nearest;
}

inline float PathLength(const std::vector<glm::vec3>& corners) {
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) sum += glm::length(Flat(corners[i + 1]) - Flat(corners[i]));
    return sum;
}
