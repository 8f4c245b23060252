/*
 * Checks what the physics world answers to rays and sphere overlaps, and that the answers keep up
 * when colliders are resized, moved or switched off. Each case builds a PhysicsScene and places
 * objects whose hit points can be worked out by hand, then queries and compares, mostly after
 * running frames so that the world has taken a step. The last three cases change a collider after
 * the world has settled, because shapes are then kept from step to step and a missed change would
 * show up as a hit on the old shape.
 */
#include <doctest/doctest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace {

// The length of the difference is compared, so the tolerance bounds the error over the three axes
// together. The captured components are printed when the check fails.
void CheckVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    CAPTURE(actual.x);
    CAPTURE(actual.y);
    CAPTURE(actual.z);
    CHECK(glm::length(actual - expected) < tolerance);
}

}  // namespace

TEST_CASE("a ray hits the exact shape of boxes, balls and capsules") {
    struct Case {
        const char* name;
        glm::vec3 origin;
        glm::vec3 direction;  // not unit length on purpose, for some
        glm::vec3 point;
        glm::vec3 normal;
    };
    const float s = std::sqrt(0.5f);
    // The first ray runs at z = 0.2 and meets the face that goes from the corner (-s, 0) to (0, s)
    // in x and z. On it x = z - s, which gives 0.2 - 0.707 = -0.507.
    const Case cases[] = {
        // A unit box at (0, 0.5, 0) turned 45 degrees about y: a corner points at -x, and the
        // face beside it, towards +z, leans at 45 degrees.
        {"turned box, slanted face", {-5.0f, 0.5f, 0.2f}, {2.0f, 0.0f, 0.0f}, {0.2f - s, 0.5f, 0.2f}, {-s, 0.0f, s}},
        {"turned box, from above", {0.2f, 9.0f, 0.1f}, {0.0f, -1.0f, 0.0f}, {0.2f, 1.0f, 0.1f}, {0.0f, 1.0f, 0.0f}},
        // A ball of radius 0.5 at (4, 1, 0).
        {"ball", {4.0f, 1.0f, -6.0f}, {0.0f, 0.0f, 1.0f}, {4.0f, 1.0f, -0.5f}, {0.0f, 0.0f, -1.0f}},
        // A standing capsule at (-4, 1, -4), radius 0.5, 2 m tall: side, then top cap.
        {"capsule side", {-4.0f, 1.2f, -9.0f}, {0.0f, 0.0f, 1.0f}, {-4.0f, 1.2f, -4.5f}, {0.0f, 0.0f, -1.0f}},
        {"capsule cap", {-4.0f, 8.0f, -4.0f}, {0.0f, -3.0f, 0.0f}, {-4.0f, 2.0f, -4.0f}, {0.0f, 1.0f, 0.0f}},
        // A unit box scaled by its parent to 4 x 1 x 1 at (0, 0.5, 6): its end at x = 2.
        {"scaled by its parent", {9.0f, 0.5f, 6.0f}, {-1.0f, 0.0f, 0.0f}, {2.0f, 0.5f, 6.0f}, {1.0f, 0.0f, 0.0f}},
    };
    PhysicsScene world;
    GameObject& box = world.scene.CreateObject("Box");
    box.transform().SetPosition({0.0f, 0.5f, 0.0f});
    box.transform().SetEulerAngles({0.0f, 45.0f, 0.0f});
    box.AddComponent<BoxCollider>();
    GameObject& ball = world.scene.CreateObject("Ball");
    ball.transform().SetPosition({4.0f, 1.0f, 0.0f});
    ball.AddComponent<SphereCollider>();
    GameObject& capsule = world.scene.CreateObject("Capsule");
    capsule.transform().SetPosition({-4.0f, 1.0f, -4.0f});
    capsule.AddComponent<CapsuleCollider>();
    // The beam gets its size and place through this parent: its local x range of -0.5 to 0.5
    // becomes -2 to 2, and its local (0, 0.5, 0) lands at (0, 0.5, 6).
    GameObject& stretcher = world.scene.CreateObject("Stretcher");
    stretcher.transform().SetLocalScale({4.0f, 1.0f, 1.0f});
    stretcher.transform().SetPosition({0.0f, 0.0f, 6.0f});
    GameObject& beam = world.scene.CreateObject("Beam", &stretcher);
    beam.transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    beam.AddComponent<BoxCollider>();
    world.Frames(1);

    // One name per row of cases, in the same order, since index steps along with the loop. A row
    // added or moved there needs the same change here.
    const char* expectedNames[] = {"Box", "Box", "Ball", "Capsule", "Capsule", "Beam"};
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        RaycastHit hit;
        REQUIRE(world.scene.physics().Raycast(c.origin, c.direction, 100.0f, hit));
        CheckVec(hit.point, c.point);
        CheckVec(hit.normal, c.normal);
        // The distance is in world units even when the direction is not unit length: the capsule
        // cap ray has a direction of length 3 and falls from y = 8 to y = 2, so 6 is expected, not
        // 2.
        CHECK(hit.distance == doctest::Approx(glm::length(c.point - c.origin)));
        CHECK(hit.collider->gameObject().name() == expectedNames[index++]);
    }
}

// doctest runs this body again from the top for each subcase, so each gets a fresh world and a
// collider switched off in one is back in the next. On the line x = 0, y = 1 the front faces are
// at z = -0.5 for the zone, 1.5 for Near and 5.5 for Far.
TEST_CASE("ray misses, reach, and what a ray ignores") {
    PhysicsScene world;
    world.Ground();
    GameObject& near = world.scene.CreateObject("Near");
    near.transform().SetPosition({0.0f, 1.0f, 2.0f});
    near.AddComponent<SphereCollider>();
    GameObject& far = world.scene.CreateObject("Far");
    far.transform().SetPosition({0.0f, 1.0f, 6.0f});
    far.AddComponent<BoxCollider>();
    GameObject& zone = world.scene.CreateObject("Zone");
    zone.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    world.Frames(1);
    PhysicsWorld& physics = world.scene.physics();
    RaycastHit hit;

    SUBCASE("the nearest of several, past a trigger") {
        // Near's front is 1.5 + 5 = 6.5 away. The zone stands before it but is passed over,
        // because triggers count only when the last argument asks for them.
        REQUIRE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));
        CHECK(hit.collider->gameObject().name() == "Near");
        CHECK(hit.distance == doctest::Approx(6.5f));
    }
    SUBCASE("triggers when asked") {
        REQUIRE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit, true));
        CHECK(hit.collider == &trigger);
        CHECK(hit.distance == doctest::Approx(4.5f));
        CheckVec(hit.normal, {0.0f, 0.0f, -1.0f});
    }
    SUBCASE("misses") {
        // A reach of 6 ends at z = 1, half a unit before Near. The ray at x = 5 runs level, one
        // unit above the ground, so it does not meet that either.
        CHECK_FALSE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 6.0f, hit));    // too short
        CHECK_FALSE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, -1.0f}, 50.0f, hit));  // away
        CHECK_FALSE(physics.Raycast({5.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));   // beside
        CHECK_FALSE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 0.0f}, 50.0f, hit));   // no direction
    }
    SUBCASE("a ray from inside a collider passes out of it") {
        // The origin is Near's own centre, so Near must not be reported at distance zero or at its
        // far side.
        REQUIRE(physics.Raycast({0.0f, 1.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));
        CHECK(hit.collider->gameObject().name() == "Far");
    }
    SUBCASE("the ground, from above") {
        REQUIRE(physics.Raycast({8.0f, 5.0f, 8.0f}, {0.0f, -1.0f, 0.0f}, 50.0f, hit));
        CHECK(hit.collider->gameObject().name() == "Ground");
        CheckVec(hit.point, {8.0f, 0.0f, 8.0f});
    }
    SUBCASE("disabled and inactive colliders are not there") {
        // No frame runs between these changes and the ray, so the query itself must take them into
        // account. The zone is still on the line, but does not count here.
        near.GetComponent<SphereCollider>()->SetEnabled(false);
        far.SetActive(false);
        CHECK_FALSE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));
    }
    SUBCASE("a collider added since the last step is found where it is now") {
        GameObject& late = world.scene.CreateObject("Late");
        late.AddComponent<SphereCollider>();
        late.transform().SetPosition({0.0f, 1.0f, -2.0f});  // moved after it joined
        // No step follows the move, so the query has to use the present pose. The ball's front is
        // at z = -2.5, which is 2.5 from the origin.
        REQUIRE(physics.Raycast({0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));
        CHECK(hit.collider->gameObject().name() == "Late");
        CHECK(hit.distance == doctest::Approx(2.5f));
    }
}

TEST_CASE("OverlapSphere lists the colliders a ball touches") {
    PhysicsScene world;
    world.Ground();
    world.Crate("Touching", {1.4f, 0.5f, 0.0f});
    world.Crate("Apart", {2.5f, 0.5f, 0.0f});
    GameObject& zone = world.scene.CreateObject("Zone");
    zone.transform().SetPosition({-1.0f, 1.0f, 0.0f});
    zone.AddComponent<SphereCollider>().isTrigger = true;
    world.Frames(1);
    // If the query kept these nulls, names() would dereference them.
    std::vector<Collider*> found{nullptr, nullptr, nullptr};  // replaced, not appended to

    auto names = [&] {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject().name());
        return out;
    };
    // The ground is 1.0 below the centre and Touching's near side is at x = 0.9, both within 1.1,
    // while Apart begins at x = 2.0. The names are compared in order, so Ground must also come
    // before Touching.
    CHECK(world.scene.physics().OverlapSphere({0.0f, 1.0f, 0.0f}, 1.1f, found) == 2);
    CHECK(names() == std::vector<std::string>{"Ground", "Touching"});
    // The zone's surface is 0.5 from the centre, so asking for triggers adds just that one.
    CHECK(world.scene.physics().OverlapSphere({0.0f, 1.0f, 0.0f}, 1.1f, found, true) == 3);
    CHECK(world.scene.physics().OverlapSphere({0.0f, 5.0f, 0.0f}, 1.0f, found) == 0);
    CHECK(found.empty());
}

// No frame is run in this case, so bounds() and attachedRigidbody() must answer from the current
// transforms and components, not from the last step.
TEST_CASE("a collider's bounds and attached body follow its object") {
    PhysicsScene world;
    GameObject& root = world.scene.CreateObject("Root");
    GameObject& child = world.scene.CreateObject("Child", &root);
    GameObject& grandchild = world.scene.CreateObject("Grandchild", &child);
    root.transform().SetPosition({1.0f, 2.0f, 3.0f});
    child.transform().SetLocalScale(glm::vec3(2.0f));
    auto& box = grandchild.AddComponent<BoxCollider>();
    box.center = {0.5f, 0.0f, 0.0f};
    // The child's scale of 2 applies to the box's offset as well as to its size: 0.5 becomes 1,
    // which puts the centre at x = 1 + 1 = 2.
    const Bounds b = box.bounds();
    CheckVec(b.center(), {2.0f, 2.0f, 3.0f});
    CheckVec(b.size(), glm::vec3(2.0f));

    CHECK(box.attachedRigidbody() == nullptr);
    auto& body = root.AddComponent<Rigidbody>();
    CHECK(box.attachedRigidbody() == &body);
    // The nearest enabled body up the parent chain wins. Once the child's is disabled, the search
    // goes on to the root's.
    auto& nearer = child.AddComponent<Rigidbody>();
    CHECK(box.attachedRigidbody() == &nearer);
    nearer.SetEnabled(false);
    CHECK(box.attachedRigidbody() == &body);
}

TEST_CASE("a resting collider's kept shape follows every change to its pose and its own fields") {
    // The world keeps the shapes of static and sleeping colliders from step to step; each case
    // changes one thing the shape is made from and a ray straight down must see the new shape.
    PhysicsScene world;
    GameObject& holder = world.scene.CreateObject("Holder");
    GameObject& object = world.scene.CreateObject("Shape", &holder);
    auto& box = object.AddComponent<BoxCollider>();
    auto& ball = object.AddComponent<SphereCollider>();
    auto& capsule = object.AddComponent<CapsuleCollider>();
    // The three shapes share one object, so they are set 20 apart to give each ray a single shape
    // to meet.
    ball.center = {20.0f, 0.0f, 0.0f};
    capsule.center = {40.0f, 0.0f, 0.0f};
    world.Frames(2);

    auto topAt = [&](float x) {
        RaycastHit hit;
        REQUIRE(world.scene.physics().Raycast({x, 50.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, hit));
        return hit.point.y;
    };
    CHECK(topAt(0.0f) == doctest::Approx(0.5f));
    CHECK(topAt(20.0f) == doctest::Approx(0.5f));
    CHECK(topAt(40.0f) == doctest::Approx(1.0f));

    struct Case {
        const char* what;
        std::function<void()> change;
        float x;
        float top;
    };
    // The changes pile up, so the order of the rows matters. After the parent scale the box top is
    // -1 + 2 * (2 + 1 + 1.5) = 8. The ball's centre is then at -1 + 2 * 2 = 3 and its radius
    // doubles to 4, giving 7. The capsule's height doubles to 8, giving 3 + 4 = 7, but its radius
    // stays 5 because only y is scaled; as 10 is more than 8 it ends as a ball with its top at 3 +
    // 5 = 8.
    const Case cases[] = {
        {"box size", [&] { box.size = {1.0f, 3.0f, 1.0f}; }, 0.0f, 1.5f},
        {"box center", [&] { box.center = {0.0f, 1.0f, 0.0f}; }, 0.0f, 2.5f},
        {"object position", [&] { object.transform().SetLocalPosition({0.0f, 2.0f, 0.0f}); }, 0.0f, 4.5f},
        {"parent position", [&] { holder.transform().SetPosition({0.0f, -1.0f, 0.0f}); }, 0.0f, 3.5f},
        {"parent scale", [&] { holder.transform().SetLocalScale({1.0f, 2.0f, 1.0f}); }, 0.0f, 8.0f},
        {"ball radius", [&] { ball.radius = 2.0f; }, 20.0f, 7.0f},
        {"capsule height", [&] { capsule.height = 4.0f; }, 40.0f, 7.0f},
        {"capsule radius", [&] { capsule.radius = 5.0f; }, 40.0f, 8.0f},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        c.change();
        world.Frames(1);
        CHECK(topAt(c.x) == doctest::Approx(c.top).epsilon(1e-4));
        world.Frames(1);  // and it stays where it went
        CHECK(topAt(c.x) == doctest::Approx(c.top).epsilon(1e-4));
    }
}

TEST_CASE("a sleeping body's kept shape follows its collider's fields") {
    PhysicsScene world;
    world.Ground();
    GameObject& crate = world.Crate("Crate", {0.0f, 0.5f, 0.0f});
    world.Seconds(2.0f);
    // Without this the case could pass on an awake body and say nothing about a kept shape.
    REQUIRE(crate.GetComponent<Rigidbody>()->isSleeping());
    RaycastHit hit;
    crate.GetComponent<BoxCollider>()->center = {3.0f, 0.0f, 0.0f};
    world.Frames(1);
    // The box now spans x = 2.5 to 3.5. With the old shape the ray would still hit, but it would
    // hit the ground, so the collider is what has to be compared.
    REQUIRE(world.scene.physics().Raycast({3.0f, 50.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f, hit));
    CHECK(hit.collider == crate.GetComponent<BoxCollider>());
}

TEST_CASE("a moving body's shapes follow a change to its collider made while it stood still") {
    // A body that stands still keeps its colliders' shapes in its own frame from step to step. A
    // collider grown then (its body's centre and turn stay as they were), and the body set moving
    // in the same frame, must move the grown shape.
    PhysicsScene world;
    GameObject& cart = world.scene.CreateObject("Cart");
    cart.transform().SetPosition({0.0f, 0.5f, 0.0f});
    auto& box = cart.AddComponent<BoxCollider>();
    auto& body = cart.AddComponent<Rigidbody>();
    body.isKinematic = true;
    // These frames let the body stand still long enough for its shapes to be kept.
    world.Frames(3);

    box.size = {1.0f, 2.0f, 1.0f};
    body.velocity = {0.0f, 0.0f, 6.0f};
    world.Frames(1);
    const float z = cart.transform().position().z;
    // One frame at 6 units a second moves the cart 6 / 60 = 0.1. The grown box reaches 0.5 + 1 =
    // 1.5, where the old size would give 1.0.
    REQUIRE(z == doctest::Approx(0.1f));
    RaycastHit hit;
    REQUIRE(world.scene.physics().Raycast({0.0f, 50.0f, z}, {0.0f, -1.0f, 0.0f}, 100.0f, hit));
    CHECK(hit.collider == &box);
    CHECK(hit.point.y == doctest::Approx(1.5f));
}
