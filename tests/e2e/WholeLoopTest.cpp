// The whole loop from a fresh save, played by the scripted player through the finger only: it
// breaks scrap, builds the first car, parks it on the drag strip, lets the customers pay, collects
// the bills, builds better cars for the lanes and buys the first building. Half-way the game is
// closed and launched again on the same save; a new player picks up where the save stands.
#include <string>
#include <vector>

#include "app/scrapworks/Bot.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/EconomyTuning.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarRobot.h"
#include "game/shell/SaveKeys.h"
#include "game/tracks/DragTrack.h"
#include "tests/e2e/GameDriver.h"

namespace {

// A new player opens the first building in about ten minutes; the scripted player, quicker in
// the yard, must not be slower than that.
constexpr double FirstBuildingLimitSeconds = 600.0;

// Frames with the scripted player at the finger until done() holds or limitSeconds have passed.
// The player looks at every frame's outcome before the check, so it has seen what ends the play.
bool Play(GameDriver& game, Bot& bot, const std::function<bool()>& done, double limitSeconds) {
    const double end = game.Clock() + limitSeconds;
    for (;;) {
        bot.Update(game.runtime);
        if (done()) return true;
        if (game.Clock() >= end) return false;
        game.runtime.Frame(GameDriver::Dt);
    }
}

int Saved(const GameDriver& game, std::string_view key) { return game.runtime.store->GetInt(key, -99); }

int SavedLane(const GameDriver& game, int lane) { return Saved(game, SaveKeys::ForSlot(show::DragStripId, lane)); }

void CheckNoWarnings(const GameDriver& game) {
    for (const Log::Line& line : game.runtime.context.log.lines()) {
        CAPTURE(line.text);
        CHECK(line.level == Log::Level::Info);
    }
}

// What the first launch leaves behind, to compare with the next one.
struct Progress {
    int gold = 0;
    int parts = 0;
    int bills = 0;
    double seconds = 0.0;
};

}  // namespace

TEST_CASE("whole loop: from a fresh save to the first building, closed and launched again half-way") {
    TempDir dir;
    const std::string save = dir.File("save.db");
    Progress before;

    {
        GameDriver game(save);
        game.Launch();
        game.Frames(2);  // everything has started
        Bot bot;
        const DragTrack& strip = *game.runtime.scene().FindComponent<DragTrack>();
        const MoneySpawner& stripStack = *strip.moneyStack;
        CHECK(Saved(game, SaveKeys::FirstCarBuilt) == -99);

        // Two cars on the strip, bills on its stack and parts carried for the next car.
        REQUIRE(Play(
            game, bot,
            [&] { return strip.cars[1] && stripStack.moneys.size() >= 3 && Inventory::enginePartCount() >= 10; }, 360.0));
        // The tutorial milestones, in order, the first car about a minute in.
        CHECK(bot.firstCarSeconds > 0.0);
        CHECK(bot.firstCarSeconds < 120.0);
        CHECK(bot.firstParkingSeconds > bot.firstCarSeconds);
        CHECK(bot.firstMoneySeconds > 0.0);
        CHECK(Saved(game, SaveKeys::FirstCarBuilt) == 1);
        CHECK(Saved(game, SaveKeys::FirstCarPlaced) == 1);
        CHECK(Saved(game, SaveKeys::FirstMoneyCollected) == 1);
        // The first and second models on the lanes, nothing owned unparked, the robot idle.
        CHECK(SavedLane(game, 0) == 0);
        CHECK(SavedLane(game, 1) == 1);
        CHECK(CarInventory::instance->cars.empty());
        CHECK(Saved(game, SaveKeys::CarCount) == 0);
        CHECK(Saved(game, SaveKeys::ForObject(show::RobotId, SaveKeys::CarIndexSuffix)) == -1);
        CHECK(strip.moneyStack->moneyMult == show::Cars[0].moneyValue + show::Cars[1].moneyValue);
        // The wallet and the stack as saved.
        CHECK(Saved(game, SaveKeys::Gold) == Inventory::gold());
        CHECK(Saved(game, SaveKeys::EnginePartCount) == Inventory::enginePartCount());
        CHECK(Saved(game, SaveKeys::ForObject(show::DragStackId, SaveKeys::MoneyCountSuffix)) ==
              static_cast<int>(stripStack.moneys.size()));
        CHECK(Inventory::gold() > 0);
        before = {Inventory::gold(), Inventory::enginePartCount(), static_cast<int>(stripStack.moneys.size()), game.Clock()};
        CheckNoWarnings(game);
        game.runtime.Shutdown();
    }

    GameDriver game(save);
    game.Launch();
    game.Seconds(1.0);  // the stacks rebuild their saved bills
    Scene& scene = game.runtime.scene();
    const DragTrack& strip = *scene.FindComponent<DragTrack>();
    GameObject* snackBarObject = scene.FindObject("Snack Bar");
    REQUIRE(snackBarObject != nullptr);
    const Building& snackBar = *snackBarObject->GetComponent<Building>();

    // Everything comes back: the wallet, the carried parts, both parked cars and the bills.
    CHECK(Inventory::gold() == before.gold);
    CHECK(Inventory::enginePartCount() == before.parts);
    REQUIRE(strip.cars[0]);
    REQUIRE(strip.cars[1]);
    CHECK(strip.cars[0]->_name == show::Cars[0].name);
    CHECK(strip.cars[1]->_name == show::Cars[1].name);
    CHECK(static_cast<int>(strip.moneyStack->moneys.size()) == before.bills);
    CHECK_FALSE(snackBar.isOpened());

    // A new player on this save goes on: better cars, the bills, and the snack bar.
    Bot bot;
    REQUIRE(Play(
        game, bot, [&] { return snackBar.isOpened(); }, FirstBuildingLimitSeconds - before.seconds));
    REQUIRE(bot.buildingsOpened.size() == 1);
    CHECK(bot.buildingsOpened[0].first == "Snack Bar");
    // What it reports at the end of a run: the milestones of the first launch as earlier ones.
    const std::vector<std::string> report = bot.Report();
    REQUIRE(report.size() == 4);
    CHECK(report[0] == "first car: in an earlier run");
    CHECK(report[3].rfind("Snack Bar opened at ", 0) == 0);
    CHECK(game.runtime.context.log.Count("Snack Bar Built") == 1);
    CHECK(Saved(game, SaveKeys::ForObject(economy::SnackBarId, SaveKeys::RemainingCostSuffix)) == 0);
    CHECK(Saved(game, SaveKeys::ForObject(economy::SnackBarId, SaveKeys::IsOpenedSuffix)) == 1);
    CHECK(Saved(game, SaveKeys::Gold) == Inventory::gold());
    // A better car replaced the first model on the strip.
    CHECK(SavedLane(game, 0) > 0);
    CHECK(strip.moneyStack->moneyMult > show::Cars[0].moneyValue + show::Cars[1].moneyValue);
    // The shop's own stack starts once the opening is over.
    const MoneySpawner* shopStack = snackBar.openObject->GetComponentInChildren<MoneySpawner>(true);
    REQUIRE(shopStack != nullptr);
    REQUIRE(game.RunUntil([&] { return shopStack->gameObject().activeInHierarchy(); }, 4.0 * Building::OpenStepSeconds + 0.5));
    CheckNoWarnings(game);
}
