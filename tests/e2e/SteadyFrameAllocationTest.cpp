// The game makes no heap call in a steady frame, whoever would make it (the game, the C library,
// SQLite, the sound mix): this program counts every call of the malloc family and of operator new
// (it links bench/game/HeapCounter.cpp). Two late worlds, each on a save file with the sound mixed
// at a device's rate, played for a minute and then counted for 20 s:
//   - every stack full: customers come and go, cheer, pay and leave, cars race and lap;
//   - the stacks part-full, played by the scripted player: bills land on the stacks, the player
//     collects them, and the save commits what changed, every few frames.
#include <doctest/doctest.h>

#include <memory>
#include <vector>

#include "app/scrapworks/Bot.h"
#include "bench/game/HeapCounter.h"
#include "bench/game/Worlds.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Runtime.h"
#include "game/content/Scenes.h"
#include "game/economy/Customer.h"
#include "game/economy/CustomerManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/shell/SaveKeys.h"
#include "tests/game/SaveFolder.h"

namespace {

int StackedBills(const Runtime& runtime) {
    std::vector<MoneySpawner*> stacks;
    runtime.scene().FindComponents(stacks);
    int bills = 0;
    for (const MoneySpawner* stack : stacks) bills += runtime.store->GetInt(SaveKeys::ForObject(stack->id(), SaveKeys::MoneyCountSuffix));
    return bills;
}

}  // namespace

TEST_CASE("steady frames of the late worlds make no heap call, while money lands and is collected") {
    for (const World world : {World::Late, World::Played}) {
        CAPTURE(WorldName(world));
        constexpr double Dt = 1.0 / 60.0;
        SaveFolder folder("steady-frame");
        Runtime runtime;
        runtime.context.log.SetEcho(false);
        runtime.audio.SetOutput(std::make_unique<BufferOutput>(44100, 0.0));
        runtime.OpenSave(folder.savePath());
        runtime.SetSeed(31337);
        runtime.scenes.Add(BuildBootScene);
        runtime.scenes.Add(PrepareWorld(world, *runtime.store));
        runtime.Start(0);
        Bot bot;
        const bool played = WorldPlayed(world);
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (played) bot.Update(runtime);
            runtime.Frame(Dt);
        }
        REQUIRE(runtime.scenes.currentIndex() == 1);
        REQUIRE(CustomerManager::instance != nullptr);
        const std::vector<Ref<Customer>>& crowd = CustomerManager::instance->customerPool;
        std::vector<bool> wasOut(crowd.size(), false);
        for (std::size_t i = 0; i < crowd.size(); ++i) wasOut[i] = crowd[i] && crowd[i]->gameObject().activeSelf();

        int arrivals = 0;  // customers switched on from the pool during the counted frames
        int departures = 0;
        int landed = 0;  // bills paid onto the stacks
        int collected = 0;
        std::size_t calls = 0;
        std::size_t worstFrame = 0;
        for (int frame = 0; frame < 20 * 60; ++frame) {
            if (played) bot.Update(runtime);  // the player's own calls are not the frame's
            const int billsBefore = StackedBills(runtime);
            const HeapCount before = CountHeap();
            runtime.Frame(Dt);
            const std::size_t made = (CountHeap() - before).calls;
            const int change = StackedBills(runtime) - billsBefore;
            if (change > 0) landed += change;
            if (change < 0) collected -= change;
            calls += made;
            if (made > worstFrame) worstFrame = made;
            for (std::size_t i = 0; i < crowd.size() && i < wasOut.size(); ++i) {
                const bool out = crowd[i] && crowd[i]->gameObject().activeSelf();
                if (out && !wasOut[i]) ++arrivals;
                if (!out && wasOut[i]) ++departures;
                wasOut[i] = out;
            }
        }
        CHECK(calls == 0);
        CHECK(worstFrame == 0);
        CHECK(arrivals > 5);                   // the steady state is a busy one: waves came in...
        CHECK(departures > 5);                 // ...and customers left
        CHECK(crowd.size() == wasOut.size());  // no customer was cloned in play either
        if (played) {
            CHECK(landed > 5);     // customers paid onto the stacks (and the save committed it)...
            CHECK(collected > 5);  // ...and the player took bills away
        }
        runtime.Shutdown();
    }
}
