// The later game, played by the scripted player through the finger only, from saves written
// straight into the store:
//   - the shops open and the gold for both shows: it walks to their plots north of the yard and
//     buys them;
//   - every building open, the donut arena and the circuit with empty slots and a weak car, two
//     owned cars waiting, the parts for one more car carried: it fills every slot and replaces
//     the weakest car, while the customers walk to all five stacks, the far tracks past the
//     yard's fence included, and hardly ever give a point up.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/scrapworks/Bot.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/EconomyTuning.h"
#include "game/content/ShowTuning.h"
#include "game/economy/CustomerManager.h"
#include "game/garage/CarInventory.h"
#include "game/shell/SaveKeys.h"
#include "game/tracks/TrackBase.h"
#include "tests/e2e/GameDriver.h"

namespace {

constexpr int TinCan = 0;
constexpr int Rumblebox = 3;
constexpr int SkyHopper = 4;
constexpr double PlaySeconds = 400.0;

std::unique_ptr<KeyValueStore> OpenSave(const std::string& path, Log& log, const std::vector<int>& openBuildings) {
    log.SetEcho(false);
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path, log);
    REQUIRE(store != nullptr);
    for (const std::string_view milestone : {SaveKeys::FirstCarBuilt, SaveKeys::FirstCarPlaced, SaveKeys::FirstMoneyCollected}) {
        store->SetInt(milestone, 1);
    }
    for (int camera = 0; camera < 6; ++camera) store->SetInt(SaveKeys::CamActivated(camera), 1);
    for (const int building : openBuildings) {
        store->SetInt(SaveKeys::ForObject(building, SaveKeys::RemainingCostSuffix), 0);
        store->SetInt(SaveKeys::ForObject(building, SaveKeys::IsOpenedSuffix), 1);
    }
    return store;
}

void WriteLateSave(const std::string& path) {
    Log log;
    const std::unique_ptr<KeyValueStore> store =
        OpenSave(path, log, {economy::SnackBarId, economy::SouvenirsId, economy::DonutArenaId, economy::CircuitId});
    const struct {
        int track;
        std::vector<int> slots;
    } tracks[] = {
        {show::DragStripId, {SkyHopper, SkyHopper}},
        {show::DonutArenaId, {SkyHopper, SkyHopper, -1}},
        {show::CircuitId, {TinCan, SkyHopper, SkyHopper, -1}},
    };
    for (const auto& track : tracks) {
        for (int slot = 0; slot < static_cast<int>(track.slots.size()); ++slot) {
            store->SetInt(SaveKeys::ForSlot(track.track, slot), track.slots[slot]);
        }
    }
    store->SetInt(SaveKeys::CarCount, 2);
    store->SetInt(SaveKeys::OwnedCar(0), SkyHopper);
    store->SetInt(SaveKeys::OwnedCar(1), Rumblebox);
    store->SetInt(SaveKeys::EnginePartCount, show::Cars[SkyHopper].price);
    store->SetInt(SaveKeys::ForObject(show::RobotId, SaveKeys::CarIndexSuffix), -1);
    REQUIRE(store->Commit() == CommitResult::Committed);
}

}  // namespace

TEST_CASE("mid game: the scripted player walks to the plots beyond the yard and buys both shows") {
    // Both plots lie north of the yard; a walk that meets the yard's fence never gets there.
    TempDir dir;
    const std::string save = dir.File("save.db");
    {
        Log log;
        const std::unique_ptr<KeyValueStore> store = OpenSave(save, log, {economy::SnackBarId, economy::SouvenirsId});
        store->SetInt(SaveKeys::ForSlot(show::DragStripId, 0), SkyHopper);
        store->SetInt(SaveKeys::ForSlot(show::DragStripId, 1), SkyHopper);
        store->SetInt(SaveKeys::Gold, economy::DonutArenaCost + economy::CircuitCost);
        REQUIRE(store->Commit() == CommitResult::Committed);
    }
    GameDriver game(save);
    game.Launch();
    Bot bot;
    const double end = game.Clock() + 120.0;
    while (game.Clock() < end && bot.buildingsOpened.size() < 2) {
        bot.Update(game.runtime);
        game.runtime.Frame(GameDriver::Dt);
    }
    REQUIRE(bot.buildingsOpened.size() == 2);
    CHECK(bot.buildingsOpened[0].first == "Donut Arena");
    CHECK(bot.buildingsOpened[1].first == "Circuit");
    CHECK(Inventory::gold() == 0);
}

TEST_CASE("late game: every slot filled, the weakest car replaced, customers reach the far tracks") {
    TempDir dir;
    const std::string save = dir.File("save.db");
    WriteLateSave(save);

    GameDriver game(save);
    game.Launch();
    game.Seconds(1.0);  // the stacks rebuild their saved bills
    Bot bot;
    const double end = game.Clock() + PlaySeconds;
    while (game.Clock() < end) {
        bot.Update(game.runtime);
        game.runtime.Frame(GameDriver::Dt);
    }

    std::vector<TrackBase*> tracks;
    game.runtime.scene().FindComponents(tracks);
    REQUIRE(tracks.size() == 3);
    for (const TrackBase* track : tracks) {
        CAPTURE(track->gameObject().name());
        CHECK(track->gameObject().activeInHierarchy());
        for (int slot = 0; slot < track->slotCount; ++slot) {
            CAPTURE(slot);
            CHECK(track->carIndexes[slot] >= Rumblebox);
            CHECK(game.runtime.store->GetInt(SaveKeys::ForSlot(track->id(), slot), -99) == track->carIndexes[slot]);
        }
    }
    // The Tin Can made way for a new Sky Hopper and waits in the owned list: no slot wants it.
    CHECK(game.runtime.store->GetInt(SaveKeys::ForSlot(show::CircuitId, 0), -99) == SkyHopper);
    const std::vector<int>& owned = CarInventory::instance->cars;
    CHECK(std::find(owned.begin(), owned.end(), TinCan) != owned.end());

    // The customers: about one claim a second over the five stacks, and next to no give-ups
    // (before they got by each other in the lane east of the yard, about two in a hundred).
    {
        const CustomerManager& customers = *CustomerManager::instance;
        CAPTURE(customers.claimCount);
        CAPTURE(customers.giveUpCount);
        CHECK(customers.claimCount > 250);
        CHECK(customers.giveUpCount * 100 < customers.claimCount);
    }
    for (const Log::Line& line : game.runtime.context.log.lines()) {
        CAPTURE(line.text);
        CHECK(line.level == Log::Level::Info);
    }
}
