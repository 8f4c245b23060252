// The game allocates nothing in a steady frame: the late world (every building open, every slot
// filled, every stack full) played for a minute, then 20 s of frames in which customers come and
// go, cheer, pay and leave, cars race and lap — and not one heap allocation. This program counts
// every allocation it makes (it links bench/game/HeapCounter.cpp, which replaces operator new).
#include <doctest/doctest.h>

#include <vector>

#include "bench/game/HeapCounter.h"
#include "bench/game/Worlds.h"
#include "engine/platform/Runtime.h"
#include "game/content/Scenes.h"
#include "game/economy/Customer.h"
#include "game/economy/CustomerManager.h"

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
        const std::size_t before = HeapAllocations();
        runtime.Frame(Dt);
        const std::size_t made = HeapAllocations() - before;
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
