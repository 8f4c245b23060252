#pragma once
// Plays the real game the way a player does: the boot and game scenes of the app on a save file,
// fixed 1/60 s frames, a fixed seed, and nothing but the finger (Input's press / move / release
// on a 1080 x 1920 screen). It reads the world only to decide where to drag.
//
//   GameDriver game(dir.File("save.db"));
//   game.Launch();
//   game.WalkTo([&] { return pile.position(); }, [&] { return inReach(); }, 10.0);
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "app/scrapworks/YardView.h"
#include "engine/core/Core.h"
#include "engine/platform/Runtime.h"
#include "engine/ui/Ui.h"
#include "game/content/Layout.h"
#include "game/content/Scenes.h"
#include "game/content/Tuning.h"
#include "game/player/InteractableDetection.h"
#include "game/player/PlayerController.h"
#include "game/scrapyard/Gear.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/Inventory.h"
#include "game/shell/PoolingSystem.h"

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
    static constexpr float DragPixels = 230.0f;             // most of full speed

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
        if (!runtime.input.pointerHeld()) {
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

// The first loop as a chore for the tests that come after it (CollectEngineParts below): break
// piles by hand and walk over what they throw out until the wallet holds enough engine parts.
// Every pile broken is picked clean, so nothing is left lying about to be picked up on the way.

using yard_view::GroundDistance;

// The standing, unbroken pile nearest to the worker, or none.
inline GameObject* NearestStandingPile(const GameDriver& game) { return yard_view::Nearest(yard_view::StandingPiles(), game.WorkerPosition()); }

// Engine parts lying about, waiting to be picked up, nearest to the worker first.
inline std::vector<GameObject*> LooseEngineParts(const GameDriver& game) {
    std::vector<GameObject*> loose = yard_view::LooseEngineParts();
    std::sort(loose.begin(), loose.end(), [&](GameObject* a, GameObject* b) {
        return GroundDistance(a->transform().position(), game.WorkerPosition()) <
               GroundDistance(b->transform().position(), game.WorkerPosition());
    });
    return loose;
}

// Walks over every loose part, one after the other; the finger stays down.
inline void PickUpLooseParts(GameDriver& game) {
    REQUIRE(game.RunUntil(
        [&] {
            const std::vector<GameObject*> loose = LooseEngineParts(game);
            if (loose.empty()) return true;
            const Ref<GameObject> next = loose.front();
            const Gear& gear = *next->GetComponent<Gear>();
            game.WalkTo([&] { return next ? next->transform().position() : game.WorkerPosition(); },
                        [&] { return !next || gear.isPickedUp; }, 3.0);
            return false;
        },
        25.0));
}

// Drags the worker to the nearest pile until one is within reach, lifts the finger, lets the
// blows break it and walks over its parts.
inline void BreakPileAndPickUp(GameDriver& game) {
    game.WalkIntoYard();
    const InteractableDetection& reach = *InteractableDetection::instance;
    const auto inReach = [&] {
        const Interactable* current = reach.currentInteractable.Get();
        return current != nullptr && !current->isDead;
    };
    if (!inReach()) {
        REQUIRE(game.RunUntil([&] { return NearestStandingPile(game) != nullptr; }, 5.0));
        const Ref<GameObject> aimed = NearestStandingPile(game);
        REQUIRE(game.WalkTo([&] { return aimed ? aimed->transform().position() : game.WorkerPosition(); }, inReach, 10.0));
    }
    game.LiftFinger();
    const Ref<Interactable> target = reach.currentInteractable;
    REQUIRE(target);
    REQUIRE(game.RunUntil([&] { return !target || target->isDead; }, target->totalHealth * tuning::WorkClipSeconds + 3.0));
    game.Frames(20);  // the parts land
    PickUpLooseParts(game);
    game.LiftFinger();
}

// Piles broken and picked clean until the wallet holds at least `parts`; the last part settles.
inline void CollectEngineParts(GameDriver& game, int parts, double limitSeconds) {
    const double end = game.Clock() + limitSeconds;
    while (Inventory::enginePartCount() < parts) {
        REQUIRE(game.Clock() < end);
        BreakPileAndPickUp(game);
    }
    game.Seconds(2.5);
}

// Out of the fenced yard through its opening, to just outside it.
inline void WalkOutOfYard(GameDriver& game) {
    const float fenceZ = layout::YardCentre.z - layout::YardSize.y * 0.5f;
    if (game.WorkerPosition().z < fenceZ - 0.8f) return;
    const glm::vec3 inside{layout::YardCentre.x, 0.0f, fenceZ + 1.2f};
    const glm::vec3 outside{layout::YardCentre.x, 0.0f, fenceZ - 2.0f};
    for (const glm::vec3 spot : {inside, outside}) {
        REQUIRE(game.WalkTo([spot] { return spot; },
                            [&game, spot] { return GroundDistance(game.WorkerPosition(), spot) < 0.6f; }, 10.0));
    }
    game.LiftFinger();
    game.Seconds(0.3);
}

// A tap where the player sees the element: press and release at the middle of its screen rect,
// each in a frame of its own.
inline void Tap(GameDriver& game, const GameObject& element) {
    if (game.runtime.input.pointerHeld()) game.LiftFinger();
    const UiRect* rect = element.GetComponent<UiRect>();
    REQUIRE(rect != nullptr);
    const glm::vec2 at = game.runtime.scene().Service<UiSystem>().ScreenRect(*rect).center();
    game.runtime.input.PressPointer(at);
    game.Frames(1);
    game.runtime.input.ReleasePointer();
    game.Frames(1);
}

// The scene's first component of type T, which the test needs to be there.
template <class T>
T& Find(GameDriver& game) {
    T* found = game.runtime.scene().FindComponent<T>();
    REQUIRE(found != nullptr);
    return *found;
}

// Walks to spot (within half a metre), lifts the finger and lets the worker settle.
inline void WalkOnto(GameDriver& game, glm::vec3 spot) {
    REQUIRE(game.WalkTo([spot] { return spot; }, [&game, spot] { return GroundDistance(game.WorkerPosition(), spot) < 0.5f; }, 12.0));
    game.LiftFinger();
    game.Seconds(0.3);
}
