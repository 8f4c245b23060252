// A steady frame of the worker allocates nothing: steering, walking, standing and working on a
// pile (blows included), the detection and the view cone. The binary counts
// operator new (tests/support/AllocationCounter.h).
#include <cstdint>

#include "WorkerFixture.h"
#include "engine/render/Render.h"
#include "game/player/FOVObject.h"
#include "tests/support/AllocationCounter.h"

TEST_CASE_FIXTURE(WorkerFixture, "walking and working allocate nothing in a steady frame") {
    GameObject& cone = scene->CreateObject("ViewCone", worker);
    cone.AddComponent<MeshRenderer>();
    cone.AddComponent<FOVObject>();
    Scrap& pile = AddPile({1.2f, 0.5f, 0.0f}, 1.0e6f, 4);
    Frames(30);

    SUBCASE("walking with the finger held") {
        Press({540.0f, 960.0f});
        Frames(1);
        Move({700.0f, 1100.0f});
        Frames(30);  // out of reach of the pile, steady
        const std::int64_t before = AllocationsSoFar();
        Frames(120);
        CHECK(AllocationsSoFar() - before == 0);
        CHECK(animator->GetBool("isMoving"));
    }
    SUBCASE("standing and working") {
        Frames(30);
        REQUIRE(animator->GetBool("isWorking"));
        const float health = pile.currentHealth();
        const std::int64_t before = AllocationsSoFar();
        Frames(120);
        CHECK(AllocationsSoFar() - before == 0);
        CHECK(pile.currentHealth() < health);  // blows landed meanwhile
    }
}
