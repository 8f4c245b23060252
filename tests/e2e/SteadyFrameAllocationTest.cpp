// The game allocates nothing in a steady frame: the late world (every building open, every slot
// filled, every stack full) played for a minute, then 20 s of frames in which customers come and
// go, cheer, pay and leave, cars race and lap — and not one heap allocation. This program counts
// every allocation it makes (operator new is replaced below).
#include <doctest/doctest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "bench/game/Worlds.h"
#include "engine/platform/Runtime.h"
#include "game/content/Scenes.h"
#include "game/economy/Customer.h"
#include "game/economy/CustomerManager.h"

namespace {
std::size_t allocationCount = 0;
}

// NOTE: every form that pairs with the plain delete is replaced, nothrow and array ones too, so
// that under the sanitizers nothing allocated by their runtime is freed here by mistake.
void* operator new(std::size_t sizeBytes) {
    ++allocationCount;
    if (void* memory = std::malloc(sizeBytes == 0 ? 1 : sizeBytes)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t sizeBytes, const std::nothrow_t&) noexcept {
    ++allocationCount;
    return std::malloc(sizeBytes == 0 ? 1 : sizeBytes);
}
void* operator new[](std::size_t sizeBytes) { return operator new(sizeBytes); }
void* operator new[](std::size_t sizeBytes, const std::nothrow_t& tag) noexcept { return operator new(sizeBytes, tag); }
// NOTE: not inlined, or GCC pairs an inlined new with this free and warns of a mismatch.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { operator delete(memory); }
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { operator delete(memory); }

TEST_CASE("steady frames of the late world allocate nothing, while customers come and go") {
    constexpr double Dt = 1.0 / 60.0;
    Runtime runtime;
    runtime.context.log.SetEcho(false);
    runtime.UseMemorySave();
    runtime.SetSeed(31337);
    runtime.scenes.Add(BuildBootScene);
    runtime.scenes.Add(PrepareWorld(World::Late, *runtime.store));
    runtime.Start(0);
    for (int frame = 0; frame < 60 * 60; ++frame) runtime.Frame(Dt);
    REQUIRE(runtime.scenes.currentIndex() == 1);
    REQUIRE(CustomerManager::instance != nullptr);
    const std::vector<Ref<Customer>>& crowd = CustomerManager::instance->customerPool;
    std::vector<bool> wasOut(crowd.size(), false);
    for (std::size_t i = 0; i < crowd.size(); ++i) wasOut[i] = crowd[i] && crowd[i]->gameObject().activeSelf();

    int arrivals = 0;  // customers switched on from the pool during the counted frames
    int departures = 0;
    std::size_t allocations = 0;
    std::size_t worstFrame = 0;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        const std::size_t before = allocationCount;
        runtime.Frame(Dt);
        const std::size_t made = allocationCount - before;
        allocations += made;
        if (made > worstFrame) worstFrame = made;
        for (std::size_t i = 0; i < crowd.size() && i < wasOut.size(); ++i) {
            const bool out = crowd[i] && crowd[i]->gameObject().activeSelf();
            if (out && !wasOut[i]) ++arrivals;
            if (!out && wasOut[i]) ++departures;
            wasOut[i] = out;
        }
    }
    CHECK(allocations == 0);
    CHECK(worstFrame == 0);
    CHECK(arrivals > 5);    // the steady state is a busy one: waves came in...
    CHECK(departures > 5);  // ...and customers left
    CHECK(crowd.size() == wasOut.size());  // no customer was cloned in play either
}
