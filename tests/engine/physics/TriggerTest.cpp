/*
 * Checks when trigger overlaps begin and end, and who is told in which order. Each listening
 * object carries a TriggerJournal, and the journals in a test append to one shared list, so
 * comparing that list checks the order across objects as well as the content. The helpers build
 * the zone and the visitor; the tests then move, switch off or destroy one side and run frames,
 * since overlaps are reported by the frames and not by the calls that change things.
 */
#include <doctest/doctest.h>

#include "PhysicsFixture.h"

using Lines = std::vector<std::string>;

namespace {

// The journal keeps a pointer to the caller's list and writes through it unchecked, so the pointer
// must be set before a frame can deliver a callback.
TriggerJournal& Listen(GameObject& object, Lines& lines) {
    auto& journal = object.AddComponent<TriggerJournal>();
    journal.lines = &lines;
    return journal;
}

// A static trigger zone: a 2 m box around (0, 1, 0).
GameObject& Zone(PhysicsScene& world, Lines& lines) {
    GameObject& zone = world.scene.CreateObject("Zone");
    zone.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = glm::vec3(2.0f);
    box.isTrigger = true;
    Listen(zone, lines);
    return zone;
}

// A floating ball with its rigid body on the object itself.
GameObject& Visitor(PhysicsScene& world, Lines& lines, glm::vec3 position) {
    GameObject& visitor = world.scene.CreateObject("Visitor");
    visitor.transform().SetPosition(position);
    visitor.AddComponent<SphereCollider>().radius = 0.25f;
    visitor.AddComponent<Rigidbody>().useGravity = false;
    Listen(visitor, lines);
    return visitor;
}

}  // namespace

// The ball touches the zone while its centre is between x = -1.25 and 1.25. At 3 m/s from x = -3
// that is from about 0.58 s to 1.42 s, so the checks at 1 s and 2.5 s fall well inside and well
// past it. Zone is told of Hull, which owns the collider, while Mover hears the event as well
// because it holds the rigid body.
TEST_CASE("a body passing through a trigger is heard once on enter and once on leave, on both sides") {
    PhysicsScene world;
    Lines lines;
    Zone(world, lines);
    // The rigid body sits on the parent; the collider on a child. Both objects listen.
    GameObject& mover = world.scene.CreateObject("Mover");
    mover.transform().SetPosition({-3.0f, 1.0f, 0.0f});
    auto& body = mover.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.velocity = {3.0f, 0.0f, 0.0f};
    Listen(mover, lines);
    GameObject& hull = world.scene.CreateObject("Hull", &mover);
    hull.AddComponent<SphereCollider>().radius = 0.25f;
    Listen(hull, lines);

    world.Seconds(1.0f);  // the ball is in the middle of the zone
    CHECK(mover.transform().position().x == doctest::Approx(0.0f).epsilon(0.02));
    CHECK(lines == Lines{"Zone: enter Hull", "Hull: enter Zone", "Mover: enter Zone"});

    lines.clear();
    world.Seconds(1.5f);  // well out on the far side
    CHECK(lines == Lines{"Zone: exit Hull", "Hull: exit Zone", "Mover: exit Zone"});

    lines.clear();
    world.Seconds(0.5f);
    CHECK(lines.empty());
}

// A pair reports only when at least one side is a trigger and at least one has a rigid body; a
// kinematic body is enough. The first three cases each lack one of these, or both allowances at
// once do not apply.
TEST_CASE("which pairs of colliders report overlaps") {
    struct Case {
        const char* name;
        bool zoneIsTrigger;
        bool otherIsTrigger;
        bool otherHasBody;
        bool reports;
    };
    const Case cases[] = {
        {"trigger and static solid", true, false, false, false},
        {"two static triggers", true, true, false, false},
        {"two solids, one with a body", false, false, true, false},
        {"trigger and solid body", true, false, true, true},
        {"trigger and trigger body", true, true, true, true},
        {"solid and trigger body", false, true, true, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        PhysicsScene world;
        Lines lines;
        GameObject& zone = Zone(world, lines);
        zone.GetComponent<BoxCollider>()->isTrigger = c.zoneIsTrigger;
        // Moved by its transform only: kinematic when it has a body.
        GameObject& other = world.scene.CreateObject("Other");
        other.transform().SetPosition({5.0f, 1.0f, 0.0f});
        other.AddComponent<SphereCollider>().isTrigger = c.otherIsTrigger;
        if (c.otherHasBody) other.AddComponent<Rigidbody>().isKinematic = true;
        Listen(other, lines);

        world.Frames(2);
        other.transform().SetPosition({0.5f, 1.0f, 0.0f});
        world.Frames(3);
        // A copy taken while the two overlap, so that the enter lines can be checked apart from
        // the exits that follow. Pairs that do not report must stay silent through both moves.
        const Lines entered = lines;
        other.transform().SetPosition({5.0f, 1.0f, 0.0f});
        world.Frames(3);
        if (c.reports) {
            CHECK(entered == Lines{"Zone: enter Other", "Other: enter Zone"});
            CHECK(lines == Lines{"Zone: enter Other", "Other: enter Zone", "Zone: exit Other", "Other: exit Zone"});
        } else {
            CHECK(lines.empty());
        }
    }
}

// Each SUBCASE starts again from a fresh world with the overlap already begun and its enter lines
// cleared, so what follows is caused by its own change.
TEST_CASE("an overlap ends when one side stops taking part without moving") {
    PhysicsScene world;
    Lines lines;
    GameObject& zone = Zone(world, lines);
    GameObject& visitor = Visitor(world, lines, {0.0f, 1.0f, 0.0f});
    world.Frames(1);
    REQUIRE(lines == Lines{"Zone: enter Visitor", "Visitor: enter Zone"});
    lines.clear();

    SUBCASE("deactivated: the other side hears the exit in the next step; it hears nothing") {
        visitor.SetActive(false);
        CHECK(lines.empty());  // nothing during the call itself
        world.Frames(1);
        CHECK(lines == Lines{"Zone: exit Visitor"});
        world.Frames(3);
        CHECK(lines == Lines{"Zone: exit Visitor"});

        // Coming back is a new arrival.
        lines.clear();
        visitor.SetActive(true);
        world.Frames(1);
        CHECK(lines == Lines{"Zone: enter Visitor", "Visitor: enter Zone"});
    }

    SUBCASE("an ancestor deactivated counts the same") {
        GameObject& yard = world.scene.CreateObject("Yard");
        // Yard is at the origin, so the zone stays in place and only its active state changes. The
        // zone is now inactive itself and hears nothing.
        zone.transform().SetParent(&yard.transform());
        yard.SetActive(false);
        world.Frames(2);
        CHECK(lines == Lines{"Visitor: exit Zone"});
    }

    SUBCASE("only its collider disabled: its still-enabled components hear the exit too") {
        // Unlike deactivation, this leaves the object active, so its journal can still be called
        // and both sides are told.
        visitor.GetComponent<SphereCollider>()->SetEnabled(false);
        world.Frames(2);
        CHECK(lines == Lines{"Zone: exit Visitor", "Visitor: exit Zone"});
    }

    SUBCASE("its rigid body disabled: the pair is now static with static, so it ends for both") {
        visitor.GetComponent<Rigidbody>()->SetEnabled(false);
        world.Frames(2);
        CHECK(lines == Lines{"Zone: exit Visitor", "Visitor: exit Zone"});
    }

    SUBCASE("destroyed: the other side hears the exit as it is removed, at the end of that frame") {
        // Destroy only marks the object here. The removal at the end of the frame sends the exit,
        // and the two further frames show that no step repeats it.
        world.scene.Destroy(visitor);
        world.Frames(1);
        CHECK(lines == Lines{"Zone: exit Visitor"});
        world.Frames(2);
        CHECK(lines == Lines{"Zone: exit Visitor"});
        CHECK(world.scene.FindObject("Visitor") == nullptr);
    }

    SUBCASE("the zone destroyed: the body hears the exit") {
        world.scene.Destroy(zone);
        world.Frames(2);
        CHECK(lines == Lines{"Visitor: exit Zone"});
    }

    SUBCASE("deactivated and destroyed in the same frame: one exit") {
        // Both calls would end the overlap, by the next step or by the removal, yet Zone must hear
        // only one exit.
        visitor.SetActive(false);
        world.scene.Destroy(visitor);
        world.Frames(3);
        CHECK(lines == Lines{"Zone: exit Visitor"});
    }

    SUBCASE("both sides destroyed together: neither hears anything") {
        world.scene.Destroy(visitor);
        world.scene.Destroy(zone);
        world.Frames(2);
        CHECK(lines.empty());
    }
}

// These callbacks change the scene while events are still being delivered. The journal writes its
// line before it runs onEnter, so the line that set off the change comes first.
TEST_CASE("trigger callbacks may destroy, deactivate and add things") {
    PhysicsScene world;
    Lines lines;
    GameObject& zone = Zone(world, lines);
    auto& journal = *zone.GetComponent<TriggerJournal>();

    SUBCASE("destroying the visitor on enter") {
        // The visitor still hears its own enter, as destruction waits for the end of the frame.
        // The collider count of 1 afterwards is the zone alone.
        journal.onEnter = [&](Collider& other) { world.scene.Destroy(other.gameObject()); };
        Visitor(world, lines, {0.0f, 1.0f, 0.0f});
        world.Frames(3);
        CHECK(lines == Lines{"Zone: enter Visitor", "Visitor: enter Zone", "Zone: exit Visitor"});
        CHECK(world.scene.FindObject("Visitor") == nullptr);
        CHECK(world.scene.physics().colliderCount() == 1);
    }

    SUBCASE("deactivating the visitor on enter, so its own enter is not heard") {
        // SetActive takes effect at once, so the visitor's enter, which is still to be delivered,
        // is dropped. Zone was told of the enter and therefore still gets its exit.
        journal.onEnter = [&](Collider& other) { other.gameObject().SetActive(false); };
        Visitor(world, lines, {0.0f, 1.0f, 0.0f});
        world.Frames(3);
        CHECK(lines == Lines{"Zone: enter Visitor", "Zone: exit Visitor"});
    }

    SUBCASE("destroying the zone itself and adding a new one on enter") {
        // The running function belongs to the journal of the zone it destroys; it stays valid
        // because removal waits for the end of the frame. The new journal has no onEnter, so the
        // replacement happens once.
        journal.onEnter = [&](Collider&) {
            world.scene.Destroy(zone);
            GameObject& next = world.scene.CreateObject("NextZone");
            next.transform().SetPosition({0.0f, 1.0f, 0.0f});
            next.AddComponent<SphereCollider>().isTrigger = true;
            Listen(next, lines);
        };
        Visitor(world, lines, {0.0f, 1.0f, 0.0f});
        world.Frames(3);
        // The new zone joined after the visitor, so the visitor's side is told first.
        CHECK(lines == Lines{"Zone: enter Visitor", "Visitor: enter Zone", "Visitor: exit Zone",
                             "Visitor: enter NextZone", "NextZone: enter Visitor"});
    }
}

TEST_CASE("templates and their clones") {
    PhysicsScene world;
    Lines lines;
    Zone(world, lines);
    // A template keeps its components but takes no part in physics: only Zone's collider is
    // counted.
    GameObject& pattern = world.scene.CreateTemplate("Pebble");
    pattern.AddComponent<SphereCollider>().radius = 0.25f;
    pattern.AddComponent<Rigidbody>().useGravity = false;
    Listen(pattern, lines);
    world.Frames(2);
    CHECK(lines.empty());  // a template sitting in the zone is not there
    CHECK(world.scene.physics().colliderCount() == 1);

    // The clone's journal writes to the same list, so it carries over the lines pointer set on the
    // template. The glm::quat constructor takes w first, which makes this the identity rotation.
    // The one body counted is the clone's.
    world.scene.Clone(pattern, {0.0f, 1.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    world.Frames(1);
    CHECK(lines == Lines{"Zone: enter Pebble(Clone)", "Pebble(Clone): enter Zone"});
    CHECK(world.scene.physics().bodyCount() == 1);
}
