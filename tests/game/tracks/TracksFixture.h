#pragma once
// Small worlds for the track tests: the real runtime at fixed 1/60 s frames with a fixed seed,
// its save a SQLite file in a fresh temporary folder, so Relaunch can open the same file in a
// second Runtime as the next launch of the game would. Builders for car templates (wheels,
// chassis, smoke and exhaust anchors) and for paths with carts.
//
//   TEST_CASE_FIXTURE(TracksFixture, "...") {
//       Launch([&](Scene& s) { CarData& car = MakeCarTemplate(s, "Rusty"); ... });
//       RunSeconds(1.0);
//       Relaunch();        // same builder, same save file, a new Runtime
//   }
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/platform/Runtime.h"
#include "engine/view/View.h"
#include "game/garage/CarData.h"
#include "tests/game/GameFixture.h"

struct TracksFixture : GameFixture {
    static constexpr double FrameSeconds = Dt;

    std::function<void(Scene&)> build;

    TracksFixture() : GameFixture("scrapworks-tracks") { UseFileSave("save"); }

    // A new Runtime on the save file, running builder's scene; every component has woken.
    void Launch(std::function<void(Scene&)> builder) {
        build = std::move(builder);
        Open();
    }
    // The game closes (its last changes committed) and launches again on the same file.
    void Relaunch() { Open(); }

    Scene& scene() { return runtime->scene(); }

    void RunFrames(int count = 1) { Frames(count); }
    // Whole frames covering seconds (rounded to the nearest frame).
    void RunSeconds(double seconds) { Seconds(seconds); }

    // ---- builders ----

    // A car template: body "Chassis", four wheels under the car's root at (+-0.8, 0.4, +-1.2),
    // smoke anchors behind the rear wheels and `exhausts` exhaust anchors at the back.
    static CarData& MakeCarTemplate(Scene& s, const std::string& name, int moneyCount = 1, int exhausts = 1) {
        GameObject& root = s.CreateTemplate(name);
        CarData& car = root.AddComponent<CarData>();
        car._name = name + " display";
        car.icon = name + ".png";
        car.iconColor = {0.9f, 0.3f, 0.2f, 1.0f};  // unlike a blank card's picture
        car.iconShape = {0.5f, 0.15f, 1.0f, 1.0f};
        car.moneyCount = moneyCount;
        car.chassis = &s.CreateObject("Chassis", &root);
        car.wheel_FL = &Child(s, root, "WheelFL", {-0.8f, 0.4f, 1.2f});
        car.wheel_FR = &Child(s, root, "WheelFR", {0.8f, 0.4f, 1.2f});
        car.wheel_RL = &Child(s, root, "WheelRL", {-0.8f, 0.4f, -1.2f});
        car.wheel_RR = &Child(s, root, "WheelRR", {0.8f, 0.4f, -1.2f});
        car.RL_SmokePos = &Child(s, root, "SmokeRL", {-0.8f, 0.1f, -1.6f});
        car.RR_SmokePos = &Child(s, root, "SmokeRR", {0.8f, 0.1f, -1.6f});
        for (int i = 0; i < exhausts; ++i) {
            car.exhaustPoints.push_back(&Child(s, root, "Exhaust" + std::to_string(i),
                                               {-0.3f + 0.6f * static_cast<float>(i), 0.3f, -2.0f}));
        }
        return car;
    }

    static GameObject& Child(Scene& s, GameObject& parent, const std::string& name, glm::vec3 localPosition) {
        GameObject& child = s.CreateObject(name, &parent);
        child.transform().SetLocalPosition(localPosition);
        return child;
    }

    // An open straight path from `from` to `to` (two waypoints, world = local at the origin).
    static Path& MakeStraightPath(Scene& s, const std::string& name, glm::vec3 from, glm::vec3 to) {
        Path& path = s.CreateObject(name).AddComponent<Path>();
        path.SetWaypoints({from, to});
        return path;
    }
    // A looped ring of four corners around the origin.
    static Path& MakeRing(Scene& s, const std::string& name, float half) {
        Path& path = s.CreateObject(name).AddComponent<Path>();
        path.SetWaypoints({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}});
        path.SetLooped(true);
        return path;
    }
    static DollyCart& MakeCart(Scene& s, const std::string& name, Path& path) {
        DollyCart& cart = s.CreateObject(name).AddComponent<DollyCart>();
        cart.path = &path;
        return cart;
    }

private:
    void Open() {
        GameFixture::Open(20240611, [this](Scene& s) { build(s); });
    }
};

// Yaw of a direction about world up, degrees in (-180, 180]; +z is 0, +x is 90.
inline float YawOf(glm::vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }
inline bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}
