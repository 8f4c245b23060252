// Identities and weak handles.
#include <set>

#include <doctest/doctest.h>

#include "CoreTestSupport.h"

namespace {

class Counter : public Component {
public:
    int count = 0;
};

// Adds nothing to Counter; it exists to give the handle test a derived type to convert from.
class BonusCounter : public Counter {};

}  // namespace

// Objects and components draw from one range of identifiers, so no two may be equal even across
// the two kinds.
TEST_CASE("run-time identifiers are negative and unique; a fixed identity is kept") {
    SceneFixture f;
    GameObject& a = f.Make("A");
    GameObject& b = f.Make("B", &a);
    GameObject& pileTemplate = f.scene.CreateTemplate("Pile");
    Counter& counterA = a.AddComponent<Counter>();
    Counter& counterB = b.AddComponent<Counter>();

    std::set<int> ids;
    // The list type is spelled out because the pointers have different types, from which no common
    // element type could be deduced.
    for (const Object* o : std::initializer_list<const Object*>{&a, &b, &pileTemplate, &counterA, &counterB}) {
        CHECK(o->id() < 0);
        CHECK_FALSE(o->hasFixedId());
        ids.insert(o->id());
    }
    // A set drops duplicates, so five entries mean five different identifiers.
    CHECK(ids.size() == 5);

    a.SetFixedId(1200);
    counterB.SetFixedId(7);
    CHECK(a.id() == 1200);
    CHECK(a.hasFixedId());
    CHECK(counterB.id() == 7);
    CHECK(counterB.hasFixedId());
    CHECK(b.id() < 0);  // fixing one identity leaves the others alone
}

// Fixed identities sit on the template, its child and its component, to check that cloning renews
// them at each level.
TEST_CASE("a clone gets fresh run-time identities, not the template's fixed ones") {
    SceneFixture f;
    GameObject& pileTemplate = f.scene.CreateTemplate("Pile");
    GameObject& part = f.Make("Part", &pileTemplate);
    pileTemplate.SetFixedId(40);
    part.SetFixedId(41);
    pileTemplate.AddComponent<Counter>().SetFixedId(42);

    GameObject& first = f.scene.Clone(pileTemplate);
    GameObject& second = f.scene.Clone(pileTemplate);
    const Counter* firstCounter = first.GetComponent<Counter>();
    REQUIRE(firstCounter != nullptr);

    std::set<int> ids{first.id(), second.id(), first.transform().GetChild(0).gameObject().id(),
                      second.transform().GetChild(0).gameObject().id(), firstCounter->id(),
                      second.GetComponent<Counter>()->id()};
    CHECK(ids.size() == 6);
    // The set is sorted upward, so its last entry is the largest; if that is below zero, they all
    // are.
    CHECK(*ids.rbegin() < 0);
    CHECK(pileTemplate.id() == 40);
    CHECK(part.id() == 41);
}

// Two different Counters on one object show that handles compare by the target they point at and
// not by its type or owner.
TEST_CASE("Ref reads its object, converts to a base type and compares by target") {
    SceneFixture f;
    GameObject& a = f.Make("A");
    BonusCounter& bonus = a.AddComponent<BonusCounter>();
    Counter& plain = a.AddComponent<Counter>();

    Ref<GameObject> object = &a;
    Ref<BonusCounter> derived = &bonus;
    // Converting to the base type keeps the target: base still equals the address of the
    // BonusCounter.
    Ref<Counter> base = derived;
    Ref<Counter> other = &plain;
    Ref<Counter> none;

    CHECK(object.Get() == &a);
    CHECK(object->name() == "A");
    CHECK(base.Get() == &bonus);
    CHECK(base == &bonus);
    CHECK(base == Ref<Counter>(&bonus));
    CHECK_FALSE(base == other);
    CHECK_FALSE(none);
    CHECK(none.Get() == nullptr);
    CHECK(none == Ref<Counter>(nullptr));

    other = nullptr;
    CHECK_FALSE(other);
    // A handle that was emptied can be pointed at an object again, and writing through it changes
    // that object, not a copy.
    other = &plain;
    (*other).count = 3;
    CHECK(plain.count == 3);
}
