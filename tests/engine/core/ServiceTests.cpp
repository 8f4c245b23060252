// Scene services: stepped in their phases around Update and LateUpdate, told when components
// stop being active or are removed.
#include <string>

#include <doctest/doctest.h>

#include "CoreTestSupport.h"

namespace {

// Checks the order in which a scene calls its services and components, by comparing text.
// Recorders and the services below append short entries to one CallList; Frame runs a frame, and
// Take hands back the entries gathered since the last Take, so each comparison covers one stretch
// of calls. A service's list pointer starts null and has to be set before a frame steps it.
// Because phases, component calls and notices land in the same list, one string shows how they
// interleave.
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
    // A component that is not a Recorder comes out as "?", so an expected string without one also
    // shows that no other component was reported.
    auto* recorder = dynamic_cast<Recorder*>(&component);
    return recorder != nullptr ? recorder->label : "?";
}

class WatchingService : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Game;
    explicit WatchingService(Scene& s) : scene(&s) {}
    Scene* scene;
    CallList* calls = nullptr;
    bool writeSteps = true;

    void Step(FramePhase phase) override {
        if (writeSteps) calls->push_back(std::string("service.") + PhaseName(phase));
    }
    void OnComponentDeactivated(Component& component) override { calls->push_back("deactivated." + LabelOf(component)); }
    void OnComponentRemoved(Component& component) override { calls->push_back("removed." + LabelOf(component)); }
};

class SecondService : public SceneService {
public:
    // The same place as WatchingService; the expected lists show the tie going to the service made
    // first.
    static constexpr int framePlace = ServicePlace::Game;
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
    CHECK(scene.FindService<SecondService>() == nullptr);
    // FindService looks without making, hence the null above; Service makes it here. The list is
    // set at once because the next Physics step writes through it.
    scene.Service<SecondService>().calls = &calls;

    Recorder& worker = Record(Make("Worker"), "worker");
    Frame();
    CHECK(Take() ==
          "worker.Awake worker.OnEnable worker.Start service.Physics second.Physics worker.Update "
          "service.Sequences service.Tweens service.Animators worker.LateUpdate service.Draw service.EndOfFrame");

    // Destroy called during Update waits for the end of the frame: the worker still gets
    // LateUpdate, and its OnDisable, the removal notice and OnDestroy follow the EndOfFrame step.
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
    // The false keeps Update and LateUpdate entries out of the list, leaving the activation and
    // removal calls.
    Recorder& pileRecorder = Record(pile, "pile", false);
    Record(part, "part", false);
    Record(spare, "spare", false);
    Frame();
    // Drops the start-up entries so that each subcase begins with an empty list.
    Take();

    SUBCASE("deactivating an object tells of its components and its active children's") {
        spare.SetActive(false);
        CHECK(Take() == "spare.OnDisable deactivated.spare");
        // The spare is already off, so its parent going off reports nothing for it. It also stays
        // off when the pile comes back, since it was switched off itself.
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
        // The recorder is already disabled, so there is no second OnDisable, yet the notice still
        // comes: it follows the object's state, not the component's.
        pile.SetActive(false);
        CHECK(Take() == "deactivated.pile part.OnDisable deactivated.part spare.OnDisable deactivated.spare");
    }
    SUBCASE("a removed object or component is removed, not deactivated") {
        scene.Destroy(*part.GetComponent<Recorder>());
        scene.Destroy(spare);
        Frame();
        CHECK(Take() == "part.OnDisable removed.part part.OnDestroy spare.OnDisable removed.spare spare.OnDestroy");
    }
}

namespace {

// Services that say where they step; made in the opposite order to their places.
template <int Place>
class PlacedService : public SceneService {
public:
    static constexpr int framePlace = Place;
    explicit PlacedService(Scene&) {}
    CallList* calls = nullptr;
    void Step(FramePhase phase) override {
        if (phase == FramePhase::Physics) calls->push_back("service" + std::to_string(Place));
    }
};

// A component class that takes an earlier place in the Update and LateUpdate steps.
class EarlyRecorder : public Recorder {
public:
    // Moves Update and LateUpdate only; Awake, OnEnable and Start keep the order of creation.
    static constexpr int updatePlace = -1;
    using Recorder::Recorder;
};

}  // namespace

TEST_CASE_FIXTURE(SceneFixture, "services step by their declared place, whatever order they were asked for in") {
    scene.Service<PlacedService<ServicePlace::Game + 2>>().calls = &calls;
    scene.Service<PlacedService<ServicePlace::Game>>().calls = &calls;
    scene.Service<PlacedService<ServicePlace::Game + 1>>().calls = &calls;
    Frame();
    CHECK(Take() == "service1000 service1001 service1002");

    // One made during play steps in its place from then on.
    Recorder& maker = Record(Make("Maker"), "maker", false);
    maker.onUpdate = [&](Recorder&) {
        // Update comes after Physics, so the new service misses this frame's Physics step and
        // service999 first appears in the next frame.
        if (scene.FindService<PlacedService<ServicePlace::Game - 1>>() == nullptr) {
            scene.Service<PlacedService<ServicePlace::Game - 1>>().calls = &calls;
        }
    };
    Frame();
    CHECK(Take() == "maker.Awake maker.OnEnable maker.Start service1000 service1001 service1002");
    Frame();
    CHECK(Take() == "service999 service1000 service1001 service1002");
}

TEST_CASE_FIXTURE(SceneFixture, "a class's update place orders its Update and LateUpdate before those made earlier") {
    Record(Make("First"), "first");
    Make("Steering").AddComponent<EarlyRecorder>(calls, "steering");
    Record(Make("Last"), "last");
    Frame();
    CHECK(Take() ==
          "first.Awake first.OnEnable steering.Awake steering.OnEnable last.Awake last.OnEnable first.Start "
          "steering.Start last.Start steering.Update first.Update last.Update steering.LateUpdate first.LateUpdate "
          "last.LateUpdate");

    // A clone keeps its class's place; made during play, it joins from the next frame.
    GameObject& copy = scene.Clone(*scene.FindObject("Steering"));
    copy.GetComponent<EarlyRecorder>()->label = "copy";
    Frame();
    Frame();
    const std::string second = Take();
    // Looks for a fragment, so the copy's own start-up calls need not be spelled out.
    CHECK(second.find("steering.Update copy.Update first.Update last.Update") != std::string::npos);
    CHECK(second.find("steering.LateUpdate copy.LateUpdate first.LateUpdate last.LateUpdate") != std::string::npos);
}
