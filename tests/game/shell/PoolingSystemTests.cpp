/*
 * Checks pools that grow on demand: a request returns a member that is not active in the scene and
 * clones the template when there is none. Whether a member is taken is read from its active state,
 * which the caller switches, so the tests steer the pool with SetActive. Each test calls
 * LaunchPools first, then creates pools and asks for members by name or by template. The later
 * tests cover unknown names, the ways to create a pool, refused duplicates and the fresh start in
 * a new scene.
 */
#include <string>

#include "game/shell/PoolingSystem.h"
#include "tests/game/shell/ShellFixture.h"

namespace {

// What the stack's pickups carry; the placeholder has none.
class GearPart : public Component {};

// The pooling system, an engine-part template (switched off, as pooled things wait) and the
// stack object its members hang under.
struct PoolFixture : ShellFixture {
    // The build step assigns all three pointers each time it runs, so they follow the newest
    // scene.
    PoolingSystem* pools = nullptr;
    GameObject* gear = nullptr;
    GameObject* stack = nullptr;

    void LaunchPools() {
        Launch([this](Scene& s) {
            pools = &s.CreateObject("Pools").AddComponent<PoolingSystem>();
            gear = &s.CreateTemplate("Gear");
            gear->AddComponent<GearPart>();
            // Clones copy this flag. From an active template each clone would count as taken at
            // once, and the next request would clone again.
            gear->SetActive(false);
            stack = &s.CreateObject("Stack");
        });
        RunFrames(1);
    }
    // The pool must exist and i must be below its count, as the result of find is used unchecked.
    GameObject& Member(std::string_view pool, int i) { return *pools->pools.find(pool)->second[i]; }
};

}  // namespace

TEST_CASE_FIXTURE(PoolFixture, "a pool clones only when every member is in use, under its parent") {
    LaunchPools();
    pools->CreatePool(*gear, "Gear", *stack);
    // Creating a pool clones nothing; the first request does.
    CHECK(pools->GetPoolObjectCount("Gear") == 0);

    GameObject& first = pools->GetObjectFromPool("Gear");
    CHECK(pools->GetPoolObjectCount("Gear") == 1);
    CHECK(&first == &Member("Gear", 0));
    CHECK(first.transform().parent() == &stack->transform());
    CHECK(first.GetComponent<GearPart>() != nullptr);
    CHECK_FALSE(first.activeSelf());  // the template's own flag: the pool switches nothing

    CHECK(&pools->GetObjectFromPool("Gear") == &first);  // not marked until the caller uses it
    CHECK(pools->GetPoolObjectCount("Gear") == 1);

    // Switching the member on is what marks it as taken, so the next request finds none free and
    // clones a second.
    first.SetActive(true);
    GameObject& second = pools->GetObjectFromPool("Gear");
    CHECK(&second != &first);
    // Counting by template reaches the same pool, since its name is the template's.
    CHECK(pools->GetPoolObjectCount(*gear) == 2);

    SUBCASE("a member given back is the next one taken") {
        // Brings the pool to three members, all in use, so that the one switched off below is the
        // only free one.
        second.SetActive(true);
        pools->GetObjectFromPool("Gear").SetActive(true);
        REQUIRE(pools->GetPoolObjectCount("Gear") == 3);
        Member("Gear", 0).SetActive(false);
        CHECK(&pools->GetObjectFromPool("Gear") == &Member("Gear", 0));
        // Still three: the freed member was reused and nothing was cloned.
        CHECK(pools->GetPoolObjectCount("Gear") == 3);
    }
    SUBCASE("a member under a switched-off parent is free, whatever its own flag") {
        GameObject& box = scene().CreateObject("Box");
        first.transform().SetParent(&box.transform());
        // Leaves first's own flag on but makes it inactive in the scene, and that is what the pool
        // goes by. The second member was never switched on and is free too, so getting first also
        // shows that the earlier member wins.
        box.SetActive(false);
        CHECK(first.activeSelf());
        CHECK(&pools->GetObjectFromPool("Gear") == &first);
    }
    SUBCASE("a member someone destroyed is never handed out again") {
        scene().Destroy(first);
        // With first destroyed and second in use, the pool has to clone.
        second.SetActive(true);
        GameObject& third = pools->GetObjectFromPool("Gear");
        CHECK(&third != &first);
        // The destroyed member still has its place in the count here, next to second and third.
        CHECK(pools->GetPoolObjectCount("Gear") == 3);
        RunFrames(1);
        // Now no live member is free, so the last request must pass over the destroyed one and
        // clone again rather than return third.
        third.SetActive(true);
        CHECK(&pools->GetObjectFromPool("Gear") != &third);
    }
}

TEST_CASE_FIXTURE(PoolFixture, "a name with no pool gets the placeholder and an error every time") {
    LaunchPools();
    // The exact line count below would otherwise include messages from the launch.
    log().Clear();
    GameObject& placeholder = pools->GetObjectFromPool("Coins");
    CHECK(placeholder.name() == "Pool Error");
    CHECK(placeholder.components().empty());
    // One placeholder serves every unknown name, but each request logs its own error: two
    // requests, two lines.
    CHECK(&pools->GetObjectFromPool("Bolts") == &placeholder);
    CHECK(log().Count("Coins Pool not found!") == 1);
    CHECK(log().Count("Bolts Pool not found!") == 1);
    CHECK(log().lines().size() == 2);
    CHECK(log().lines()[0].level == Log::Level::Error);
    // A failed request must not leave an empty pool behind under the wrong name.
    CHECK(pools->pools.empty());
    CHECK(pools->GetPoolObjectCount("Coins") == 0);

    SUBCASE("a destroyed placeholder is made again") {
        // The pooling system must notice that the placeholder it handed out is gone; the new one
        // is then shared by later requests just as the first was.
        scene().Destroy(placeholder);
        RunFrames(1);
        GameObject& again = pools->GetObjectFromPool("Coins");
        CHECK(again.name() == "Pool Error");
        CHECK(&pools->GetObjectFromPool("Coins") == &again);
    }
}

TEST_CASE_FIXTURE(PoolFixture, "the four ways to make a pool name it and parent its members") {
    LaunchPools();
    GameObject& bin = scene().CreateObject("Bin");
    struct Case {
        const char* name;
        // Selects the CreatePool overload in the switch below, where form 4 is the default branch.
        int form;  // 1: template; 2: +name; 3: +parent; 4: +name and parent
        const char* poolName;
        bool givenParent;
    };
    const Case cases[] = {
        {"template only", 1, "Gear", false},
        {"a name", 2, "Spares", false},
        {"a parent", 3, "Gear", true},
        {"a name and a parent", 4, "Spares", true},
    };
    for (const Case& c : cases) {
        SUBCASE(c.name) {
            switch (c.form) {
                case 1: pools->CreatePool(*gear); break;
                case 2: pools->CreatePool(*gear, "Spares"); break;
                case 3: pools->CreatePool(*gear, bin); break;
                default: pools->CreatePool(*gear, "Spares", bin); break;
            }
            // Each subcase starts with a new fixture, so the pool just made is the only one and
            // has index 0.
            CHECK(pools->FindIndex(c.poolName) == 0);
            // The parent is read from a first clone, since a new pool has no members to look at.
            const Transform* parent = pools->GetObjectFromPool(c.poolName).transform().parent();
            REQUIRE(parent != nullptr);
            if (c.givenParent) {
                CHECK(parent == &bin.transform());
            } else {
                CHECK(parent->gameObject().name() == "Gear");  // named like the template, at the root
                CHECK(parent->parent() == nullptr);
                // The parent shares the template's name, so only the address shows that it is a
                // separate object.
                CHECK(&parent->gameObject() != gear);
            }
        }
    }
}

TEST_CASE_FIXTURE(PoolFixture, "pools keep their creation order and refuse a second pool of the same name") {
    LaunchPools();
    GameObject& bolt = scene().CreateTemplate("Bolt");
    bolt.SetActive(false);
    GameObject& bin = scene().CreateObject("Bin");
    pools->CreatePool(*gear, "Gear", *stack);
    pools->CreatePool(bolt, "Bolt", bin);
    CHECK(pools->FindIndex("Gear") == 0);
    CHECK(pools->FindIndex("Bolt") == 1);
    CHECK(pools->FindIndex("Nuts") == -1);
    // The clone's name carries its template's name, which shows which template a pool really uses.
    CHECK(pools->GetObjectFromPool("Bolt").name() == "Bolt(Clone)");

    // Taken after the Bolt clone above, so that any object added by the two refused calls would
    // show.
    const std::size_t objects = scene().objectCount();
    // Both calls reuse a taken name with the other template. The second also gives no parent, the
    // form that would otherwise create one.
    pools->CreatePool(bolt, "Gear", bin);
    pools->CreatePool(*gear, "Bolt");
    CHECK(scene().objectCount() == objects);  // no parent made for a refused pool
    CHECK(pools->pools.size() == 2);
    CHECK(pools->FindIndex("Gear") == 0);
    // Had the refused call replaced anything, this would be a Bolt clone under the bin.
    GameObject& fromGear = pools->GetObjectFromPool("Gear");
    CHECK(fromGear.name() == "Gear(Clone)");
    CHECK(fromGear.transform().parent() == &stack->transform());
}

TEST_CASE_FIXTURE(PoolFixture, "asking by template makes its pool on first use") {
    LaunchPools();
    GameObject& member = pools->GetObjectFromPool(*gear);
    CHECK(pools->FindIndex("Gear") == 0);
    CHECK(pools->GetPoolObjectCount(*gear) == 1);
    CHECK(member.GetComponent<GearPart>() != nullptr);
    // The member was never switched on, so the second request returns it again and makes neither a
    // clone nor a second pool.
    CHECK(&pools->GetObjectFromPool(*gear) == &member);
    CHECK(pools->pools.size() == 1);
}

TEST_CASE_FIXTURE(PoolFixture, "a new scene's pools start from nothing") {
    LaunchPools();
    // Leaves a pool at index 0 with one member, for the relaunch to clear away.
    pools->CreatePool(*gear, "Gear", *stack);
    (void)pools->GetObjectFromPool("Gear");
    Relaunch();  // the class-wide lists must not pair the new scene's pools with the old templates
    RunFrames(1);
    GameObject& bolt = scene().CreateTemplate("Bolt");
    bolt.SetActive(false);
    pools->CreatePool(bolt, "Bolt", *stack);
    // A leftover Gear entry would push Bolt to index 1.
    CHECK(pools->FindIndex("Bolt") == 0);
    GameObject& member = pools->GetObjectFromPool("Bolt");
    // An old template still listed at index 0 would give a Gear clone here.
    CHECK(member.name() == "Bolt(Clone)");
    CHECK(member.transform().parent() == &stack->transform());
    // The old name is unknown in the new scene, so it gets the placeholder.
    CHECK(pools->GetObjectFromPool("Gear").name() == "Pool Error");
}
