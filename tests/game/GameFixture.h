#pragma once
// What the game fixtures share: the real Runtime at fixed 1/60 s frames with a fixed seed, its log
// captured for the test to read (and kept off the terminal), and its save: in memory, or a SQLite
// file in a temporary folder of its own, so that a relaunch opens the same file in a fresh
// Runtime as the next launch of the game would.
//
//   struct YardFixture : GameFixture {
//       YardFixture() : GameFixture("scrapworks-yard") {}
//       void Launch() { Open(61, [this](Scene& s) { Build(s); }); }   // launch and relaunch
//   };
//
// A fixture that keeps one Runtime for the whole test (by value, never relaunched) prepares it
// with GameFixture::Prepare.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "SaveFolder.h"
#include "engine/platform/Runtime.h"
#include "engine/store/KeyValueStore.h"

struct GameFixture {
    static constexpr double Dt = 1.0 / 60.0;

    std::unique_ptr<Runtime> runtime;
    std::optional<SaveFolder> saveFolder;  // removed after the destructor has ended the game
    std::string savePath;                  // empty: a memory save

    // folderPrefix names the temporary folders of UseFileSave.
    explicit GameFixture(std::string folderPrefix) : folderPrefix_(std::move(folderPrefix)) {}
    ~GameFixture() { runtime.reset(); }  // the game ends (and commits) before its folder goes
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    // The log captured and quiet, the seed fixed: how every game test starts a Runtime.
    static void Prepare(Runtime& game, std::uint64_t seed) {
        game.context.log.SetEcho(false);
        game.context.log.SetCapture(true);
        game.SetSeed(seed);
    }

    // A SQLite save in a fresh temporary folder, for the launches from here on.
    void UseFileSave(const std::string& testName) {
        saveFolder.emplace(folderPrefix_ + "-" + testName);
        savePath = saveFolder->savePath();
    }

    // Ends the running game, if any (committing its save), and starts a fresh Runtime on the save,
    // running build's scene; every component has woken. withAnalytics: a file save records the
    // analytics file beside it.
    void Open(std::uint64_t seed, std::function<void(Scene&)> build, bool withAnalytics = false) {
        runtime.reset();  // the previous game ends (and commits) before the next one opens the file
        runtime = std::make_unique<Runtime>();
        Prepare(*runtime, seed);
        if (savePath.empty()) {
            runtime->UseMemorySave();
        } else {
            runtime->OpenSave(savePath);
            if (withAnalytics) runtime->analytics.Initialize();
        }
        const int index = runtime->scenes.Add(std::move(build));
        runtime->Start(index);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime->Frame(Dt);
    }
    // Whole frames covering seconds (rounded to the nearest frame).
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / Dt))); }

    KeyValueStore& store() { return *runtime->store; }
    Log& log() { return runtime->context.log; }

private:
    std::string folderPrefix_;
};
