// Steady frames must not allocate; the binary counts every operator new
// (tests/support/AllocationCounter.h).
#include <doctest/doctest.h>

#include "PhysicsFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Counts without storing anything, so that listening does not allocate either.
class TriggerCounter : public Component {
public:
    int enters = 0;
    int exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};
}  // namespace

TEST_CASE("steady physics frames do not allocate, while bodies move, rest, and cross triggers") {
    PhysicsScene world;
    world.Ground();
    for (int i = 0; i < 20; ++i) {
        world.Crate("Crate", {static_cast<float>(i % 5) * 1.5f, 0.5f + static_cast<float>(i / 5) * 1.2f, 0.0f});
    }
    // A pendulum of a kinematic ball swinging through a trigger, so overlaps begin and end.
    GameObject& zone = world.scene.CreateObject("Zone");
    zone.transform().SetPosition({0.0f, 1.0f, 6.0f});
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    auto& counter = zone.AddComponent<TriggerCounter>();
    GameObject& swinger = world.scene.CreateObject("Swinger");
    swinger.AddComponent<SphereCollider>().radius = 0.3f;
    swinger.AddComponent<Rigidbody>().isKinematic = true;
    RaycastHit hit;
    std::vector<Collider*> found;
    found.reserve(64);

    auto frame = [&](int i) {
        swinger.transform().SetPosition({std::sin(static_cast<float>(i) * 0.1f) * 3.0f, 1.0f, 6.0f});
        world.Frames(1);
        world.scene.physics().Raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, hit);
        world.scene.physics().OverlapSphere({0.0f, 0.5f, 0.0f}, 2.0f, found);
    };
    for (int i = 0; i < 120; ++i) frame(i);  // warm up: every list reaches its working size
    const std::int64_t before = AllocationsSoFar();
    for (int i = 120; i < 240; ++i) frame(i);
    CHECK(AllocationsSoFar() == before);
    CHECK(counter.enters > 2);
    CHECK(counter.exits > 2);
}
