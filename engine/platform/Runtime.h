#pragma once
// Runtime — the one frame function that a desktop loop, the browser's main loop, the headless
// runner and tests all drive. It owns what lives across scenes: the context (time, random, log),
// the input state, the saved store and the scene manager.
//
//   Runtime runtime;
//   runtime.OpenSave(KeyValueStore::DefaultSavePath());   // or UseMemorySave() in tests
//   runtime.scenes.Add(BuildBoot);                         // index 0
//   runtime.scenes.Add(BuildGame);                         // index 1
//   runtime.audio.SetOutput(OpenAudioDevice(runtime.context.log));   // silent until given one
//   runtime.Start(0);
//   while (running) runtime.Frame(1.0 / 60);
//   if (!runtime.Shutdown()) return 1;                      // last commit of the save
//
// Frame(dt): advance the clock → deliver outside callbacks → feed the input script → input
// sampled (step 1) → the scene's frame (steps 2–11) → the frame's sound mixed → the store's
// changes committed in one transaction → debug actions that are due.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/platform/Sinks.h"
#include "engine/store/KeyValueStore.h"

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void OpenSave(const std::string& path);  // the saved store on disk (see KeyValueStore)
    void UseMemorySave();                    // a store that keeps nothing (tests)
    void SetSeed(std::uint64_t seed) { context.random.Seed(seed); }
    void SetScript(InputScript script) { script_ = std::move(script); }  // replayed by game time
    // Runs the debug action `name` once the clock has reached atSeconds and the current scene
    // has registered it (the headless runner's --action).
    void QueueAction(std::string name, double atSeconds = 0.0);
    bool actionsPending() const { return !actions_.empty(); }

    void Start(int sceneIndex);       // loads the first scene
    void Frame(double deltaSeconds);  // one whole frame
    // Ends the scene and commits what is pending. False when changes could not be saved (then
    // logged as an error: they are lost); safe to call twice (until the next Start, a second
    // call only answers again).
    bool Shutdown();

    Scene& scene() const { return *scenes.current(); }

    Context context;
    Input input;
    std::unique_ptr<KeyValueStore> store;
    AnalyticsSink analytics{"", context.log, context.time};  // file set by OpenSave
    SocialSink social{context.log};
    Audio audio{nullptr, context.log};  // no output until the app gives it one
    Haptics haptics{context.time};
    SceneManager scenes{context};

private:
    void RunDueActions();
    struct PendingAction {
        std::string name;
        double atSeconds;
    };
    std::optional<InputScript> script_;
    std::vector<PendingAction> actions_;
    bool shutDown_ = false;
    bool savedAtShutdown_ = true;
};
