// Scene services: stepped in their phases around Update and LateUpdate, told when components
// stop being active or are removed.
#include <string>

#include <doctest/doctest.h>

#include "CoreTestSupport.h"

namespace {

// Checks the order in which a scene calls its services and components, by having both write words
// into one shared call list and comparing the whole list as a string. WatchingService turns each
// callback into such a word, and WatchedScene hands it the fixture's list right after making it,
// which has to happen before a frame runs since the pointer starts null. A test then acts, runs a
// frame where the effect is put off, and reads the list with Take, which also empties it, so a
// later check sees new calls alone.
const char* PhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Physics: return "Physics";
        case FramePhase::Sequences: return "Sequences";
        case FramePhase::Tweens: return "Tweens";
        case FramePhase::Animators: return "Animators";
        case FramePhase::Draw: return "Draw";
        case FramePhase::EndOfFrame: return "EndOfFrame";
    }
    return "?";
}

std::string LabelOf(Component& component) {
    auto* recorder = dynamic_cast<Recorder*>(&component);
    return recorder != nullptr ? recorder->label : "?";
}

class WatchingService : public SceneService {
public:
    explicit WatchingService(Scene& s) : scene(&s) {}
    Scene* scene;
    CallList* calls = nullptr;
    // Turned off where a test is about components: six steps a frame would drown the two other
    // callbacks, which are still written.
    bool writeSteps = true;

    void Step(FramePhase phase) override {
        if (writeSteps) calls->push_back(std::string("service.") + PhaseName(phase));
    }
    void OnComponentDeactivated(Component& component) override { calls->push_back("deactivated." + LabelOf(component)); }
    void OnComponentRemoved(Component& component) override { calls->push_back("removed." + LabelOf(component)); }
};

class SecondService : public SceneService {
public:
    explicit SecondService(Scene&) {}
    CallList* calls = nullptr;
    void Step(FramePhase phase) override {
        if (phase == FramePhase::Physics) calls->push_back("second.Physics");
    }
};

struct WatchedScene : SceneFixture {
    WatchingService& service = scene.Service<WatchingService>();
    WatchedScene() { service.calls = &calls; }
};

}  // namespace

TEST_CASE_FIXTURE(WatchedScene, "services are made once and stepped in their phases around Update and LateUpdate") {
    CHECK(scene.FindService<WatchingService>() == &service);
    CHECK(&scene.Service<WatchingService>() == &service);
    CHECK(service.scene == &scene);
    // Looking a service up must not make it: this one stays null until Service is called on the
    // next line.
    CHECK(scene.FindService<SecondService>() == nullptr);
    scene.Service<SecondService>().calls = &calls;

    Recorder& worker = Record(Make("Worker"), "worker");
    Frame();
    CHECK(Take() ==
          "worker.Awake worker.OnEnable worker.Start service.Physics second.Physics worker.Update "
          "service.Sequences service.Tweens service.Animators worker.LateUpdate service.Draw service.EndOfFrame");

    // Destroy during Update is put off: the same frame still runs worker.LateUpdate, and the
    // teardown follows EndOfFrame. removed.worker comes before OnDestroy, while LabelOf can still
    // read the label.
    worker.onUpdate = [&](Recorder& self) { scene.Destroy(self.gameObject()); };
    Frame();
    CHECK(Take() ==
          "service.Physics second.Physics worker.Update service.Sequences service.Tweens service.Animators "
          "worker.LateUpdate service.Draw service.EndOfFrame worker.OnDisable removed.worker worker.OnDestroy");
}

TEST_CASE_FIXTURE(WatchedScene, "services hear of deactivated objects and removed components") {
    service.writeSteps = false;
    GameObject& pile = Make("Pile");
    GameObject& part = Make("Part", &pile);
    GameObject& spare = Make("Spare", &pile);
    Recorder& pileRecorder = Record(pile, "pile", false);
    Record(part, "part", false);
    Record(spare, "spare", false);
    Frame();
    Take();

    SUBCASE("deactivating an object tells of its components and its active children's") {
        spare.SetActive(false);
        CHECK(Take() == "spare.OnDisable deactivated.spare");
        // spare is already inactive, so it is not reported twice, and it stays off when pile comes
        // back.
        pile.SetActive(false);
        CHECK(Take() == "pile.OnDisable deactivated.pile part.OnDisable deactivated.part");
        pile.SetActive(true);
        CHECK(Take() == "pile.OnEnable part.OnEnable");
    }
    SUBCASE("disabling a component alone is no deactivation") {
        pileRecorder.SetEnabled(false);
        CHECK(Take() == "pile.OnDisable");
        pileRecorder.SetEnabled(true);
        CHECK(Take() == "pile.OnEnable");
    }
    SUBCASE("a disabled component's object still counts as deactivated") {
        pileRecorder.SetEnabled(false);
        Take();
        pile.SetActive(false);
        // pile's recorder was disabled before, so OnDisable is not repeated, yet the service still
        // hears of it.
        CHECK(Take() == "deactivated.pile part.OnDisable deactivated.part spare.OnDisable deactivated.spare");
    }
    SUBCASE("a removed object or component is removed, not deactivated") {
        // Both requests wait for the frame, then are carried out in the order they were made.
        scene.Destroy(*part.GetComponent<Recorder>());
        scene.Destroy(spare);
        Frame();
        CHECK(Take() == "part.OnDisable removed.part part.OnDestroy spare.OnDisable removed.spare spare.OnDestroy");
    }
}
