#pragma once
// Plays the real game the way a player does: the boot and game scenes of the app on a save file,
// fixed 1/60 s frames, a fixed seed, and nothing but the finger (Input's press / move / release
// on a 1080 x 1920 screen). It reads the world only to decide where to drag.
//
//   GameDriver game(dir.File("save.db"));
//   game.Launch();
//   game.WalkTo([&] { return pile.position(); }, [&] { return inReach(); }, 10.0);
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/platform/Runtime.h"
#include "game/content/Layout.h"
#include "game/content/Scenes.h"
#include "game/player/PlayerController.h"

// A folder of its own under /tmp, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char pattern[] = "/tmp/scrapworks-e2e-XXXXXX";
        const char* made = mkdtemp(pattern);
        REQUIRE(made != nullptr);
        path = made;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const char* name) const { return (path / name).string(); }
};

struct GameDriver {
    static constexpr double Dt = 1.0 / 60.0;
    static constexpr std::uint64_t Seed = 424242;
    static constexpr glm::vec2 FingerDown{540.0f, 760.0f};  // mid-screen, clear of the counters
    static constexpr float DragPixels = 230.0f;              // most of full speed

    Runtime runtime;

    explicit GameDriver(const std::string& savePath) {
        runtime.context.log.SetEcho(false);
        runtime.context.log.SetCapture(true);
        runtime.OpenSave(savePath);
        runtime.SetSeed(Seed);
        runtime.scenes.Add(BuildBootScene);
        runtime.scenes.Add(BuildGameScene);
    }

    // Boots and runs until the game scene plays (the boot hands over after two frames).
    void Launch() {
        runtime.Start(0);
        REQUIRE(RunUntil([this] { return runtime.scenes.currentIndex() == 1; }, 1.0));
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Frame(Dt);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / Dt))); }
    double Clock() const { return runtime.context.time.timeAsDouble(); }

    // Frames until done() holds (checked after each frame) or limitSeconds have passed.
    bool RunUntil(const std::function<bool()>& done, double limitSeconds) {
        const double end = Clock() + limitSeconds;
        while (Clock() < end) {
            runtime.Frame(Dt);
            if (done()) return true;
        }
        return done();
    }

    GameObject& Worker() const { return PlayerController::instance->gameObject(); }
    glm::vec3 WorkerPosition() const { return Worker().transform().position(); }

    // Holds the finger down and, every frame, points it from where it went down towards
    // target() (screen x steers world x, screen y world z) until arrived() or the limit. The
    // finger stays down: the caller lifts it.
    bool WalkTo(const std::function<glm::vec3()>& target, const std::function<bool()>& arrived, double limitSeconds) {
        if (!runtime.input.PointerHeld()) {
            // NOTE: a frame of its own, or the first move would land in the press frame and
            // become the point the drag is measured from.
            runtime.input.PressPointer(FingerDown);
            runtime.Frame(Dt);
        }
        const double end = Clock() + limitSeconds;
        while (Clock() < end) {
            glm::vec3 to = target() - WorkerPosition();
            to.y = 0.0f;
            const float length = glm::length(to);
            const glm::vec3 way = length > 1e-3f ? to / length : glm::vec3(0.0f);
            runtime.input.MovePointer(FingerDown + glm::vec2(way.x, way.z) * DragPixels);
            runtime.Frame(Dt);
            if (arrived()) return true;
        }
        return arrived();
    }

    void LiftFinger() {
        runtime.input.ReleasePointer();
        runtime.Frame(Dt);
    }

    // Into the fenced yard through its opening, from wherever the worker is.
    void WalkIntoYard() {
        const float fenceZ = layout::YardCentre.z - layout::YardSize.y * 0.5f;
        if (WorkerPosition().z > fenceZ + 0.8f) return;
        const glm::vec3 gate{layout::YardCentre.x, 0.0f, fenceZ + 1.2f};
        REQUIRE(WalkTo([gate] { return gate; },
                       [this, gate] { return glm::length(glm::vec2(WorkerPosition().x - gate.x, WorkerPosition().z - gate.z)) < 0.8f; },
                       8.0));
    }
};
