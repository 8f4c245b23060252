// Steady frames must not allocate; the binary counts every operator new
// (tests/support/AllocationCounter.h).

#include "tests/engine/view/ViewFixture.h"
#include "tests/support/AllocationCounter.h"

TEST_CASE_FIXTURE(ViewFixture, "steady frames of cameras, blends, paths and carts do not allocate") {
    Camera& camera = MakeCamera("Main", {0, 10, -10});
    camera.isMain = true;
    GameObject& target = scene.CreateObject("Target");
    // Moves the target in LateUpdate, so the following camera has a new place to reach in every
    // frame.
    target.AddComponent<LateMover>().velocity = {1, 0, 0.5f};
    VirtualCamera& chase = scene.CreateObject("Chase").AddComponent<VirtualCamera>();
    chase.follow = &target;
    chase.followOffset = {0, 14, -10};
    VirtualCamera& shot = MakeShot("Shot", 5, {3, 4, 5});

    Path& ring = scene.CreateObject("Ring").AddComponent<Path>();
    ring.SetWaypoints({{0, 0, 0}, {10, 0, 0}, {12, 0, 8}, {2, 0, 12}});
    ring.SetLooped(true);
    DollyCart& cart = scene.CreateObject("Cart").AddComponent<DollyCart>();
    cart.path = &ring;
    cart.speed = 3.0f;
    DollyCart& shuttle = scene.CreateObject("Shuttle").AddComponent<DollyCart>();
    shuttle.path = &ring;
    shuttle.positionUnits = PathUnits::Native;
    // A negative speed in native units drives the second cart backwards, beside the first one
    // going forwards by distance.
    shuttle.speed = -0.7f;
    // Frames run before the count starts, so that buffers which grow on first use have their size.
    RunFrames(10);

    float sink = 0.0f;  // keeps the queries from being optimised away
    const std::int64_t before = AllocationsSoFar();
    for (int frame = 0; frame < 240; ++frame) {
        // Switches the shot at frames 0, 50, 100, 150 and 200: off first, then on and off in turn.
        if (frame % 50 == 0) shot.gameObject().SetActive(!shot.gameObject().activeSelf());  // blends both ways
        if (frame == 120) ring.SetWaypoint(2, {14, 0, 9});                                  // re-measured in place
        RunFrames(1);
        const glm::vec3 screen = camera.WorldToScreenPoint(target.transform().position());
        if (std::optional<glm::vec3> ground = camera.ScreenPointToGround(glm::vec2(screen), 0.0f)) sink += ground->x;
        // The frame number serves as a distance and grows to 239, several times round the loop, so
        // wrapping is exercised too.
        sink += ring.ToDistance(ring.ToNative(static_cast<float>(frame)));
    }
    // Read before the checks, so that anything doctest allocates for them is not counted.
    const std::int64_t after = AllocationsSoFar();
    CHECK(after == before);
    CHECK(sink != 0.0f);
}
