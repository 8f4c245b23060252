// Names, tags, active flags, templates, the hierarchy and component lookup.
#include <vector>

#include <doctest/doctest.h>

#include "CoreTestSupport.h"

namespace {

// Health sits on several objects of the lookup test and Marker on one, so a wrong pick shows up as
// a wrong address and not only as a null.
class Health : public Component {
public:
    int points = 10;
};

class Marker : public Component {};

}  // namespace

// Tag comparison takes the whole string with case: "scrap" differs from "Scrap" only in its first
// letter and "Scra" is a prefix of it, and both must fail.
TEST_CASE("name, tag and CompareTag") {
    SceneFixture f;
    GameObject& pile = f.Make("Pile");
    CHECK(pile.name() == "Pile");
    CHECK(pile.tag() == "Untagged");
    CHECK(pile.CompareTag("Untagged"));

    pile.SetName("Big pile");
    pile.SetTag("Scrap");
    CHECK(pile.name() == "Big pile");
    CHECK(pile.tag() == "Scrap");
    CHECK(pile.CompareTag("Scrap"));
    CHECK_FALSE(pile.CompareTag("scrap"));
    CHECK_FALSE(pile.CompareTag("Scra"));
}

// doctest runs the body again from the top for each subcase, so each one starts with the yard off,
// the spare off by its own flag, and the pile and part off only because of the yard.
TEST_CASE("own active flag against active in the hierarchy") {
    SceneFixture f;
    GameObject& yard = f.Make("Yard");
    GameObject& pile = f.Make("Pile", &yard);
    GameObject& part = f.Make("Part", &pile);
    GameObject& spare = f.Make("Spare", &pile);
    // Switched off before the yard is, so that later checks can tell an object's own flag from a
    // state it takes from its parent.
    spare.SetActive(false);

    CHECK(part.activeInHierarchy());
    CHECK_FALSE(spare.activeInHierarchy());

    yard.SetActive(false);
    // One flag at the root turns off the whole tree below it, grandchildren included. The pile and
    // part keep their own flags set, which the activeSelf checks below confirm.
    for (GameObject* o : {&yard, &pile, &part, &spare}) CHECK_FALSE(o->activeInHierarchy());
    CHECK_FALSE(yard.activeSelf());
    CHECK(pile.activeSelf());
    CHECK(part.activeSelf());

    SUBCASE("reactivating restores each object's own state") {
        // Nothing was written to the children when the yard went off, so turning it on again
        // brings back the pile and part, while the spare stays off by its own flag.
        yard.SetActive(true);
        CHECK(yard.activeInHierarchy());
        CHECK(pile.activeInHierarchy());
        CHECK(part.activeInHierarchy());
        CHECK_FALSE(spare.activeInHierarchy());
    }
    SUBCASE("a child moved out from under the inactive parent is active again") {
        // As a root with its own flag set, the part has nothing above it to hold it off. Going
        // back under the pile, still off through the yard, makes it inactive again without
        // touching that flag.
        part.transform().SetParent(nullptr);
        CHECK(part.activeInHierarchy());
        part.transform().SetParent(&pile.transform());
        CHECK_FALSE(part.activeInHierarchy());
    }
    SUBCASE("a child made under an inactive parent starts inactive") {
        // The new object's own flag starts as true; only the chain pile, yard keeps it off.
        GameObject& late = f.Make("Late", &pile);
        CHECK(late.activeSelf());
        CHECK_FALSE(late.activeInHierarchy());
    }
}

// A template's own flag may be true, yet it never counts as active in the hierarchy, and neither
// does anything below it. The loose object is the control: it shows that the scene does run while
// the template tree stays silent.
TEST_CASE("templates and their children are never active, never wake and never update") {
    SceneFixture f;
    GameObject& pileTemplate = f.scene.CreateTemplate("Pile");
    // Being a template is taken from the parent: the part is made by the ordinary Make call, yet
    // isTemplate holds for it too.
    GameObject& part = f.Make("Part", &pileTemplate);
    GameObject& loose = f.Make("Loose");
    f.Record(pileTemplate, "template");
    f.Record(part, "part");
    // With false as the last argument the recorder leaves Update and LateUpdate out of the list,
    // which is why two frames below give just three calls for the loose object.
    f.Record(loose, "loose", false);

    CHECK(pileTemplate.isTemplate());
    CHECK(part.isTemplate());
    CHECK(pileTemplate.activeSelf());
    CHECK_FALSE(pileTemplate.activeInHierarchy());
    CHECK_FALSE(part.activeInHierarchy());

    f.Frames(2);
    CHECK(f.Take() == "loose.Awake loose.OnEnable loose.Start");

    // Whatever the flags say, and whatever is added or moved under a template during play.
    pileTemplate.SetActive(false);
    // Going from off to on is what would wake an ordinary object, so the flags are cycled here to
    // prove that a template ignores that path as well.
    pileTemplate.SetActive(true);
    part.SetActive(false);
    part.SetActive(true);
    f.Record(part, "added");
    // The loose object was awake and enabled, so moving it under the template must disable it at
    // once. That gives the one OnDisable expected below; it is not destroyed, so no OnDestroy
    // follows.
    loose.transform().SetParent(&pileTemplate.transform());
    f.Frames(2);
    CHECK_FALSE(pileTemplate.activeInHierarchy());
    CHECK_FALSE(part.activeInHierarchy());
    CHECK_FALSE(loose.activeInHierarchy());
    CHECK(f.Take() == "loose.OnDisable");
    CHECK(f.scene.FindObject("Pile") == nullptr);
    // The scene still holds four recorders, but the one on the loose object now lies under the
    // template too, so the search finds none.
    CHECK(f.scene.FindComponent<Recorder>() == nullptr);
}

// Parent links and child lists must agree after each change. Children stand in the order they were
// made, and the lookups by name pass over what is inactive in the scene.
TEST_CASE("parent, children and lookup by name") {
    SceneFixture f;
    GameObject& yard = f.Make("Yard");
    GameObject& pile = f.Make("Pile", &yard);
    GameObject& part = f.Make("Part", &pile);
    GameObject& other = f.Make("Other", &yard);

    CHECK(pile.transform().parent() == &yard.transform());
    CHECK(yard.transform().parent() == nullptr);
    // REQUIRE stops the test here on a wrong count, because the next lines index children 0 and 1.
    REQUIRE(yard.transform().childCount() == 2);
    CHECK(&yard.transform().GetChild(0) == &pile.transform());
    CHECK(&yard.transform().GetChild(1) == &other.transform());
    CHECK(yard.transform().Find("Other") == &other.transform());
    CHECK(yard.transform().Find("Part") == nullptr);  // direct children only
    CHECK(&part.transform().root() == &yard.transform());
    CHECK(part.transform().IsChildOf(yard.transform()));
    // An object counts as a child of itself, so code that wants true descendants has to rule out
    // equality on its own.
    CHECK(part.transform().IsChildOf(part.transform()));
    CHECK_FALSE(yard.transform().IsChildOf(part.transform()));
    CHECK_FALSE(other.transform().IsChildOf(pile.transform()));
    CHECK(&part.transform().gameObject() == &part);

    // Moving the part changes three things together: its parent, the child list it leaves (the
    // pile drops to 0) and the list it joins.
    part.transform().SetParent(&other.transform());
    CHECK(pile.transform().childCount() == 0);
    CHECK(other.transform().children() == std::vector<Transform*>{&part.transform()});

    CHECK(f.scene.FindObject("Part") == &part);
    // The part's own flag is still set, but its new parent is off, so FindObject no longer returns
    // it. The result is the same null as for a name that does not exist.
    other.SetActive(false);
    CHECK(f.scene.FindObject("Part") == nullptr);
    CHECK(f.scene.FindObject("Nothing") == nullptr);
}

// The tree is a single chain, yard, pile, part, with a Health on each and a Marker only on the
// pile. A search upward or downward can therefore be checked by which Health it reaches first.
TEST_CASE("component lookup on the object, in its children and in its parents") {
    SceneFixture f;
    GameObject& yard = f.Make("Yard");
    GameObject& pile = f.Make("Pile", &yard);
    GameObject& part = f.Make("Part", &pile);
    Health& yardHealth = yard.AddComponent<Health>();
    Health& partHealth = part.AddComponent<Health>();
    // The Marker goes on the pile before its Health; the lookup by base type and the order of
    // GetComponents below both depend on that.
    Marker& pileMarker = pile.AddComponent<Marker>();
    Health& pileHealth = pile.AddComponent<Health>();

    SUBCASE("on the object") {
        CHECK(pile.GetComponent<Health>() == &pileHealth);
        CHECK(pile.GetComponent<Marker>() == &pileMarker);
        CHECK(part.GetComponent<Marker>() == nullptr);
        CHECK(pile.GetComponent<Component>() == &pileMarker);  // by base type, first added
        std::vector<Component*> all;
        // The type to look for comes from the element type of the vector, so a list of Component
        // pointers collects both components in the order they were added.
        pile.GetComponents(all);
        CHECK(all == std::vector<Component*>{&pileMarker, &pileHealth});
        // Two components were added and two are counted, so the transform is not part of this
        // list.
        CHECK(pile.components().size() == 2);
    }
    SUBCASE("in children: the object itself first, inactive ones only when asked") {
        CHECK(yard.GetComponentInChildren<Health>() == &yardHealth);
        CHECK(yard.GetComponentInChildren<Marker>() == &pileMarker);
        std::vector<Health*> healths;
        yard.GetComponentsInChildren(healths);
        // Results run from the top down: the object asked, then its child, then the grandchild.
        CHECK(healths == std::vector<Health*>{&yardHealth, &pileHealth, &partHealth});

        part.SetActive(false);
        CHECK(pile.GetComponentInChildren<Health>() == &pileHealth);
        // The list is emptied before each call, so the checks do not depend on whether the call
        // clears or appends.
        healths.clear();
        yard.GetComponentsInChildren(healths);
        CHECK(healths == std::vector<Health*>{&yardHealth, &pileHealth});
        healths.clear();
        yard.GetComponentsInChildren(healths, true);
        CHECK(healths.size() == 3);

        // With the pile off, the part is off as well, so a search from the yard sees just the
        // yard's own components unless inactive ones are asked for.
        pile.SetActive(false);
        CHECK(yard.GetComponentInChildren<Marker>() == nullptr);
        CHECK(yard.GetComponentInChildren<Marker>(true) == &pileMarker);
        CHECK(pile.GetComponentInChildren<Marker>() == nullptr);  // inactive itself
        CHECK(pile.GetComponentInChildren<Marker>(true) == &pileMarker);
    }
    SUBCASE("in parents: the object itself first, inactive ones only when asked") {
        CHECK(part.GetComponentInParent<Health>() == &partHealth);
        CHECK(part.GetComponentInParent<Marker>() == &pileMarker);
        CHECK(yard.GetComponentInParent<Marker>() == nullptr);

        pile.SetActive(false);
        CHECK(part.GetComponentInParent<Marker>() == nullptr);
        CHECK(part.GetComponentInParent<Marker>(true) == &pileMarker);
        // The part's own flag is set, but it is inactive through the pile. The search therefore
        // skips the part's own Health and the pile's, and ends at the yard; passing true makes the
        // nearest one win again.
        CHECK(part.GetComponentInParent<Health>() == &yardHealth);
        CHECK(part.GetComponentInParent<Health>(true) == &partHealth);
    }
    SUBCASE("in the scene: active objects only unless asked") {
        CHECK(f.scene.FindComponent<Marker>() == &pileMarker);
        // This hides the Health on the pile and the one on the part below it, leaving one of
        // three; passing true brings the count back to 3.
        pile.SetActive(false);
        CHECK(f.scene.FindComponent<Marker>() == nullptr);
        std::vector<Health*> healths;
        f.scene.FindComponents(healths);
        CHECK(healths == std::vector<Health*>{&yardHealth});
        healths.clear();
        f.scene.FindComponents(healths, true);
        CHECK(healths.size() == 3);
    }
}

namespace {

// A little class tree, with a second base that is no component, for lookups by every kind of type.
class Shape : public Component {};
class Round : public Shape {};
class Ball final : public Round {};
class Crate final : public Shape {};
// The virtual destructor makes this a polymorphic type, so dynamic_cast can cross over to it from
// a Component pointer although the two classes are unrelated.
class Glows {
public:
    virtual ~Glows() = default;
    int brightness = 3;
};
// The Glows part is a second base and lies at another address than the Component part, so a lookup
// has to adjust the pointer; handing back the component's own address would be wrong.
class Lamp final : public Component, public Glows {};
// A dynamic_cast from outside cannot reach a private base, so this class must not answer a lookup
// for Glows.
class Hidden : private Glows, public Component {};

}  // namespace

// Lookup results must match dynamic_cast for an exact class, a base class, a const type and a
// second base, both when first asked and when asked again.
TEST_CASE("lookups by class, base class and second base answer as a cast would, every time") {
    SceneFixture f;
    GameObject& a = f.Make("A");
    Ball& ball = a.AddComponent<Ball>();
    Crate& crate = a.AddComponent<Crate>();
    Lamp& lamp = a.AddComponent<Lamp>();
    a.AddComponent<Hidden>();
    GameObject& pileTemplate = f.scene.CreateTemplate("Pile");
    pileTemplate.AddComponent<Crate>();
    pileTemplate.AddComponent<Lamp>();
    // The clone is an ordinary active object, unlike its template. The scene search below must
    // find the clone's Crate and leave out the template's.
    GameObject& copy = f.scene.Clone(pileTemplate);

    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first one kept
        CAPTURE(pass);
        CHECK(a.GetComponent<Ball>() == &ball);
        CHECK(a.GetComponent<Round>() == &ball);
        // Ball and Crate are both Shapes; the Ball was added first and so it wins.
        CHECK(a.GetComponent<Shape>() == &ball);
        CHECK(a.GetComponent<Crate>() == &crate);
        CHECK(a.GetComponent<const Crate>() == &crate);
        CHECK(a.GetComponent<Lamp>() == &lamp);
        // The static_cast gives the adjusted address of the Glows part. REQUIRE guards the next
        // line, which reads through the pointer.
        REQUIRE(a.GetComponent<Glows>() == static_cast<Glows*>(&lamp));  // the private base is not seen
        CHECK(a.GetComponent<Glows>()->brightness == 3);
        std::vector<Shape*> shapes;
        a.GetComponents(shapes);
        CHECK(shapes == std::vector<Shape*>{&ball, &crate});
        CHECK(copy.GetComponent<Shape>() == copy.GetComponent<Crate>());
        CHECK(copy.GetComponent<Crate>() != nullptr);
        // The clone holds a Crate and a Lamp but nothing round, so an answer found for object A
        // must not leak over to it.
        CHECK(copy.GetComponent<Round>() == nullptr);
        CHECK(copy.GetComponent<Glows>() == static_cast<Glows*>(copy.GetComponent<Lamp>()));
        std::vector<Crate*> crates;
        f.scene.FindComponents(crates);
        CHECK(crates == std::vector<Crate*>{&crate, copy.GetComponent<Crate>()});
    }
    // The frame carries out the removal. After it, the Shape lookup must move on from the Ball to
    // the Crate and the Round lookup must give null, so an answer kept from the loop may not
    // outlive its component. The ball reference must not be used from here on.
    f.scene.Destroy(ball);
    f.Frame();
    CHECK(a.GetComponent<Shape>() == &crate);
    CHECK(a.GetComponent<Round>() == nullptr);
}
