/*
 * Drives a whole Runtime frame by frame, without a window loop, and checks the order of work
 * within a frame, script replay, debug actions and saving at exit. Scenes are given as functions
 * that fill them, and Start runs the one at the index it is passed. What happened is read back
 * from variables the scenes capture by reference, from the store, or from the log, which is set to
 * capture its lines. Those variables are declared before the Runtime, so they outlive the
 * components and actions that use them.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "engine/platform/DebugPanel.h"
#include "engine/platform/Runtime.h"

namespace {

// Writes what it saw each frame: the pointer state and the saved counter.
class FrameProbe : public Component {
public:
    // Set by whoever adds the probe, before the first press arrives, because Update uses it
    // unchecked.
    std::vector<std::string>* seen = nullptr;
    void Update() override {
        const Input& input = scene().input();
        if (input.pointerPressed()) seen->push_back("pressed@" + std::to_string(scene().time().frameCount()));
        scene().store().SetInt("frames", scene().store().GetInt("frames") + 1);
    }
};

}  // namespace

TEST_CASE("runtime: one frame samples input first and commits the store at its end") {
    std::vector<std::string> seen;
    Runtime runtime;
    runtime.UseMemorySave();
    runtime.scenes.Add([&](Scene& scene) { scene.CreateObject("Probe").AddComponent<FrameProbe>().seen = &seen; });
    runtime.Start(0);

    runtime.input.PressPointer({10, 20});  // queued between frames...
    runtime.Frame(1.0 / 60);               // ...seen by this frame's Update
    runtime.Frame(1.0 / 60);
    // A single entry also shows that the press lasts one frame: the second Update does not see it
    // again.
    CHECK(seen == std::vector<std::string>{"pressed@1"});
    CHECK(runtime.store->GetInt("frames") == 2);
    CHECK_FALSE(runtime.store->hasPendingChanges());
}

TEST_CASE("runtime: an input script is replayed by game time") {
    std::vector<std::string> seen;
    Runtime runtime;
    runtime.UseMemorySave();
    InputScriptResult script = InputScript::Parse("0.5 down 1 1\n0.6 up\n");
    REQUIRE(script.ok());
    runtime.SetScript(std::move(script.script));
    runtime.scenes.Add([&](Scene& scene) { scene.CreateObject("Probe").AddComponent<FrameProbe>().seen = &seen; });
    runtime.Start(0);
    // Thirty frames of 1/60 s make 0.5 s, so the press falls in frame 30. The release at 0.6 adds
    // no entry, since the probe records presses only.
    for (int i = 0; i < 60; ++i) runtime.Frame(1.0 / 60);
    CHECK(seen == std::vector<std::string>{"pressed@30"});
}

TEST_CASE("runtime: queued debug actions run once the scene offers them") {
    int given = 0;
    Runtime runtime;
    runtime.UseMemorySave();
    runtime.context.log.SetEcho(false);
    runtime.context.log.SetCapture(true);
    runtime.scenes.Add([](Scene&) {});  // a boot scene without the action
    runtime.scenes.Add([&](Scene& scene) { scene.Service<DebugPanel>().Register("Give", [&] { ++given; }); });
    // Both actions are queued before any scene exists. Give has to wait for its scene and for its
    // delay, while Missing is never registered by either scene.
    runtime.QueueAction("Give", 0.1);
    runtime.QueueAction("Missing");
    runtime.Start(0);
    runtime.Frame(1.0 / 60);
    CHECK(given == 0);  // not in this scene
    runtime.scenes.LoadScene(1);
    runtime.Frame(1.0 / 60);  // the load happens at the end of this frame
    // After these, five frames have run since Start and three since the load, 0.05 s. Three more
    // make it six since the load, 0.1 s, and the action must then have run exactly once.
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0 / 60);
    CHECK(given == 0);  // too early: 0.1 s
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0 / 60);
    CHECK(given == 1);
    runtime.Shutdown();
    // An action still waiting is reported at shutdown, so the log is read only after that call.
    CHECK(runtime.context.log.Contains("Debug action Missing never became available"));
}

TEST_CASE("debug panel: registry, invoke by name, F1 toggles") {
    Runtime runtime;
    runtime.UseMemorySave();
    runtime.context.log.SetEcho(false);
    runtime.context.log.SetCapture(true);
    std::vector<std::string> calls;
    runtime.scenes.Add([&](Scene& scene) {
        DebugPanel& panel = scene.Service<DebugPanel>();
        panel.Register("A", [&] { calls.push_back("A"); });
        panel.Register("B", [&] { calls.push_back("B"); });
        panel.Register("A", [&] { calls.push_back("A2"); });  // replaces, keeps its place
    });
    runtime.Start(0);
    // The same panel the scene function filled, as Service gives the scene's own instance.
    DebugPanel& panel = runtime.scene().Service<DebugPanel>();
    CHECK(panel.actionNames() == std::vector<std::string>{"A", "B"});
    CHECK(panel.Invoke("A"));
    CHECK_FALSE(panel.Invoke("C"));
    CHECK(calls == std::vector<std::string>{"A2"});
    CHECK(runtime.context.log.Contains("No debug action named C"));

    CHECK_FALSE(panel.isVisible());
    // The key is pressed once and not released, so the second frame below runs with no new press.
    runtime.input.PressKey(Key::F1);
    runtime.Frame(1.0 / 60);
    CHECK(panel.isVisible());
    runtime.Frame(1.0 / 60);
    CHECK(panel.isVisible());  // a key press toggles once, not every frame
}

namespace {

// A disk that refuses every write.
class RefusingBackend final : public KeyValueBackend {
public:
    std::vector<KeyValueEntry> LoadAll() override { return {}; }
    // Fills in error as well as returning false, so the caller has a reason to report.
    bool Write(std::span<const KeyValueChange>, std::string& error) override {
        error = "the disk says no";
        return false;
    }
};

}  // namespace

TEST_CASE("shutdown: answers whether the last changes were saved, and says so once when not") {
    for (const bool refuse : {false, true}) {
        CAPTURE(refuse);
        Runtime runtime;
        runtime.context.log.SetEcho(false);
        runtime.context.log.SetCapture(true);
        if (refuse) {
            runtime.store = KeyValueStore::Open(std::make_unique<RefusingBackend>(), runtime.context.log);
            // The context holds its own plain pointer to the store, so replacing runtime.store
            // means setting this too, or it would still point at the old one.
            runtime.context.store = runtime.store.get();
        } else {
            runtime.UseMemorySave();
        }
        // The value is set while the scene is built and no Frame follows, which leaves it for
        // Shutdown to save.
        runtime.scenes.Add([](Scene& scene) { scene.store().SetInt("progress", 1); });
        runtime.Start(0);
        const std::string lost = "Runtime: could not save at exit; the changes since the last successful save are lost";
        CHECK(runtime.Shutdown() == !refuse);
        CHECK(runtime.Shutdown() == !refuse);  // asked again: the same answer, nothing more said
        // Counted after both calls, so a second message from the repeated Shutdown would make this
        // 2.
        CHECK(runtime.context.log.Count(lost) == (refuse ? 1 : 0));
    }
}
