// SceneManager: scenes by index, replaced at the end of the frame that asks.
#include <doctest/doctest.h>

#include "CoreTestSupport.h"

namespace {

// Two scenes, boot (0) and game (1), each with one recording object.
struct TwoScenes {
    Context context;
    CallList calls;
    // Declared after the context and the call list, so it is destroyed before them and a scene
    // still loaded at the end of a test can write its last calls.
    SceneManager scenes{context};
    Ref<GameObject> bootObject;
    int loads = 0;

    TwoScenes() {
        context.log.SetEcho(false);
        context.log.SetCapture(true);
        // The builder runs on each load of its index, not when it is added, so bootObject is set
        // anew every time scene 0 is built.
        scenes.Add([this](Scene& s) {
            GameObject& boot = s.CreateObject("Boot");
            bootObject = &boot;
            boot.AddComponent<Recorder>(calls, "boot");
        });
        scenes.Add([this](Scene& s) { s.CreateObject("Game").AddComponent<Recorder>(calls, "game"); });
        // Runs once the new scene is current and built but before its objects wake, so "loaded"
        // comes ahead of Awake in the expected texts.
        scenes.SetOnLoaded([this](Scene& s) {
            CHECK(&s == scenes.current());
            calls.push_back("loaded");
            ++loads;
        });
    }
    void Frame() {
        context.time.Advance(1.0 / 60);
        scenes.RunFrame();
    }
    std::string Take() {
        std::string text = Join(calls);
        calls.clear();
        return text;
    }
};

}  // namespace

TEST_CASE_FIXTURE(TwoScenes, "LoadNow builds and wakes a scene; LoadScene replaces it at the end of the frame") {
    CHECK(scenes.sceneCount() == 2);
    // Adding scenes builds none of them; -1 stands for no current scene.
    CHECK(scenes.current() == nullptr);
    CHECK(scenes.currentIndex() == -1);

    scenes.LoadNow(0);
    CHECK(scenes.currentIndex() == 0);
    REQUIRE(scenes.current() != nullptr);
    CHECK(&scenes.current()->sceneManager() == &scenes);
    CHECK(Take() == "loaded boot.Awake boot.OnEnable");
    Frame();
    CHECK(Take() == "boot.Start boot.Update boot.LateUpdate");

    // The request comes in the middle of Update, yet the old scene still gets its LateUpdate
    // before it is torn down. The new scene wakes in that same frame, but its Start waits for the
    // next one.
    bootObject->GetComponent<Recorder>()->onUpdate = [](Recorder& self) { self.scene().sceneManager().LoadScene(1); };
    Frame();
    CHECK(Take() ==
          "boot.Update boot.LateUpdate boot.OnDisable boot.OnDestroy loaded game.Awake game.OnEnable");
    CHECK(scenes.currentIndex() == 1);
    // The handle reads as empty once its object is destroyed with the scene.
    CHECK_FALSE(bootObject);
    REQUIRE(scenes.current() != nullptr);
    CHECK(scenes.current()->FindObject("Game") != nullptr);
    Frame();
    CHECK(Take() == "game.Start game.Update game.LateUpdate");

    SUBCASE("loading the current scene again starts it afresh") {
        scenes.LoadScene(1);
        Frame();
        CHECK(Take() ==
              "game.Update game.LateUpdate game.OnDisable game.OnDestroy loaded game.Awake game.OnEnable");
        // Three loads: boot, then game, then game again.
        CHECK(loads == 3);
    }
    SUBCASE("Unload ends the scene") {
        scenes.Unload();
        CHECK(Take() == "game.OnDisable game.OnDestroy");
        CHECK(scenes.current() == nullptr);
        CHECK(scenes.currentIndex() == -1);
        // A frame with no scene loaded is allowed and writes no calls.
        Frame();
        CHECK(Take() == "");
    }
}

TEST_CASE_FIXTURE(TwoScenes, "an unknown scene index logs an error and changes nothing") {
    scenes.LoadNow(0);
    Frame();
    Take();
    const Scene* before = scenes.current();

    for (bool atOnce : {false, true}) {
        // Indexes 0 and 1 exist, so 2 is the first one past the end.
        for (int index : {2, -1, 99}) {
            CAPTURE(atOnce);
            CAPTURE(index);
            // Cleared each round, so the single line counted below belongs to this request.
            context.log.Clear();
            if (atOnce) scenes.LoadNow(index);
            else scenes.LoadScene(index);
            CHECK(context.log.Count("No scene with index " + std::to_string(index)) == 1);
            REQUIRE(context.log.lines().size() == 1);
            CHECK(context.log.lines()[0].level == Log::Level::Error);
            // LoadScene acts at the end of a frame, so a wrongly accepted index would only show
            // after one has run.
            Frame();
            CHECK(scenes.current() == before);
            CHECK(scenes.currentIndex() == 0);
            CHECK(Take() == "boot.Update boot.LateUpdate");
        }
    }

    SUBCASE("a bad request does not cancel a good one made before it") {
        scenes.LoadScene(1);
        // Index 5 is turned down when it is asked for, so the pending request for 1 stays in place
        // and is carried out at the end of the frame.
        scenes.LoadScene(5);
        Frame();
        CHECK(scenes.currentIndex() == 1);
    }
}
