// The money end of the game, through the finger only: a save with gold in it, the worker walks
// onto the snack bar's plot and buys it (gold and saved price change in the same frame, the shop
// opens, says so in the log and starts its money stack); customers come in through the gate,
// stand at its counter and pay bills onto its stack; then a part payment for the souvenir shop
// is cut short by closing the game mid-count-down, and the next launch shows all of it paid.
// And the donut arena: its show stays off (no viewing points for the customers) until bought.
#include <map>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "game/content/EconomyTuning.h"
#include "game/economy/Building.h"
#include "game/economy/Customer.h"
#include "game/economy/CustomerManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/economy/Point.h"
#include "game/economy/Shop.h"
#include "game/player/Arrow.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "tests/e2e/GameDriver.h"

namespace {

constexpr int LeftOver = 200;  // gold left after the snack bar: not enough for the souvenirs
constexpr int StartGold = economy::SnackBarCost + LeftOver;
static_assert(LeftOver < economy::SouvenirsCost, "the souvenirs must stay part paid");

Building& FindBuilding(const GameDriver& game, const char* name) {
    GameObject* object = game.runtime.scene().FindObject(name);
    REQUIRE(object != nullptr);
    Building* building = object->GetComponent<Building>();
    REQUIRE(building != nullptr);
    return *building;
}

MoneySpawner& StackOf(const Building& building) {
    MoneySpawner* stack = building.openObject->GetComponentInChildren<MoneySpawner>(true);
    REQUIRE(stack != nullptr);
    return *stack;
}

int Saved(const GameDriver& game, int id, std::string_view suffix) {
    return game.runtime.store->GetInt(SaveKeys::ForObject(id, suffix), -99);
}

std::string LabelOf(const Building& building) { return building.costText ? building.costText->text : "(no label)"; }

// Walks the worker along waypoints (clear of planters and money stacks), the finger held down.
void WalkVia(GameDriver& game, std::initializer_list<glm::vec3> waypoints) {
    for (const glm::vec3 stop : waypoints) {
        REQUIRE(game.WalkTo([stop] { return stop; }, [&game, stop] { return GroundDistance(game.WorkerPosition(), stop) < 0.9f; },
                            12.0));
    }
}

// Walks at the building until the wallet drops (the entry's payment) and returns in that frame.
void WalkInto(GameDriver& game, const Building& building, int goldBefore) {
    const glm::vec3 at = building.transform().position();
    REQUIRE(game.WalkTo([at] { return at; }, [goldBefore] { return Inventory::gold() < goldBefore; }, 6.0));
}

}  // namespace

TEST_CASE("economy loop: buy the snack bar, customers pay at its counter, a part payment survives a close mid-count-down") {
    TempDir dir;
    const std::string save = dir.File("save.db");
    int shopBills = 0;

    {
        GameDriver game(save);
        game.runtime.store->SetInt("gold", StartGold);  // earned in an earlier session
        game.Launch();
        game.Frames(2);
        Building& snackBar = FindBuilding(game, "Snack Bar");
        Building& souvenirs = FindBuilding(game, "Souvenirs");
        MoneySpawner& shopStack = StackOf(snackBar);
        REQUIRE(snackBar.gameObject().id() == economy::SnackBarId);
        REQUIRE(shopStack.id() == economy::SnackBarStackId);
        CHECK(Inventory::gold() == StartGold);
        CHECK(LabelOf(snackBar) == "Cost:0/" + std::to_string(economy::SnackBarCost));
        CHECK_FALSE(snackBar.isOpened());
        CHECK_FALSE(shopStack.gameObject().activeInHierarchy());
        // The guidance arrow knows the robot, the first track and that track's stack.
        const Arrow* arrow = game.runtime.scene().FindComponent<Arrow>();
        REQUIRE(arrow != nullptr);
        CHECK(arrow->robot);
        CHECK(arrow->track);
        CHECK(arrow->moneyStack);

        // Across the walkway, south of the robot, then onto the plot.
        WalkVia(game, {{3.0f, 0.0f, -24.0f}});
        WalkInto(game, snackBar, StartGold);
        // The whole price leaves the wallet and the save in the frame of the entry.
        CHECK(Inventory::gold() == LeftOver);
        CHECK(game.runtime.store->GetInt("gold") == LeftOver);
        CHECK(Saved(game, economy::SnackBarId, SaveKeys::RemainingCostSuffix) == 0);
        CHECK(game.runtime.context.log.Count("Snack Bar Built") == 0);  // the label counts down first
        game.LiftFinger();

        REQUIRE(game.RunUntil([&] { return snackBar.isOpened(); }, Building::CountDownSeconds + 0.2));
        CHECK(LabelOf(snackBar) == "Cost:300/300");
        CHECK(Saved(game, economy::SnackBarId, SaveKeys::IsOpenedSuffix) == 1);
        CHECK(game.runtime.context.log.Count("Snack Bar Built") == 1);
        CHECK(snackBar.particles->activeSelf());
        CHECK_FALSE(shopStack.gameObject().activeInHierarchy());  // on at the end of the opening
        REQUIRE(game.RunUntil([&] { return shopStack.gameObject().activeInHierarchy(); }, 4.0 * Building::OpenStepSeconds + 0.2));
        CHECK_FALSE(snackBar.closedObject->activeSelf());

        // Out of the customers' way, clear of the stack.
        WalkVia(game, {{4.0f, 0.0f, -21.0f}});
        game.LiftFinger();

        // Customers come in at the gate, stand at the counter and pay onto the shop's stack.
        const Shop* shop = snackBar.openObject->GetComponent<Shop>();
        REQUIRE(shop != nullptr);
        REQUIRE(static_cast<int>(shop->points.size()) == economy::ShopPoints);
        // Where each customer switched on (appeared) and off (left), from here on.
        std::map<const Customer*, bool> wasOn;
        std::map<const Customer*, glm::vec3> appearedAt;
        int appeared = 0;
        int left = 0;
        bool gateCustomerAtCounter = false;
        const auto watchCrowd = [&] {
            for (const Ref<Customer>& entry : CustomerManager::instance->customerPool) {
                const Customer* customer = entry.Get();
                if (customer == nullptr) continue;
                const bool on = customer->gameObject().activeInHierarchy();
                const glm::vec3 at = customer->transform().position();
                const auto seen = wasOn.find(customer);
                if (seen != wasOn.end() && on != seen->second) {
                    if (on) {
                        ++appeared;
                        appearedAt[customer] = at;
                        // A new clone is jittered up to 1 m along x; one step walked since.
                        CHECK(GroundDistance(at, economy::Entry) < 1.3f);
                    } else {
                        ++left;
                        // Out through the gate; several leaving at once stop where they touch
                        // the one ahead of them, which counts as there.
                        CHECK(GroundDistance(at, economy::Exit) < 2.5f);
                    }
                }
                wasOn[customer] = on;
            }
            for (const Ref<Point>& point : shop->points) {
                if (point->customer && appearedAt.count(point->customer.Get()) > 0) gateCustomerAtCounter = true;
            }
        };
        watchCrowd();
        REQUIRE(game.RunUntil(
            [&] {
                watchCrowd();
                return gateCustomerAtCounter && left > 0 && Saved(game, economy::SnackBarStackId, SaveKeys::MoneyCountSuffix) >= 2;
            },
            60.0));
        CHECK(appeared > 0);
        CHECK(left > 0);
        shopBills = Saved(game, economy::SnackBarStackId, SaveKeys::MoneyCountSuffix);
        game.Seconds(0.6);  // the last bill lands
        CHECK(static_cast<int>(shopStack.moneys.size()) == Saved(game, economy::SnackBarStackId, SaveKeys::MoneyCountSuffix));
        shopBills = Saved(game, economy::SnackBarStackId, SaveKeys::MoneyCountSuffix);
        CHECK(Inventory::gold() == LeftOver);  // nobody collected them

        // Along the gate side to the souvenir shop, and onto its plot with too little gold.
        WalkVia(game, {{4.0f, 0.0f, -30.0f}, {18.0f, 0.0f, -37.0f}, {20.0f, 0.0f, -36.5f}});
        shopBills = Saved(game, economy::SnackBarStackId, SaveKeys::MoneyCountSuffix);
        WalkInto(game, souvenirs, LeftOver);
        CHECK(Inventory::gold() == 0);
        CHECK(Saved(game, economy::SouvenirsId, SaveKeys::RemainingCostSuffix) == economy::SouvenirsCost - LeftOver);
        game.Frames(10);  // a third of the count-down: the label is still on its way
        CHECK(LabelOf(souvenirs) != "Cost:" + std::to_string(LeftOver) + "/" + std::to_string(economy::SouvenirsCost));
        CHECK_FALSE(souvenirs.isOpened());
        game.runtime.Shutdown();
    }

    // The next launch: all of the part payment shows, the snack bar is open with its bills.
    GameDriver again(save);
    again.Launch();
    again.Frames(2);
    Building& snackBar = FindBuilding(again, "Snack Bar");
    Building& souvenirs = FindBuilding(again, "Souvenirs");
    CHECK(Inventory::gold() == 0);
    CHECK(LabelOf(souvenirs) == "Cost:" + std::to_string(LeftOver) + "/" + std::to_string(economy::SouvenirsCost));
    CHECK(Saved(again, economy::SouvenirsId, SaveKeys::RemainingCostSuffix) == economy::SouvenirsCost - LeftOver);
    CHECK_FALSE(souvenirs.isOpened());
    CHECK(souvenirs.closedObject->activeInHierarchy());
    CHECK(snackBar.isOpened());
    CHECK_FALSE(snackBar.closedObject->activeSelf());
    MoneySpawner& shopStack = StackOf(snackBar);
    CHECK(shopStack.gameObject().activeInHierarchy());
    CHECK(Saved(again, economy::SnackBarStackId, SaveKeys::MoneyCountSuffix) >= shopBills);
    again.Seconds(MoneySpawner::RebuildDelaySeconds + 0.1);
    CHECK(static_cast<int>(shopStack.moneys.size()) >= shopBills);  // the saved pile is back
}

TEST_CASE("economy loop: the donut arena is closed until bought, then its show comes on with its stack and viewing points") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    game.runtime.store->SetInt("gold", economy::DonutArenaCost);
    game.Launch();
    game.Frames(2);
    Building& arena = FindBuilding(game, "Donut Arena");
    REQUIRE(arena.gameObject().id() == economy::DonutArenaId);
    CHECK(LabelOf(arena) == "Cost:0/" + std::to_string(economy::DonutArenaCost));
    // The show lives inside the open look: off, with its stack and points, until bought.
    MoneySpawner& showStack = StackOf(arena);
    CHECK_FALSE(showStack.gameObject().activeInHierarchy());
    const std::size_t pointsBefore = CustomerManager::instance->customerPoints.size();
    for (const Ref<Point>& point : CustomerManager::instance->customerPoints) CHECK(point->gameObject().activeInHierarchy());

    // Between the yard's fence and the robot, up the lot, and onto the plot from the near side.
    const glm::vec3 plot = arena.transform().position();
    WalkVia(game, {{3.0f, 0.0f, -23.0f}, {3.0f, 0.0f, plot.z - 4.0f}, {plot.x, 0.0f, plot.z - 4.0f}});
    WalkInto(game, arena, economy::DonutArenaCost);
    CHECK(Inventory::gold() == 0);
    CHECK(Saved(game, economy::DonutArenaId, SaveKeys::RemainingCostSuffix) == 0);
    game.LiftFinger();

    REQUIRE(game.RunUntil([&] { return arena.isOpened(); }, Building::CountDownSeconds + 0.2));
    CHECK(game.runtime.context.log.Count("Donut Arena Built") == 1);
    // The show's stack is on in the track, so it starts with the open look, which grows in.
    CHECK(showStack.gameObject().activeInHierarchy());
    game.Seconds(4.0 * Building::OpenStepSeconds + 0.1);
    CHECK(arena.openObject->transform().localScale().x == doctest::Approx(1.0f));
    CHECK_FALSE(arena.closedObject->activeSelf());
    CHECK(CustomerManager::instance->customerPoints.size() > pointsBefore);  // the show's points joined
}
