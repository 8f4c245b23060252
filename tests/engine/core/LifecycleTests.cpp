// The order of component calls: at scene load, in a frame, and for what is enabled, activated,
// added or cloned while the scene runs.
#include <doctest/doctest.h>

#include "CoreTestSupport.h"

// Awake and OnEnable run as a pair for one component before the next component wakes, while Start
// waits until the whole scene is awake. Within each step the order follows the making of the
// objects, then the adding of components.
TEST_CASE("scene load wakes every component before any starts; Start, Update, LateUpdate follow") {
    SceneFixture f;
    GameObject& worker = f.Make("Worker");
    GameObject& arm = f.Make("Arm", &worker);
    GameObject& yard = f.Make("Yard");
    f.Record(worker, "walker");
    f.Record(worker, "carrier");
    f.Record(arm, "arm");
    f.Record(yard, "yard");
    // Four components with two calls each make eight entries, the number that the second subcase
    // strips off.
    const char* wake =
        "walker.Awake walker.OnEnable carrier.Awake carrier.OnEnable arm.Awake arm.OnEnable yard.Awake yard.OnEnable";
    const char* frame =
        "walker.Update carrier.Update arm.Update yard.Update "
        "walker.LateUpdate carrier.LateUpdate arm.LateUpdate yard.LateUpdate";

    SUBCASE("with Begin") {
        // Begin only wakes the scene. The starts stay pending until the first frame, so both
        // subcases reach the shared check below with the same calls left.
        f.scene.Begin();
        CHECK(f.scene.isRunning());
        CHECK(f.Take() == wake);
        f.Frame();
    }
    SUBCASE("the first frame begins the scene itself") {
        CHECK_FALSE(f.scene.isRunning());
        f.Frame();
        // The first frame holds the eight wake calls plus the starts and updates. Dropping the
        // eight leaves what a frame after Begin would give.
        CHECK(f.calls.size() > 8);
        f.calls.erase(f.calls.begin(), f.calls.begin() + 8);
    }
    CHECK(f.Take() == std::string("walker.Start carrier.Start arm.Start yard.Start ") + frame);
    // Start came once, in the first frame; the two further frames repeat only Update and
    // LateUpdate.
    f.Frames(2);
    CHECK(f.Take() == std::string(frame) + " " + frame);
}

// Awake depends on the object being active, OnEnable and Start also on the component being
// enabled. The test covers a component disabled beforehand, one that disables itself in Awake, and
// an inactive object with a child.
TEST_CASE("disabled components wake but neither enable nor start; inactive objects do not wake") {
    SceneFixture f;
    GameObject& worker = f.Make("Worker");
    Recorder& off = f.Record(worker, "off");
    off.SetEnabled(false);
    Recorder& shy = f.Record(worker, "shy");
    // The enabled flag is looked at after Awake has returned, so a component that clears it there
    // gets neither OnEnable nor Start.
    shy.onAwake = [](Recorder& self) { self.SetEnabled(false); };
    GameObject& shed = f.Make("Shed");
    shed.SetActive(false);
    f.Record(shed, "shed");
    GameObject& tool = f.Make("Tool", &shed);
    f.Record(tool, "tool");

    f.Frames(2);
    CHECK(f.Take() == "off.Awake shy.Awake");
    CHECK_FALSE(off.isActiveAndEnabled());

    // Enabling between frames calls OnEnable at once and does not repeat Awake; the Start still
    // owed comes with the next frame, ahead of the Update.
    off.SetEnabled(true);
    CHECK(f.Take() == "off.OnEnable");
    CHECK(off.isActiveAndEnabled());
    f.Frame();
    CHECK(f.Take() == "off.Start off.Update off.LateUpdate");

    // Activating the shed wakes it and then its child, both before SetActive returns. Their starts
    // wait for the frame.
    shed.SetActive(true);
    CHECK(f.Take() == "shed.Awake shed.OnEnable tool.Awake tool.OnEnable");
    f.Frame();
    CHECK(f.Take() ==
          "shed.Start tool.Start off.Update shed.Update tool.Update off.LateUpdate shed.LateUpdate tool.LateUpdate");

    // Off and on again: OnDisable / OnEnable at once, never a second Awake or Start.
    shed.SetActive(false);
    off.SetEnabled(false);
    CHECK(f.Take() == "shed.OnDisable tool.OnDisable off.OnDisable");
    f.Frame();
    CHECK(f.Take() == "");
    shed.SetActive(true);
    off.SetEnabled(true);
    CHECK(f.Take() == "shed.OnEnable tool.OnEnable off.OnEnable");
    f.Frame();
    // The shed was switched on before the component "off" this time, yet "off" updates first: the
    // order follows creation, not the moment of enabling.
    CHECK(f.Take() == "off.Update shed.Update tool.Update off.LateUpdate shed.LateUpdate tool.LateUpdate");
}

// The boss was made first, so its Update runs while those of the pile and part are still to come
// in the same frame. What it switches off must drop out of the rest of that Update pass and of
// LateUpdate.
TEST_CASE("a component switched off during another's Update hears OnDisable at once and stops") {
    SceneFixture f;
    GameObject& worker = f.Make("Worker");
    GameObject& pile = f.Make("Pile");
    GameObject& part = f.Make("Part", &pile);
    Recorder& boss = f.Record(worker, "boss");
    f.Record(pile, "pile");
    f.Record(part, "part");
    f.Frame();
    // Empties the list, so that the checks below see just the frame under test.
    f.Take();

    SUBCASE("by deactivating its object's parent") {
        // Turning off the pile reaches the part too, so both lose their Update and LateUpdate in
        // this very frame.
        boss.onUpdate = [&](Recorder&) { pile.SetActive(false); };
        f.Frame();
        CHECK(f.Take() == "boss.Update pile.OnDisable part.OnDisable boss.LateUpdate");
    }
    SUBCASE("by disabling the component") {
        // Only the component goes off and its object stays active, so the child part goes on
        // updating.
        boss.onUpdate = [&](Recorder&) { pile.GetComponent<Recorder>()->SetEnabled(false); };
        f.Frame();
        CHECK(f.Take() == "boss.Update pile.OnDisable part.Update boss.LateUpdate part.LateUpdate");
    }
    SUBCASE("by moving it under an inactive object") {
        GameObject& store = f.Make("Store");
        store.SetActive(false);
        // The part's own flag is not touched; losing its active state through the new parent is
        // enough to bring OnDisable. The pile, its former parent, runs on.
        boss.onUpdate = [&](Recorder&) { part.transform().SetParent(&store.transform()); };
        f.Frame();
        CHECK(f.Take() == "boss.Update part.OnDisable pile.Update boss.LateUpdate pile.LateUpdate");
    }
}

// The child list of the worker shrinks while the deactivation is walking down it. The walk must
// still reach the hat, which a plain index step would skip once "carried" has left the list.
TEST_CASE("a child that leaves in its own OnDisable does not leave its siblings running") {
    SceneFixture f;
    GameObject& worker = f.Make("Worker");
    GameObject& carried = f.Make("Carried", &worker);
    GameObject& hat = f.Make("Hat", &worker);
    Recorder& drop = f.Record(carried, "carried", false);
    f.Record(hat, "hat", false);
    f.Frame();
    f.Take();
    // As a root the object is active again, so its OnEnable comes from inside its own OnDisable,
    // before the hat is told anything.
    drop.onDisable = [](Recorder& self) { self.transform().SetParent(nullptr); };

    worker.SetActive(false);
    CHECK(f.Take() == "carried.OnDisable carried.OnEnable hat.OnDisable");
    CHECK(carried.activeInHierarchy());
    CHECK_FALSE(hat.activeInHierarchy());
}

TEST_CASE("a component added during play wakes at once and starts before its first Update") {
    SceneFixture f;
    GameObject& worker = f.Make("Worker");
    GameObject& pile = f.Make("Pile");
    Recorder& builder = f.Record(worker, "builder");
    bool added = false;
    // The flag lets only the first Update add a component; without it each frame would add
    // another.
    builder.onUpdate = [&](Recorder&) {
        if (added) return;
        added = true;
        f.Record(pile, "added");
        // Checked inside the callback, to prove that Awake and OnEnable have run before the adding
        // call returns.
        CHECK(f.calls.back() == "added.OnEnable");
    };

    f.Frame();
    // The new component gets no Update or LateUpdate in the frame that adds it, though its object
    // comes later in the order than the builder.
    CHECK(f.Take() ==
          "builder.Awake builder.OnEnable builder.Start builder.Update added.Awake added.OnEnable builder.LateUpdate");
    f.Frame();
    // The pending Start runs ahead of all updates of the next frame, the builder's included.
    CHECK(f.Take() == "added.Start builder.Update added.Update builder.LateUpdate added.LateUpdate");

    SUBCASE("but not on an inactive object, until it is activated") {
        pile.SetActive(false);
        // Drops the OnDisable that switching off the pile has just recorded.
        f.Take();
        GameObject& crate = f.Make("Crate", &pile);
        f.Record(crate, "crate");
        f.Frame();
        CHECK(f.Take() == "builder.Update builder.LateUpdate");
        pile.SetActive(true);
        // The component "added" has been awake before and only gets OnEnable, while the crate's
        // recorder has never woken and gets Awake first.
        CHECK(f.Take() == "added.OnEnable crate.Awake crate.OnEnable");
    }
}

// Cloning a tree wakes the top object and then its child before Clone returns. Both starts then
// come in the next frame, ahead of the spawner's Update.
TEST_CASE("clones made during Update wake at once and start in the next frame, before their Update") {
    SceneFixture f;
    GameObject& pileTemplate = f.scene.CreateTemplate("Pile");
    f.Record(pileTemplate, "pile");
    f.Record(f.Make("Part", &pileTemplate), "part");
    Recorder& spawner = f.Record(f.Make("Spawner"), "spawner");
    int spawned = 0;
    spawner.onUpdate = [&](Recorder&) {
        // The count is compared before it grows: 0 on the first Update lets the clone through, and
        // from 1 on the callback returns early.
        if (spawned++ > 0) return;
        f.scene.Clone(pileTemplate);
        CHECK(f.calls.back() == "part.OnEnable");
    };

    f.Frame();
    CHECK(f.Take() ==
          "spawner.Awake spawner.OnEnable spawner.Start spawner.Update "
          "pile.Awake pile.OnEnable part.Awake part.OnEnable spawner.LateUpdate");
    f.Frame();
    CHECK(f.Take() ==
          "pile.Start part.Start spawner.Update pile.Update part.Update "
          "spawner.LateUpdate pile.LateUpdate part.LateUpdate");
}

// In contrast to clones made in Update, these join the end of the start step that is still
// running. So pile.Start comes after later.Start, and the clone gets its Update and LateUpdate in
// the same frame.
TEST_CASE("clones made during a Start start in that same start step") {
    SceneFixture f;
    GameObject& pileTemplate = f.scene.CreateTemplate("Pile");
    f.Record(pileTemplate, "pile");
    Recorder& spawner = f.Record(f.Make("Spawner"), "spawner");
    f.Record(f.Make("Later"), "later");
    spawner.onStart = [&](Recorder&) { f.scene.Clone(pileTemplate); };

    f.Frame();
    CHECK(f.Take() ==
          "spawner.Awake spawner.OnEnable later.Awake later.OnEnable "
          "spawner.Start pile.Awake pile.OnEnable later.Start pile.Start "
          "spawner.Update later.Update pile.Update spawner.LateUpdate later.LateUpdate pile.LateUpdate");
}

// Destroying an object during Update takes effect only at the end of the frame: the victim still
// gets its Update and LateUpdate, then OnDisable and OnDestroy. The object made in the same
// callback wakes at once and starts a frame later.
TEST_CASE("a frame runs pending starts, Update, LateUpdate, then removes what was destroyed") {
    SceneFixture f;
    Recorder& first = f.Record(f.Make("First"), "first");
    Recorder& victim = f.Record(f.Make("Victim"), "victim");
    f.Frame();
    f.Take();

    first.onUpdate = [&](Recorder&) {
        f.scene.Destroy(victim.gameObject());
        f.Record(f.Make("Late"), "late");
    };
    // Clears the callback, so that the next frame neither destroys the victim a second time nor
    // makes another "Late". Doing it from LateUpdate avoids replacing the Update callback while it
    // runs.
    first.onLateUpdate = [&](Recorder&) { first.onUpdate = nullptr; };
    f.Frame();
    CHECK(f.Take() ==
          "first.Update late.Awake late.OnEnable victim.Update first.LateUpdate victim.LateUpdate "
          "victim.OnDisable victim.OnDestroy");
    f.Frame();
    CHECK(f.Take() == "late.Start first.Update late.Update first.LateUpdate late.LateUpdate");
}

// The time moves on before Update is called: the third Update already reads a frame count of 3.
// The total is three steps of 1/60, or 0.05.
TEST_CASE("the clock advances once a frame") {
    SceneFixture f;
    Recorder& reader = f.Record(f.Make("Reader"), "reader", false);
    float seen = 0;
    int frame = 0;
    reader.onUpdate = [&](Recorder& self) {
        seen = self.scene().time().deltaTime();
        frame = self.scene().time().frameCount();
    };
    f.Frames(3);
    CHECK(seen == doctest::Approx(1.0 / 60));
    CHECK(frame == 3);
    CHECK(f.context.time.time() == doctest::Approx(3.0 / 60));
}

namespace {

// Each writes what it runs into a shared list; they differ in which frame calls they declare.
class UpdateOnly : public Component {
public:
    // Stays null until Add sets it, and Update uses it without a check, so a component of this
    // type must go through Add, or be cloned from one that did, before a frame runs.
    CallList* calls = nullptr;
    std::string label;
    void Update() override { calls->push_back(label + ".Update"); }
};

class LateOnly : public Component {
public:
    CallList* calls = nullptr;
    std::string label;
    void LateUpdate() override { calls->push_back(label + ".LateUpdate"); }
};

// Both overrides are private. A virtual call through the base does not care about access in the
// derived class, so this class must get its frame calls like the others.
class PrivateUpdate : public Component {
public:
    CallList* calls = nullptr;
    std::string label;

private:
    void Update() override { calls->push_back(label + ".Update"); }
    void LateUpdate() override { calls->push_back(label + ".LateUpdate"); }
};

// Writes no Update of its own; the one inherited from UpdateOnly has to count as declared.
class InheritsUpdate final : public UpdateOnly {};

// Has no frame call but does have a Start, so leaving it out of the update passes must not cost it
// its start.
class Neither : public Component {
public:
    int starts = 0;
    void Start() override { ++starts; }
};

// The list and label are set after AddComponent has returned. That is early enough even in a
// running scene, because these classes record nothing in Awake, OnEnable or Start.
template <class T>
T& Add(GameObject& object, CallList& calls, const char* label) {
    T& c = object.AddComponent<T>();
    c.calls = &calls;
    c.label = label;
    return c;
}

}  // namespace

// Update and LateUpdate each have their own set of receivers: "late" is missing from the first,
// "update" and "inherited" from the second, and "private" is in both. The template's components
// appear in neither.
TEST_CASE("Update and LateUpdate reach exactly the components that declare them, in creation order") {
    SceneFixture f;
    GameObject& a = f.Make("A");
    Add<LateOnly>(a, f.calls, "late");
    Add<UpdateOnly>(a, f.calls, "update");
    GameObject& b = f.Make("B");
    Add<PrivateUpdate>(b, f.calls, "private");
    Neither& neither = b.AddComponent<Neither>();
    Add<InheritsUpdate>(b, f.calls, "inherited");
    GameObject& pileTemplate = f.scene.CreateTemplate("Pile");
    Add<LateOnly>(pileTemplate, f.calls, "pileLate");
    Add<InheritsUpdate>(pileTemplate, f.calls, "pileUpdate");

    f.Frame();
    CHECK(neither.starts == 1);
    CHECK(f.Take() == "update.Update private.Update inherited.Update late.LateUpdate private.LateUpdate");

    SUBCASE("clones keep what their originals declare; removed components drop out") {
        // The clone records under the labels of the template without another Add, so the list
        // pointer and label are carried over by cloning.
        f.scene.Clone(pileTemplate);
        f.Frame();
        CHECK(f.Take() ==
              "update.Update private.Update inherited.Update pileUpdate.Update "
              "late.LateUpdate private.LateUpdate pileLate.LateUpdate");
        f.scene.Destroy(b);
        // Removes one component and leaves its object alive, so "update" on the same object keeps
        // running, whereas destroying B drops everything on it.
        f.scene.Destroy(*a.GetComponent<LateOnly>());
        f.Frame();  // still there this frame
        f.Take();
        // The removals took place at the end of the frame before, so this is the first frame to
        // run without them.
        f.Frame();
        CHECK(f.Take() == "update.Update pileUpdate.Update pileLate.LateUpdate");
    }
}
