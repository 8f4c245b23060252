// Destroy: removal at the end of the frame, the calls it makes, and handles that never dangle.
#include <memory>
#include <vector>

#include <doctest/doctest.h>

#include "CoreTestSupport.h"

namespace {

// Has no lifecycle hooks of its own, so its removal leaves no trace in the call list; the tests
// follow it through handles and GetComponent.
class Health : public Component {
public:
    int points = 10;
};

// Yard ─┬─ Pile ── Part
//       └─ Crate
// Every object records its calls (without Update / LateUpdate); Boss runs the test's code.
struct Yard : SceneFixture {
    GameObject& yard = Make("Yard");
    GameObject& pile = Make("Pile", &yard);
    GameObject& part = Make("Part", &pile);
    GameObject& crate = Make("Crate", &yard);
    Recorder& boss = Record(Make("Boss"), "boss", false);
    Ref<GameObject> pileRef = &pile;
    Ref<GameObject> partRef = &part;
    Ref<GameObject> crateRef = &crate;
    Ref<Recorder> partRecorder;

    Yard() {
        Record(yard, "yard", false);
        Record(pile, "pile", false);
        partRecorder = &Record(part, "part", false);
        Record(crate, "crate", false);
        boss.onUpdate = [this](Recorder&) {
            if (!pending) return;
            // Moving pending out and clearing it before the call makes the code run once, in one
            // frame. The explicit nullptr matters because a moved-from std::function has an
            // unspecified value.
            const std::function<void()> code = std::move(pending);
            pending = nullptr;
            code();
        };
        // The first frame writes the waking calls and Take drops them, so each test starts with
        // objects already running and an empty list.
        Frame();
        Take();
    }
    // Runs code in the Boss's Update of one more frame.
    void DuringUpdate(std::function<void()> code) {
        // Frame runs to its end before this returns, so removals asked for by the code are already
        // done, and lambdas may capture the caller's locals by reference.
        pending = std::move(code);
        Frame();
    }

private:
    std::function<void()> pending;
};

}  // namespace

TEST_CASE_FIXTURE(Yard, "Destroy removes the object and its children at the end of the frame") {
    const std::size_t before = scene.objectCount();
    bool checkedLater = false;
    boss.onLateUpdate = [&](Recorder&) {
        // checkedLater has to be tested first: once the frame has ended, pile refers to a removed
        // object, and later frames must not call isDestroyed on it.
        if (checkedLater || !pile.isDestroyed()) return;
        // Still there for the rest of the frame, marked.
        CHECK(pileRef);
        CHECK(partRef);
        CHECK(part.isDestroyed());
        CHECK_FALSE(crate.isDestroyed());
        CHECK(yard.transform().childCount() == 2);
        CHECK(Take() == "");
        checkedLater = true;
    };
    DuringUpdate([&] { scene.Destroy(pile); });

    CHECK(checkedLater);
    // The hook holds a reference to a local of this function, while the Boss lives on in the
    // fixture until after it returns.
    boss.onLateUpdate = nullptr;
    // The parent comes before its child, and each object finishes both calls before the next one
    // starts.
    CHECK(Take() == "pile.OnDisable pile.OnDestroy part.OnDisable part.OnDestroy");
    CHECK_FALSE(pileRef);
    CHECK_FALSE(partRef);
    CHECK_FALSE(partRecorder);
    CHECK(crateRef);
    CHECK(scene.objectCount() == before - 2);
    CHECK(yard.transform().children() == std::vector<Transform*>{&crate.transform()});
    CHECK(scene.FindObject("Part") == nullptr);
    Frames(2);
    CHECK(Take() == "");
}

// The subcases remove the same two objects and share the checks at the end. These count calls
// instead of comparing their order, so they hold whichever object goes first.
TEST_CASE_FIXTURE(Yard, "destroying twice, child then parent, parent then child, or from OnDestroy") {
    const std::size_t before = scene.objectCount();
    SUBCASE("twice") {
        DuringUpdate([&] {
            scene.Destroy(pile);
            scene.Destroy(pile);
        });
    }
    SUBCASE("child then parent") {
        DuringUpdate([&] {
            scene.Destroy(part);
            scene.Destroy(pile);
        });
    }
    SUBCASE("parent then child") {
        DuringUpdate([&] {
            scene.Destroy(pile);
            scene.Destroy(part);
        });
    }
    SUBCASE("a second time from OnDestroy") {
        // Asks again for the object, its child and the component whose OnDestroy is running; none
        // of these may repeat a call.
        pile.GetComponent<Recorder>()->onDestroy = [&](Recorder& self) {
            scene.Destroy(self.gameObject());
            scene.Destroy(part);
            scene.Destroy(self);
        };
        DuringUpdate([&] { scene.Destroy(pile); });
    }
    SUBCASE("while it is being removed, by another component's OnDisable") {
        // The request for the parent arrives while its child is halfway through removal: part has
        // had OnDisable but not yet OnDestroy.
        partRecorder->onDisable = [&](Recorder&) { scene.Destroy(pile); };
        DuringUpdate([&] { scene.Destroy(part); });
    }
    for (const char* name : {"pile", "part"}) {
        CAPTURE(name);
        CHECK(CountOf(calls, std::string(name) + ".OnDisable") == 1);
        CHECK(CountOf(calls, std::string(name) + ".OnDestroy") == 1);
    }
    CHECK(calls.size() == 4);
    CHECK_FALSE(pileRef);
    CHECK_FALSE(partRef);
    CHECK(scene.objectCount() == before - 2);
    CHECK(yard.transform().childCount() == 1);
}

TEST_CASE_FIXTURE(Yard, "what OnDestroy destroys goes in the same frame; what it makes stays") {
    GameObject& smokeTemplate = scene.CreateTemplate("Smoke");
    Record(smokeTemplate, "smoke", false);
    Health& health = yard.AddComponent<Health>();
    Ref<Health> healthRef = &health;
    pile.GetComponent<Recorder>()->onDestroy = [&](Recorder&) {
        // Destroying from a hook adds to the removal already under way, while Clone wakes its
        // object at once. So smoke's calls come right after pile.OnDestroy, and crate's come after
        // part's.
        scene.Destroy(crate);
        scene.Destroy(health);
        scene.Clone(smokeTemplate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    };
    DuringUpdate([&] { scene.Destroy(pile); });

    CHECK(Take() ==
          "pile.OnDisable pile.OnDestroy smoke.Awake smoke.OnEnable part.OnDisable part.OnDestroy "
          "crate.OnDisable crate.OnDestroy");
    CHECK_FALSE(crateRef);
    CHECK_FALSE(healthRef);
    CHECK(yard.GetComponent<Health>() == nullptr);
    CHECK(yard.GetComponent<Recorder>() != nullptr);
    CHECK(yard.transform().childCount() == 0);
    GameObject* smoke = scene.FindObject("Smoke(Clone)");
    REQUIRE(smoke != nullptr);
    Frame();
    CHECK(Take() == "smoke.Start");
}

TEST_CASE_FIXTURE(Yard, "Destroy(component) removes only that component") {
    Health& health = pile.AddComponent<Health>();
    Ref<Health> healthRef = &health;
    Recorder& pileRecorder = *pile.GetComponent<Recorder>();
    DuringUpdate([&] {
        scene.Destroy(pileRecorder);
        scene.Destroy(pileRecorder);
        CHECK(pile.GetComponent<Recorder>() == &pileRecorder);  // until the end of the frame
    });

    CHECK(Take() == "pile.OnDisable pile.OnDestroy");
    CHECK(pileRef);
    CHECK_FALSE(pile.isDestroyed());
    CHECK(pile.activeInHierarchy());
    CHECK(pile.GetComponent<Recorder>() == nullptr);
    CHECK(pile.GetComponent<Health>() == &health);
    CHECK(healthRef);
    CHECK(pile.components().size() == 1);
    CHECK(partRecorder);
    Frame();
    CHECK(Take() == "");
}

TEST_CASE_FIXTURE(Yard, "what was never enabled or never woken hears only what applies") {
    partRecorder->SetEnabled(false);
    crate.SetActive(false);
    // Disabling part's recorder and deactivating Crate write their OnDisable calls at once;
    // dropping them leaves only what Destroy causes.
    Take();
    GameObject& late = Make("Late", &crate);
    Record(late, "late", false);
    GameObject& pileTemplate = scene.CreateTemplate("Template");
    Record(pileTemplate, "template", false);
    DuringUpdate([&] {
        scene.Destroy(part);
        scene.Destroy(crate);
        scene.Destroy(pileTemplate);
    });
    // part and crate woke earlier and are already disabled, so OnDestroy is all that is left for
    // them. Late, under an inactive parent, and the template never woke, so they get neither call.
    CHECK(Take() == "part.OnDestroy crate.OnDestroy");
}

TEST_CASE_FIXTURE(Yard, "a handle to a removed object or component never comes back") {
    Ref<Recorder> crateRecorder = crate.GetComponent<Recorder>();
    DuringUpdate([&] { scene.Destroy(crate); });
    REQUIRE_FALSE(crateRef);

    // New objects take the freed handle slots; the old handles must not see them.
    std::vector<Ref<GameObject>> fresh;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = Make("Fresh");
        o.AddComponent<Health>();
        fresh.push_back(&o);
    }
    CHECK_FALSE(crateRef);
    CHECK_FALSE(crateRecorder);
    CHECK(crateRef.Get() == nullptr);
    CHECK(crateRecorder.Get() == nullptr);
    for (const Ref<GameObject>& r : fresh) CHECK(r);

    SUBCASE("nor once its whole scene is gone") {
        Context otherContext;
        otherContext.log.SetEcho(false);
        // Built on the heap so that it can be ended mid-test while the handles live on. Its
        // context is declared first and outlives it.
        auto other = std::make_unique<Scene>(otherContext);
        GameObject& o = other->CreateObject("Elsewhere");
        Ref<GameObject> elsewhere = &o;
        Ref<Health> elsewhereHealth = &o.AddComponent<Health>();
        other->Begin();
        CHECK(elsewhere);
        other.reset();
        CHECK_FALSE(elsewhere);
        CHECK_FALSE(elsewhereHealth);
    }
}

TEST_CASE_FIXTURE(Yard, "re-parenting around a destroyed object leaves nothing dangling") {
    SUBCASE("a child moved out after Destroy goes with its old parent") {
        DuringUpdate([&] {
            scene.Destroy(pile);
            // Destroy marked part along with pile, and moving it afterwards does not lift the
            // mark. Crate ends up with no child.
            part.transform().SetParent(&crate.transform());
        });
        CHECK_FALSE(partRef);
        CHECK(crate.transform().childCount() == 0);
        CHECK(CountOf(calls, "part.OnDestroy") == 1);
    }
    SUBCASE("OnDestroy drops its child onto a surviving object") {
        pile.GetComponent<Recorder>()->onDestroy = [&](Recorder&) { part.transform().SetParent(&crate.transform()); };
        DuringUpdate([&] { scene.Destroy(pile); });
        CHECK_FALSE(partRef);
        CHECK(crate.transform().childCount() == 0);
        CHECK(CountOf(calls, "part.OnDestroy") == 1);
    }
    SUBCASE("OnDestroy moves a surviving object under the dying one: it goes too") {
        // Crate was not marked; being moved under part is what draws it into the removal, so its
        // calls follow part's.
        pile.GetComponent<Recorder>()->onDestroy = [&](Recorder&) { crate.transform().SetParent(&part.transform()); };
        DuringUpdate([&] { scene.Destroy(pile); });
        CHECK_FALSE(crateRef);
        CHECK(Take() ==
              "pile.OnDisable pile.OnDestroy part.OnDisable part.OnDestroy crate.OnDisable crate.OnDestroy");
    }
    SUBCASE("OnDestroy adds a component or a child to its own object: they go too") {
        Ref<Health> added;
        Ref<GameObject> debris;
        pile.GetComponent<Recorder>()->onDestroy = [&](Recorder& self) {
            added = &self.gameObject().AddComponent<Health>();
            debris = &Make("Debris", &self.gameObject());
        };
        DuringUpdate([&] { scene.Destroy(pile); });
        CHECK_FALSE(added);
        CHECK_FALSE(debris);
    }
    CHECK_FALSE(pileRef);
    // Crate may remain under Yard, or nothing when it was removed too. The two frames that follow
    // would run over any pointer left behind.
    CHECK(yard.transform().childCount() <= 1);
    for (const Transform* child : yard.transform().children()) CHECK(child->gameObject().name() == "Crate");
    Frames(2);
}

TEST_CASE("a scene's teardown disables and destroys each component once, whatever they do then") {
    // calls and context stand outside the block so that they outlive the scene, whose destructor
    // still writes into the list.
    CallList calls;
    Context context;
    context.log.SetEcho(false);
    {
        Scene scene(context);
        GameObject& smokeTemplate = scene.CreateTemplate("Smoke");
        smokeTemplate.AddComponent<Recorder>(calls, "smoke", false);
        GameObject& pile = scene.CreateObject("Pile");
        GameObject& part = scene.CreateObject("Part", &pile);
        Recorder& pileRecorder = pile.AddComponent<Recorder>(calls, "pile", false);
        part.AddComponent<Recorder>(calls, "part", false);
        pileRecorder.onDisable = [&](Recorder&) { scene.CreateObject("Made in OnDisable").AddComponent<Recorder>(calls, "made"); };
        pileRecorder.onDestroy = [&](Recorder&) {
            // During teardown the clone does not wake, and neither the extra Destroy nor the
            // detaching gives part another call or spares it its own.
            scene.Clone(smokeTemplate);
            scene.Destroy(part);
            part.transform().SetParent(nullptr);
        };
        scene.Begin();
        scene.RunFrame();
        calls.clear();
    }
    // Teardown disables the components first and destroys them in a second pass, unlike Destroy,
    // which finishes one object at a time.
    CHECK(Join(calls) == "pile.OnDisable part.OnDisable pile.OnDestroy part.OnDestroy");
}
