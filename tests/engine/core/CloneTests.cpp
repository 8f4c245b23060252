// Scene::Clone: deep copies, remapped handles, active flags and placement.
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "CoreTestSupport.h"

namespace {

// Sparkle and Pile hold handles to each other, so one of them has to be named before it is
// defined.
class Pile;

// Points up the tree while Pile::sparkle points down to it. Whichever component is copied first,
// one of the two handles refers to something not copied yet, so the pair checks remapping in both
// directions.
class Sparkle : public Component {
public:
    float strength = 1;
    Ref<Pile> owner;  // the component on the template's root
};

// Carries one field of each kind a clone has to treat properly: plain values, a string, a vector,
// handles to its own object and component, handles to descendants, a handle leading outside, and
// an empty one.
class Pile : public Component {
public:
    int size = 1;
    std::string kind = "iron";
    std::vector<int> weights;
    Ref<GameObject> self;
    Ref<Pile> selfComponent;
    Ref<GameObject> firstPart;
    Ref<Sparkle> sparkle;  // a component on a grandchild
    // Holds handles from inside and outside the template together, so each element has to be
    // remapped or kept on its own.
    std::vector<Ref<GameObject>> parts;
    Ref<GameObject> yard;  // outside the template
    // Never set by the fixture; the copy's handle must be empty as well.
    Ref<GameObject> none;
};

// A pile template: Pile ─┬─ Part A ── Bolt (sparkle)
//                        └─ Part B
struct PileTemplate : SceneFixture {
    // Members are initialised in the order they are declared, so each parent must stand above its
    // children here. The scene they are made in belongs to the base class and already exists by
    // then.
    GameObject& yard = Make("Yard");
    GameObject& root = scene.CreateTemplate("Pile");
    GameObject& partA = Make("Part A", &root);
    GameObject& bolt = Make("Bolt", &partA);
    GameObject& partB = Make("Part B", &root);
    Pile& pile = root.AddComponent<Pile>();
    Sparkle& sparkle = bolt.AddComponent<Sparkle>();

    // The values differ from the member defaults (size 5 against 1, "copper" against "iron",
    // strength 2.5 against 1), so a copy whose components were merely default-constructed would
    // fail the checks.
    PileTemplate() {
        root.SetTag("Scrap");
        partB.SetTag("Loose");
        pile.size = 5;
        pile.kind = "copper";
        pile.weights = {3, 1, 4};
        pile.self = &root;
        pile.selfComponent = &pile;
        pile.firstPart = &partA;
        pile.sparkle = &sparkle;
        pile.parts = {&partA, &partB, &yard};
        pile.yard = &yard;
        sparkle.strength = 2.5f;
        sparkle.owner = &pile;
        partA.transform().SetLocalPosition({0, 1, 0});
    }
};

// Children are numbered in the order they were made, and a copy keeps that order: 0 is Part A and
// 1 is Part B.
GameObject& Child(GameObject& object, std::size_t index) { return object.transform().GetChild(index).gameObject(); }

}  // namespace

TEST_CASE_FIXTURE(PileTemplate, "Clone deep-copies the hierarchy, its components and their fields") {
    const std::size_t before = scene.objectCount();
    GameObject& copy = scene.Clone(root);

    // The four new objects are Pile, Part A, Bolt and Part B. Yard is reachable through handles
    // but is not a child, so it is not copied.
    CHECK(scene.objectCount() == before + 4);
    CHECK(copy.name() == "Pile(Clone)");
    CHECK(copy.tag() == "Scrap");
    // The template mark is not carried over to a copy made at the top level, which is what lets
    // the copy live as an ordinary object.
    CHECK_FALSE(copy.isTemplate());
    CHECK(copy.activeInHierarchy());
    REQUIRE(copy.transform().childCount() == 2);
    GameObject& copyA = Child(copy, 0);
    GameObject& copyB = Child(copy, 1);
    REQUIRE(copyA.transform().childCount() == 1);
    GameObject& copyBolt = Child(copyA, 0);
    CHECK(copyA.name() == "Part A");
    CHECK(copyB.name() == "Part B");
    CHECK(copyB.tag() == "Loose");
    CHECK(copyBolt.name() == "Bolt");
    CHECK(copyA.transform().localPosition() == Near({0, 1, 0}));
    CHECK(&copyA != &partA);

    Pile* copyPile = copy.GetComponent<Pile>();
    Sparkle* copySparkle = copyBolt.GetComponent<Sparkle>();
    REQUIRE(copyPile != nullptr);
    REQUIRE(copySparkle != nullptr);
    CHECK(copyPile != &pile);
    // A copied component must belong to the copied object; the next check asks the same one level
    // further down the tree.
    CHECK(&copyPile->gameObject() == &copy);
    CHECK(&copySparkle->gameObject() == &copyBolt);
    CHECK(copyPile->size == 5);
    CHECK(copyPile->kind == "copper");
    CHECK(copyPile->weights == std::vector<int>{3, 1, 4});
    CHECK(copySparkle->strength == 2.5f);
    // Exactly one Pile on the root and nothing on Part A: cloning neither adds a component twice
    // nor moves one to another object.
    CHECK(copy.components().size() == 1);
    CHECK(copyA.components().empty());

    // doctest runs the whole test case again for each subcase with a new fixture, so changes made
    // in one are not seen by the next.
    SUBCASE("handles that pointed inside the template point inside the copy") {
        CHECK(copyPile->self == &copy);
        CHECK(copyPile->selfComponent == copyPile);
        CHECK(copyPile->firstPart == &copyA);
        CHECK(copyPile->sparkle == copySparkle);
        CHECK(copySparkle->owner == copyPile);
        REQUIRE(copyPile->parts.size() == 3);
        CHECK(copyPile->parts[0] == &copyA);
        CHECK(copyPile->parts[1] == &copyB);
        CHECK(copyPile->parts[2] == &yard);  // outside: kept
        CHECK(copyPile->yard == &yard);
        CHECK_FALSE(copyPile->none);
    }
    SUBCASE("the template is left as it was") {
        CHECK(root.name() == "Pile");
        CHECK(pile.self == &root);
        CHECK(pile.sparkle == &sparkle);
        CHECK(pile.parts[0] == &partA);
        CHECK(sparkle.owner == &pile);
        CHECK(root.transform().childCount() == 2);
    }
    SUBCASE("each copy is its own") {
        GameObject& second = scene.Clone(root);
        Pile* secondPile = second.GetComponent<Pile>();
        REQUIRE(secondPile != nullptr);
        CHECK(secondPile->self == &second);
        CHECK(secondPile->sparkle != copySparkle);
        CHECK(secondPile->sparkle->owner == secondPile);
        // Growing the first copy's vector from 3 to 4 elements must leave the second at 3, which
        // shows that the two do not share storage.
        copyPile->weights.push_back(9);
        CHECK(secondPile->weights.size() == 3);
    }
    SUBCASE("a part cloned alone keeps its handles to the rest of the template") {
        // Only Part A and Bolt are copied here. The pile lies outside that subtree, so the copied
        // sparkle still refers to the template's pile; remapping depends on what is being cloned,
        // not on the whole template.
        GameObject& loose = scene.Clone(partA);
        CHECK(loose.name() == "Part A(Clone)");
        Sparkle* looseSparkle = Child(loose, 0).GetComponent<Sparkle>();
        REQUIRE(looseSparkle != nullptr);
        CHECK(looseSparkle->owner == &pile);
    }
}

TEST_CASE_FIXTURE(PileTemplate, "a copy keeps the template's own active flags") {
    Recorder& rootRecorder = Record(root, "pile", false);
    // A cloned Recorder keeps its label and its pointer to the fixture's call list, so calls from
    // a copy show up in Take under the template's label.
    Record(partB, "partB", false);
    partB.SetActive(false);
    scene.Begin();
    // Drops whatever Begin wrote, so that later calls to Take show the effects of cloning alone.
    Take();

    SUBCASE("an inactive part stays inactive in the copy") {
        GameObject& copy = scene.Clone(root);
        // With the scene begun, Clone wakes the copy before returning. Part B's copy is inactive
        // and writes nothing, and no Start appears because no frame has run.
        CHECK(Take() == "pile.Awake pile.OnEnable");
        GameObject& copyB = Child(copy, 1);
        CHECK_FALSE(copyB.activeSelf());
        CHECK_FALSE(copyB.activeInHierarchy());
        CHECK(Child(copy, 0).activeInHierarchy());
        copyB.SetActive(true);
        // Awake was held back, not lost: it comes on the first activation, ahead of OnEnable.
        CHECK(Take() == "partB.Awake partB.OnEnable");
    }
    SUBCASE("an inactive template gives an inactive copy that wakes when activated") {
        root.SetActive(false);
        GameObject& copy = scene.Clone(root);
        CHECK_FALSE(copy.activeSelf());
        CHECK_FALSE(copy.activeInHierarchy());
        CHECK(Take() == "");
        copy.SetActive(true);
        // Part B has its own inactive flag, so waking the root of the copy does not wake it.
        CHECK(Take() == "pile.Awake pile.OnEnable");
    }
    SUBCASE("a disabled component stays disabled in the copy") {
        rootRecorder.SetEnabled(false);
        GameObject& copy = scene.Clone(root);
        // Awake depends on the object being active, not on the component being enabled; only
        // OnEnable is left out.
        CHECK(Take() == "pile.Awake");
        Recorder* copyRecorder = copy.GetComponent<Recorder>();
        REQUIRE(copyRecorder != nullptr);
        CHECK_FALSE(copyRecorder->enabled());
    }
}

TEST_CASE_FIXTURE(PileTemplate, "Clone places the copy under a parent or at a world pose") {
    // Position, turn and scale are all set away from their defaults, so losing any one of them
    // changes a result below.
    root.transform().SetPosition({1, 0, 0});
    root.transform().SetEulerAngles({0, 90, 0});
    root.transform().SetLocalScale(glm::vec3(2));
    GameObject& truck = Make("Truck");
    truck.transform().SetPosition({10, 0, 0});
    truck.transform().SetEulerAngles({0, 90, 0});

    SUBCASE("as a root, at the template's pose") {
        GameObject& copy = scene.Clone(root);
        CHECK(copy.transform().parent() == nullptr);
        CHECK(copy.transform().position() == Near({1, 0, 0}));
        CHECK(copy.transform().forward() == Near({1, 0, 0}));
        CHECK(copy.transform().localScale() == Near(glm::vec3(2)));
        // Part A's local (0, 1, 0) doubles to (0, 2, 0) under scale 2, a turn about y leaves it
        // alone, and adding (1, 0, 0) gives (1, 2, 0).
        CHECK(Child(copy, 0).transform().position() == Near({1, 2, 0}));
    }
    SUBCASE("under a parent, keeping the local pose") {
        GameObject& copy = scene.Clone(root, &truck);
        CHECK(copy.transform().parent() == &truck.transform());
        CHECK(truck.transform().childCount() == 1);
        CHECK(copy.transform().localPosition() == Near({1, 0, 0}));
        CHECK(copy.transform().localEulerAngles() == Near({0, 90, 0}));
        // The local pose is read in the truck's space: its 90 degree turn takes (1, 0, 0) to (0,
        // 0, -1), and adding (10, 0, 0) gives (10, 0, -1). The two turns add up to 180 degrees, so
        // forward is -z.
        CHECK(copy.transform().position() == Near({10, 0, -1}));
        CHECK(copy.transform().forward() == Near({0, 0, -1}));
    }
    SUBCASE("at a world position and rotation") {
        GameObject& copy = scene.Clone(root, {3, 0, 4}, EulerToQuat({0, 180, 0}));
        CHECK(copy.transform().position() == Near({3, 0, 4}));
        CHECK(copy.transform().forward() == Near({0, 0, -1}));
        // The call gives only position and rotation; the scale still comes from the template.
        CHECK(copy.transform().localScale() == Near(glm::vec3(2)));
        CHECK(copy.name() == "Pile(Clone)");
    }
    SUBCASE("at a world position and rotation under a parent") {
        GameObject& copy = scene.Clone(root, {3, 0, 4}, EulerToQuat({0, 180, 0}), &truck);
        CHECK(copy.transform().parent() == &truck.transform());
        CHECK(copy.transform().position() == Near({3, 0, 4}));
        CHECK(copy.transform().forward() == Near({0, 0, -1}));
        // The requested rotation is in world space, so the local one is what remains after the
        // parent's: 180 - 90 = 90 degrees.
        CHECK(copy.transform().localEulerAngles() == Near({0, 90, 0}));
    }
    SUBCASE("a child cloned as a root keeps its world pose") {
        GameObject& arm = Make("Arm", &truck);
        arm.transform().SetLocalPosition({0, 0, 2});
        arm.transform().SetLocalScale(glm::vec3(3));
        GameObject& copy = scene.Clone(arm);
        CHECK(copy.transform().parent() == nullptr);
        // The truck turns the arm's local (0, 0, 2) into (2, 0, 0), which added to (10, 0, 0)
        // gives 12 on x. Copying the local pose unchanged would put the copy at (0, 0, 2).
        CHECK(copy.transform().position() == Near({12, 0, 0}));
        CHECK(copy.transform().forward() == Near({1, 0, 0}));
        CHECK(copy.transform().lossyScale() == Near(glm::vec3(3)));
    }
}

TEST_CASE_FIXTURE(PileTemplate, "a live object cloned during play, and one cloned into itself") {
    Record(yard, "yard", false);
    // Running a frame puts the scene in play, so the clone of yard below wakes at once; Take then
    // drops the calls from yard's own waking.
    Frame();
    Take();

    SUBCASE("a live object") {
        pile.size = 8;  // a template's fields may change in play; the copy takes them as they are
        GameObject& copy = scene.Clone(yard);
        CHECK(Take() == "yard.Awake yard.OnEnable");
        CHECK(copy.name() == "Yard(Clone)");
        CHECK(scene.Clone(root).GetComponent<Pile>()->size == 8);
    }
    SUBCASE("into itself: copies what was there before the call, once") {
        const std::size_t before = scene.objectCount();
        GameObject& copy = scene.Clone(root, &root);
        // Still four new objects. The copy becomes a child of the very object being copied, so a
        // walk that picked up new children as it went would copy the copy too.
        CHECK(scene.objectCount() == before + 4);
        CHECK(copy.transform().parent() == &root.transform());
        CHECK(root.transform().childCount() == 3);
        // The copy has the two original parts, while the root now has three children: those two
        // and the copy.
        CHECK(copy.transform().childCount() == 2);
        CHECK(copy.isTemplate());  // made under a template: a template too
        Pile* copyPile = copy.GetComponent<Pile>();
        REQUIRE(copyPile != nullptr);
        CHECK(copyPile->self == &copy);
        CHECK(copyPile->firstPart == &Child(copy, 0));

        // The same case deeper down: Part A is copied to a place under its own descendant Bolt.
        // The copied Bolt must have no children, since the original had none when the call was
        // made.
        GameObject& deep = scene.Clone(partA, &bolt);
        CHECK(bolt.transform().childCount() == 1);
        CHECK(deep.transform().childCount() == 1);
        CHECK(Child(deep, 0).transform().childCount() == 0);
    }
}

TEST_CASE_FIXTURE(PileTemplate, "a copy made while building wakes with the rest of the scene") {
    Record(root, "pile", false);
    Record(yard, "yard", false);
    scene.Clone(root);
    // Before Begin, cloning only builds objects; nothing wakes yet.
    CHECK(Take() == "");
    scene.Begin();
    // Yard was made before the copy, so it wakes first. The template has a Recorder labelled
    // "pile" too but does not wake, so the single pair of pile calls comes from the copy.
    CHECK(Take() == "yard.Awake yard.OnEnable pile.Awake pile.OnEnable");
}
