/*
 * Steps small physics scenes frame by frame and checks where bodies end up, how fast they move and
 * whether they sleep. Each test builds its own scene, and tests that loop over a table build one
 * per row, so nothing carries over between them. Velocities, forces and transforms are written
 * between frames, and the next step acts on them, so most results are read after at least one
 * frame. Tests about waking first let bodies settle, as a body that is still awake would prove
 * nothing. Exact comparisons are used where a value must not drift at all, and tolerances where
 * contacts or rounding come in.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace {

// How well a box's faces line up with the world: 1 when one of its axes points straight up.
float Flatness(const Transform& t) {
    // The y part of a unit axis is its cosine to world up; the absolute value lets a box lie on
    // any of its six faces. Balanced on an edge at 45 degrees it gives about 0.71, and the 0.99
    // asked for below allows a lean of about 8 degrees.
    return std::max({std::abs(t.right().y), std::abs(t.up().y), std::abs(t.forward().y)});
}

}  // namespace

TEST_CASE("dropped bodies land on the ground, never sink through it, and fall asleep") {
    struct Case {
        const char* name;
        float restHeight;  // of the object's origin, once at rest
    };
    // With the ground's top at y = 0, the rest height is the distance from origin to underside:
    // half an edge for boxes, the radius for the ball and the lying capsule.
    const Case cases[] = {{"box", 0.5f}, {"tilted box", 0.5f}, {"ball", 0.4f}, {"lying capsule", 0.3f}, {"fast box", 0.5f}};
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        PhysicsScene world;
        world.Ground();
        GameObject& thing = world.scene.CreateObject("Thing");
        thing.transform().SetPosition({0.0f, 3.0f, 0.0f});
        // The name picks the setup, so a renamed row that matches no branch silently becomes a
        // plain box.
        if (name == "ball") {
            thing.AddComponent<SphereCollider>().radius = 0.4f;
        } else if (name == "lying capsule") {
            auto& capsule = thing.AddComponent<CapsuleCollider>();
            capsule.radius = 0.3f;
            capsule.height = 1.6f;
            // A quarter turn about z lays the long axis level, so the capsule rests on its side at
            // its radius, not on its end.
            thing.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
        } else {
            thing.AddComponent<BoxCollider>();
            if (name == "tilted box") thing.transform().SetEulerAngles({25.0f, 10.0f, 35.0f});
        }
        auto& body = thing.AddComponent<Rigidbody>();
        if (name == "fast box") body.velocity = {0.0f, -40.0f, 0.0f};  // 0.67 m a frame

        float lowest = 10.0f;
        // Stops once the body sleeps, or after 300 frames, in which case the sleep check below
        // fails. The lowest height is taken every frame because a body that sank and was pushed
        // back out would look fine at the end.
        for (int frame = 0; frame < 5 * 60 && !body.isSleeping(); ++frame) {
            world.Frames(1);
            lowest = std::min(lowest, thing.transform().position().y);
        }
        CHECK(body.isSleeping());
        CHECK(lowest > c.restHeight - 0.15f);
        // Approx scales its tolerance by one plus the larger value, so for a box this allows 0.03
        // * (1 + 0.5) = 0.045 m.
        CHECK(thing.transform().position().y == doctest::Approx(c.restHeight).epsilon(0.03));
        // Exactly zero: falling asleep has to clear the leftover speed, not just find it small.
        CHECK(glm::length(body.velocity) == 0.0f);
        // Round shapes may come to rest rolled to any angle, so only boxes are asked to lie flat.
        if (name != "ball" && name != "lying capsule") CHECK(Flatness(thing.transform()) > 0.99f);
        // Asleep means still: nothing creeps on while it rests.
        const glm::vec3 rested = thing.transform().position();
        world.Seconds(1.0f);
        CHECK(thing.transform().position() == rested);
        CHECK(world.scene.physics().awakeBodyCount() == 0);
    }
}

TEST_CASE("boxes dropped on each other end in a resting stack") {
    PhysicsScene world;
    world.Ground();
    GameObject& lower = world.Crate("Lower", {0.0f, 0.5f, 0.0f});
    // Its underside starts at 1.5 and falls half a metre onto the lower crate's top at 1.0. The
    // 0.1 offset makes the stack slightly uneven, but the centre stays well over its support.
    GameObject& upper = world.Crate("Upper", {0.1f, 2.0f, 0.0f});
    world.Seconds(4.0f);
    CHECK(lower.transform().position().y == doctest::Approx(0.5f).epsilon(0.03));
    CHECK(upper.transform().position().y == doctest::Approx(1.5f).epsilon(0.03));
    CHECK(world.scene.physics().awakeBodyCount() == 0);
}

TEST_CASE("an explosion frees resting bodies and throws them away from its centre") {
    PhysicsScene world;
    world.Ground();
    GameObject& near = world.Crate("Near", {1.0f, 0.5f, 0.0f});
    GameObject& far = world.Crate("Far", {0.0f, 0.5f, 2.5f});
    GameObject& outside = world.Crate("Outside", {-8.0f, 0.5f, 0.0f});
    world.Seconds(1.5f);
    auto& nearBody = *near.GetComponent<Rigidbody>();
    auto& farBody = *far.GetComponent<Rigidbody>();
    REQUIRE(nearBody.isSleeping());
    REQUIRE(farBody.isSleeping());

    // Measured to the crate centres, the distances are about 1.1, 2.5 and 8.0 m, so with a reach
    // of 4 the first two are pushed and the third is not. The centre lies half a metre below
    // theirs, so the push also lifts.
    const glm::vec3 center(0.0f, 0.0f, 0.0f);
    for (GameObject* crate : {&near, &far, &outside}) {
        crate->GetComponent<Rigidbody>()->AddExplosionForce(6.0f, center, 4.0f, 1.0f);
    }
    CHECK(nearBody.isSleeping());  // the push waits for the next step
    world.Frames(1);
    CHECK_FALSE(nearBody.isSleeping());
    CHECK(nearBody.velocity.x > 1.0f);
    CHECK(nearBody.velocity.y > 0.5f);
    CHECK(farBody.velocity.z > 0.5f);
    CHECK(glm::length(nearBody.velocity) > glm::length(farBody.velocity));  // falls off with distance
    CHECK(outside.GetComponent<Rigidbody>()->isSleeping());                 // out of reach: untouched

    const float speedAfterPush = glm::length(nearBody.velocity);
    world.Frames(1);
    CHECK(glm::length(nearBody.velocity) < speedAfterPush);  // applied once, not every step

    world.Seconds(4.0f);
    // Both thresholds lie past the starting places, x = 1 and z = 2.5, so the crates must really
    // have travelled outward.
    CHECK(near.transform().position().x > 2.0f);
    CHECK(far.transform().position().z > 3.0f);
    CHECK(near.transform().position().y > 0.3f);  // landed again, on top
    CHECK(world.scene.physics().awakeBodyCount() == 0);
}

TEST_CASE("a walking body slides along a wall and stays outside it") {
    PhysicsScene world;
    world.Ground();
    GameObject& wall = world.scene.CreateObject("Wall");
    wall.transform().SetPosition({2.0f, 1.0f, 0.0f});
    wall.AddComponent<BoxCollider>().size = {1.0f, 2.0f, 20.0f};  // face at x = 1.5
    GameObject& walker = world.scene.CreateObject("Walker");
    walker.transform().SetPosition({0.0f, 0.9f, 0.0f});
    auto& capsule = walker.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    auto& body = walker.AddComponent<Rigidbody>();
    // Without gravity and with height frozen, the final y can be compared exactly. Freezing the x
    // and z turns keeps the capsule upright while it presses on the wall.
    body.useGravity = false;
    body.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ |
                       RigidbodyConstraints::FreezePositionY;

    float furthest = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        // Written again every frame because the wall takes away the part pointing into it.
        // Unhindered, two seconds would carry the walker to x = 6; along the wall it should still
        // cover 1.5 * 2 = 3 m.
        body.velocity = {3.0f, 0.0f, 1.5f};  // into the wall and along it
        world.Frames(1);
        furthest = std::max(furthest, walker.transform().position().x);
    }
    const glm::vec3 at = walker.transform().position();
    // The centre can come no nearer than the face less the radius, 1.5 - 0.3 = 1.2. Using the
    // furthest point of all frames also catches a brief push into the wall.
    CHECK(furthest < 1.5f - 0.3f + 0.01f);
    CHECK(at.x > 1.5f - 0.3f - 0.02f);                          // pressed against it
    CHECK(at.z == doctest::Approx(1.5f * 2.0f).epsilon(0.03));  // the motion along it is kept
    CHECK(at.y == 0.9f);
    CHECK(walker.transform().up().y == doctest::Approx(1.0f));
}

TEST_CASE("velocity and spin written by the game are kept and move the body") {
    PhysicsScene world;
    GameObject& thing = world.scene.CreateObject("Thing");
    thing.AddComponent<SphereCollider>();
    auto& body = thing.AddComponent<Rigidbody>();
    // With no ground, no gravity and no spin damping, nothing may change what was written, so
    // after one second the position equals the velocity and the turn is 90 degrees.
    body.useGravity = false;
    body.angularDamping = 0.0f;
    body.velocity = {1.0f, 2.0f, -3.0f};
    body.angularVelocityDegreesPerSecond = {0.0f, 90.0f, 0.0f};
    world.Seconds(1.0f);
    CHECK(body.velocity == glm::vec3(1.0f, 2.0f, -3.0f));
    CHECK(body.angularVelocityDegreesPerSecond.y == doctest::Approx(90.0f));
    const glm::vec3 p = thing.transform().position();
    CHECK(p.x == doctest::Approx(1.0f));
    CHECK(p.y == doctest::Approx(2.0f));
    CHECK(p.z == doctest::Approx(-3.0f));
    CHECK(thing.transform().eulerAngles().y == doctest::Approx(90.0f).epsilon(0.01));
}

TEST_CASE("force modes: newtons over a step, newton-seconds, or a velocity change") {
    struct Case {
        const char* name;
        ForceMode mode;
        glm::vec3 push;
    };
    // Each changes the velocity of a 2 kg body by 1 m/s along x in one 1/60 s frame.
    const Case cases[] = {
        {"force", ForceMode::Force, {120.0f, 0.0f, 0.0f}},
        {"impulse", ForceMode::Impulse, {2.0f, 0.0f, 0.0f}},
        {"velocity change", ForceMode::VelocityChange, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        PhysicsScene world;
        GameObject& thing = world.scene.CreateObject("Thing");
        thing.AddComponent<SphereCollider>();
        auto& body = thing.AddComponent<Rigidbody>();
        body.mass = 2.0f;
        body.useGravity = false;
        world.Frames(1);
        // For the force row, 120 N over 1/60 s is 2 N s, which on 2 kg gives 1 m/s; the half push
        // after it brings the total to 1.5.
        body.AddForce(c.push, c.mode);
        body.AddForce(c.push * 0.5f, c.mode);  // pushes add up
        world.Frames(1);
        CHECK(body.velocity.x == doctest::Approx(1.5f));
        world.Frames(1);
        CHECK(body.velocity.x == doctest::Approx(1.5f));  // spent, not applied again
    }
}

TEST_CASE("a force applied every frame holds a body against gravity") {
    PhysicsScene world;
    GameObject& thing = world.scene.CreateObject("Thing");
    thing.transform().SetPosition({0.0f, 5.0f, 0.0f});
    thing.AddComponent<BoxCollider>();
    auto& body = thing.AddComponent<Rigidbody>();
    body.mass = 3.0f;
    for (int frame = 0; frame < 60; ++frame) {
        // Equals the body's weight, 29.43 N. A force is spent by the step that uses it, so leaving
        // out a frame would let the body drop.
        body.AddForce({0.0f, 9.81f * 3.0f, 0.0f});
        world.Frames(1);
    }
    CHECK(thing.transform().position().y == doctest::Approx(5.0f).epsilon(0.001));
    // Its speed stays near zero throughout, so a sleep rule that looked at speed alone would
    // wrongly put it to rest in mid-air.
    CHECK_FALSE(body.isSleeping());  // hovering by a force is not resting
}

TEST_CASE("constraints hold against gravity, pushes and spin") {
    struct Case {
        const char* name;
        RigidbodyConstraints constraints;
    };
    const Case cases[] = {
        {"height", RigidbodyConstraints::FreezePositionY},
        {"x and z", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ},
        {"all rotation", RigidbodyConstraints::FreezeRotation},
        {"turn about y only", RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        PhysicsScene world;
        world.Ground();
        GameObject& crate = world.Crate("Crate", {0.0f, 2.0f, 0.0f});
        crate.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        auto& body = *crate.GetComponent<Rigidbody>();
        body.constraints = c.constraints;
        // Spin about all three axes, a sideways push and an off-centre explosion disturb every
        // direction at once, so a frozen axis holds only if the constraint removes its share.
        body.angularVelocityDegreesPerSecond = {40.0f, 50.0f, 60.0f};
        body.AddForce({3.0f, 0.0f, 2.0f}, ForceMode::VelocityChange);
        body.AddExplosionForce(5.0f, {0.3f, 1.0f, -0.6f}, 3.0f);
        const glm::vec3 start = crate.transform().position();
        const glm::quat startRotation = crate.transform().rotation();
        world.Seconds(1.0f);
        const Transform& t = crate.transform();
        const glm::vec3 at = t.position();
        // Zero when nothing turned. The dot product is the cosine of half the angle, and its
        // absolute value is taken because q and -q are the same rotation.
        const float turned = 1.0f - std::abs(glm::dot(t.rotation(), startRotation));
        // Checks both ways: a frozen height must stay exactly the same, and in the other rows the
        // crate must have fallen from 2 m.
        CHECK((at.y == start.y) == HasAll(c.constraints, RigidbodyConstraints::FreezePositionY));
        // The one row that freezes x freezes z too, so testing the x flag covers both.
        if (HasAll(c.constraints, RigidbodyConstraints::FreezePositionX)) {
            CHECK(at.x == start.x);
            CHECK(at.z == start.z);
        }
        if (HasAll(c.constraints, RigidbodyConstraints::FreezeRotation)) CHECK(turned < 1e-6f);
        // With only the turn about y left free, the crate must stay upright yet turn; 0.01 here
        // means about 16 degrees.
        if (c.constraints == (RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ)) {
            CHECK(t.up().y == doctest::Approx(1.0f));
            CHECK(turned > 0.01f);
        }
    }
}

TEST_CASE("what wakes a sleeping body") {
    PhysicsScene world;
    GameObject& ground = world.Ground();
    GameObject& crate = world.Crate("Crate", {0.0f, 0.5f, 0.0f});
    auto& body = *crate.GetComponent<Rigidbody>();
    // doctest runs the test again from the top for each subcase, so every one starts with a fresh
    // scene and a crate already asleep.
    world.Seconds(1.0f);
    REQUIRE(body.isSleeping());
    // Two more frames with nothing happening show that sleep lasts, so a later waking is due to
    // the subcase.
    world.Frames(2);
    REQUIRE(body.isSleeping());

    SUBCASE("a velocity write") {
        body.velocity = {0.0f, 3.0f, 0.0f};
        world.Frames(1);
        CHECK_FALSE(body.isSleeping());
        CHECK(crate.transform().position().y > 0.5f);
    }
    SUBCASE("a force") {
        body.AddForce({0.0f, 0.0f, 4.0f}, ForceMode::Impulse);
        // AddForce wakes the body at once, before any step, unlike AddExplosionForce, which waits
        // for the next one.
        CHECK_FALSE(body.isSleeping());
        world.Frames(1);
        CHECK(body.velocity.z > 1.0f);
    }
    SUBCASE("game code moving it") {
        crate.transform().SetPosition({0.0f, 2.0f, 0.0f});
        // Ten frames of falling cover about 0.14 m; a body still asleep would hang at exactly 2.0.
        world.Frames(10);
        CHECK(crate.transform().position().y < 2.0f);  // falling again
    }
    SUBCASE("something landing on it") {
        world.Crate("Dropped", {0.3f, 3.0f, 0.0f});
        // The fall from underside 2.5 to the crate's top at 1.0 takes about 0.55 s, so this looks
        // just after the landing, before the crate can settle again.
        world.Seconds(0.6f);
        CHECK_FALSE(body.isSleeping());
    }
    SUBCASE("the ground under it going away") {
        world.scene.Destroy(ground);
        // Half a second of free fall is about 1.2 m, from 0.5 to roughly -0.7, enough to pass the
        // check below.
        world.Seconds(0.5f);
        CHECK(crate.transform().position().y < -0.5f);
    }
    SUBCASE("a nudge from something resting on it does not") {
        // Placed exactly on top, with its underside at 1.0, so there is contact but no impact.
        world.Crate("Resting", {0.0f, 1.5f, 0.0f});
        world.Seconds(1.5f);
        CHECK(body.isSleeping());
        CHECK(world.scene.physics().awakeBodyCount() == 0);
    }
    SUBCASE("Sleep and WakeUp") {
        body.WakeUp();
        CHECK_FALSE(body.isSleeping());
        body.Sleep();
        world.Frames(5);
        CHECK(body.isSleeping());
    }
}

TEST_CASE("kinematic bodies move by their transform or velocity and push dynamic ones") {
    PhysicsScene world;
    world.Ground();
    GameObject& pusher = world.scene.CreateObject("Pusher");
    pusher.transform().SetPosition({-2.0f, 0.5f, 0.0f});
    pusher.AddComponent<BoxCollider>();
    auto& kinematic = pusher.AddComponent<Rigidbody>();
    kinematic.isKinematic = true;
    GameObject& crate = world.Crate("Crate", {0.0f, 0.5f, 0.0f});
    world.Seconds(1.0f);
    CHECK(pusher.transform().position() == glm::vec3(-2.0f, 0.5f, 0.0f));  // no gravity, no ground reaction

    kinematic.velocity = {2.0f, 0.0f, 0.0f};
    world.Seconds(1.5f);
    // From -2 at 2 m/s for 1.5 s gives 1.0: neither the ground nor the crate slows a kinematic
    // body.
    CHECK(pusher.transform().position().x == doctest::Approx(1.0f));
    CHECK(kinematic.velocity == glm::vec3(2.0f, 0.0f, 0.0f));
    // Two half widths put the crate's centre 1.0 ahead of the pusher; 0.95 leaves 5 cm for contact
    // overlap.
    CHECK(crate.transform().position().x > 1.0f + 0.95f);  // shoved ahead, not overlapped

    // Cleared first, or the old velocity would carry the pusher on from its new place and the
    // exact comparison would fail.
    kinematic.velocity = glm::vec3(0.0f);
    pusher.transform().SetPosition({1.0f, 0.5f, 5.0f});  // moved by the game
    world.Frames(1);
    CHECK(pusher.transform().position() == glm::vec3(1.0f, 0.5f, 5.0f));
}

TEST_CASE("the same scene and frame times give the same result") {
    auto run = [](double frameSeconds) {
        PhysicsScene world;
        world.Ground();
        // These pointers are held while more crates are added, so the scene must keep components
        // where they are as it grows.
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject& crate = world.Crate("Crate", {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.1f * static_cast<float>(i % 2)});
            crate.transform().SetEulerAngles({7.0f * static_cast<float>(i), 0.0f, 3.0f});
            bodies.push_back(crate.GetComponent<Rigidbody>());
        }
        for (int frame = 0; frame < 150; ++frame) {
            // The clock is moved by hand so the frame length can be chosen; it has to advance
            // before the frame that uses it.
            world.context.time.Advance(frameSeconds);
            world.scene.RunFrame();
        }
        std::vector<float> state;
        for (Rigidbody* body : bodies) {
            const glm::vec3 p = body->transform().position();
            const glm::quat q = body->transform().rotation();
            // Seven numbers per body, compared bit for bit, so even a rounding difference from a
            // changed order of work shows up.
            state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return state;
    };
    // Each frame length is compared only with itself; runs of different lengths are not expected
    // to agree.
    CHECK(run(1.0 / 60.0) == run(1.0 / 60.0));
    CHECK(run(1.0 / 30.0) == run(1.0 / 30.0));
}

TEST_CASE("a heap of mixed bodies dropped together comes to rest on the ground and sleeps") {
    // The cases no single drop shows: bodies landing on bodies, wedged between others,
    // rolling off the heap. Each must end still, above the ground.
    PhysicsScene world;
    world.Ground();
    // A fixed seed drops the same heap each run. Adding or reordering a draw below changes every
    // shape after it.
    Random random(11);
    std::vector<Collider*> colliders;
    for (int i = 0; i < 30; ++i) {
        GameObject& thing = world.scene.CreateObject("Thing");
        // Heights run from 0.5 to 15 m in half-metre steps, so bodies keep landing on a heap that
        // is still moving.
        thing.transform().SetPosition({random.Range(-1.0f, 1.0f), 0.5f + 0.5f * static_cast<float>(i), random.Range(-1.0f, 1.0f)});
        thing.transform().SetEulerAngles({random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f)});
        if (i % 3 == 0) {
            colliders.push_back(&thing.AddComponent<SphereCollider>());
            // The list holds base pointers; the cast is valid because the last entry is the sphere
            // just added.
            static_cast<SphereCollider*>(colliders.back())->radius = random.Range(0.15f, 0.4f);
        } else if (i % 3 == 1) {
            auto& box = thing.AddComponent<BoxCollider>();
            box.size = {random.Range(0.2f, 1.0f), random.Range(0.2f, 1.0f), random.Range(0.2f, 1.0f)};
            colliders.push_back(&box);
        } else {
            auto& capsule = thing.AddComponent<CapsuleCollider>();
            capsule.radius = random.Range(0.1f, 0.3f);
            capsule.height = random.Range(0.6f, 1.4f);
            colliders.push_back(&capsule);
        }
        thing.AddComponent<Rigidbody>().mass = random.Range(0.5f, 5.0f);
    }
    // Starts at ground level, so only dips below it are recorded.
    float lowest = 0.0f;
    int frames = 0;
    for (; frames < 12 * 60; ++frames) {
        world.Frames(1);
        for (Collider* c : colliders) lowest = std::min(lowest, c->bounds().min.y);
        // Leaves as soon as everything sleeps; after 12 seconds without that, the next check
        // fails.
        if (world.scene.physics().awakeBodyCount() == 0) break;
    }
    CHECK(world.scene.physics().awakeBodyCount() == 0);
    CHECK(lowest > -0.3f);  // a hard landing may dip in for a frame, never through
    for (Collider* c : colliders) {
        // Once at rest only 2 cm of sinking is allowed, far stricter than the 30 cm for the moment
        // of landing.
        CHECK(c->bounds().min.y > -0.02f);
        CHECK(c->attachedRigidbody()->transform().position().y < 5.0f);  // none left floating
    }
}

TEST_CASE("a sleeper changed while asleep moves as one made that way would") {
    // Twins side by side: one sleeps and is then changed, the other is made changed and put
    // to sleep; the same push must move them exactly alike (what a sleeper kept is not reused).
    struct Case {
        const char* what;
        std::function<void(GameObject&)> change;
    };
    const Case cases[] = {
        {"mass", [](GameObject& o) { o.GetComponent<Rigidbody>()->mass = 4.0f; }},
        {"size", [](GameObject& o) { o.GetComponent<BoxCollider>()->size = {1.0f, 1.0f, 2.0f}; }},
        {"turned", [](GameObject& o) { o.transform().SetEulerAngles({0.0f, 30.0f, 0.0f}); }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        PhysicsScene world;
        world.Ground();
        GameObject& changed = world.Crate("Changed", {-3.0f, 0.5f, 0.0f});
        GameObject& made = world.Crate("Made", {3.0f, 0.5f, 0.0f});
        // Must come before the settling time, so that this twin falls asleep already in its
        // changed form.
        c.change(made);
        world.Seconds(2.0f);
        Rigidbody& a = *changed.GetComponent<Rigidbody>();
        Rigidbody& b = *made.GetComponent<Rigidbody>();
        REQUIRE(a.isSleeping());
        c.change(changed);
        // The change may have woken one twin, so both are put to sleep by hand to start the push
        // in the same state.
        a.Sleep();
        b.Sleep();
        world.Frames(3);
        // Read after the idle frames, so any settling caused by the change is not counted as
        // motion from the push.
        const glm::vec3 startA = changed.transform().position();
        const glm::vec3 startB = made.transform().position();
        // Off-centre, so the push spins them too (their inertia counts).
        a.AddExplosionForce(6.0f, startA + glm::vec3(-0.6f, -0.3f, 0.4f), 3.0f);
        b.AddExplosionForce(6.0f, startB + glm::vec3(-0.6f, -0.3f, 0.4f), 3.0f);
        world.Frames(20);
        // The twins stand 6 m apart, so distances travelled are compared, not positions.
        const glm::vec3 movedA = changed.transform().position() - startA;
        const glm::vec3 movedB = made.transform().position() - startB;
        // Guards the comparison: two bodies that both failed to move would also agree.
        CHECK(glm::length(movedA) > 0.05f);
        CHECK(glm::length(movedA - movedB) < 1e-3f);
        CHECK(glm::length(a.velocity - b.velocity) < 1e-3f);
        CHECK(glm::length(a.angularVelocityDegreesPerSecond - b.angularVelocityDegreesPerSecond) < 0.5f);
        // Allows about half a degree between the two rotations, whichever sign the quaternions
        // have.
        CHECK(std::abs(glm::dot(changed.transform().rotation(), made.transform().rotation())) > 0.99999f);
    }
}
