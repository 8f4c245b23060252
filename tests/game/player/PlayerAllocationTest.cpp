// A steady frame of the worker allocates nothing: steering, walking, standing and working on a
// pile (blows included), the detection and the view cone. This file replaces the binary's global
// operator new to count calls.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "WorkerFixture.h"
#include "engine/render/Render.h"
#include "game/player/FOVObject.h"

namespace {

std::atomic<std::int64_t> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    std::abort();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
        const std::int64_t before = allocations.load();
        Frames(120);
        CHECK(allocations.load() - before == 0);
        CHECK(animator->GetBool("isMoving"));
    }
    SUBCASE("standing and working") {
        Frames(30);
        REQUIRE(animator->GetBool("isWorking"));
        const float health = pile.currentHealth();
        const std::int64_t before = allocations.load();
        Frames(120);
        CHECK(allocations.load() - before == 0);
        CHECK(pile.currentHealth() < health);  // blows landed meanwhile
    }
}
