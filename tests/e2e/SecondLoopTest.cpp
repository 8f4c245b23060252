// The second loop end to end, through the finger only: break piles in the yard and pick up their
// parts, carry them to the car robot, pick the first model on its panel, watch it finish, start a
// second one, walk onto the drag strip's pad and tap the owned car: it races. A relaunch on the
// same save brings back the robot's half-built car, the owned list and the parked car, and the
// race runs again.
#include <string>

#include "engine/render/Render.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/content/ShowTuning.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/garage/CarUICard.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/tracks/DragTrack.h"
#include "game/tracks/TrackUI.h"
#include "tests/e2e/GameDriver.h"

namespace {

int Saved(GameDriver& game, std::string_view key) { return game.runtime.store->GetInt(key, -99); }
int SavedRobot(GameDriver& game, std::string_view suffix) { return Saved(game, SaveKeys::ForObject(show::RobotId, suffix)); }

int ShownPieces(const CarRobot& robot) {
    int shown = 0;
    for (const Ref<GameObject>& piece : robot.carParts) shown += piece && piece->activeSelf() ? 1 : 0;
    return shown;
}

// The pieces a car shows once `delivered` of its `price` parts are in: piece i of n stands once
// more than i / n of the price is delivered.
int EarnedPieces(const CarRobot& robot, int delivered, int price) {
    const int pieces = static_cast<int>(robot.carParts.size());
    int earned = 0;
    for (int i = 0; i < pieces; ++i) earned += delivered * pieces > i * price ? 1 : 0;
    return earned;
}

// Runs until lane 0's cart has passed the finish mark; the cart must be still at the start first.
bool RaceLaneZero(GameDriver& game, DragTrack& strip) {
    DollyCart& cart = *strip.dollies[0];
    const float mark = cart.path->ToDistance(1.0f);
    return game.RunUntil([&] { return cart.position >= mark; }, 16.0);
}

constexpr glm::vec3 RobotPad = layout::Robot + show::RobotPadOffset;

}  // namespace

TEST_CASE("second loop: build a car at the robot, race it on the drag strip, and find it all again after a relaunch") {
    TempDir dir;
    const std::string save = dir.File("save.db");
    const int tinCan = show::Cars[0].price;  // the first model's price
    const int pipsqueak = show::Cars[1].price;
    int carried = 0;  // engine parts collected in the yard: the first car and some for the second
    int handed = 0;   // of those, the parts the second car gets

    {
        GameDriver game(save);
        game.Launch();
        game.Seconds(0.5);
        Scene& scene = game.runtime.scene();
        CarRobot& robot = *scene.FindComponent<CarRobot>();
        CarRobotUI& robotUi = *robot.ui;
        DragTrack& strip = *scene.FindComponent<DragTrack>();
        CHECK(Inventory::enginePartCount() == 0);

        // The yard first, by hand: piles broken and picked clean until the first car and ten
        // parts more are carried (two parts a pickup, so the last pile may bring a few more).
        CollectEngineParts(game, tinCan + 10, 100.0);
        carried = Inventory::enginePartCount();
        handed = carried - tinCan;
        REQUIRE(handed >= 10);
        REQUIRE(handed < pipsqueak);  // the second car is left half-built
        CHECK(game.runtime.store->GetInt(SaveKeys::EnginePartCount) == carried);
        CHECK_FALSE(robotUi.carPanel->activeInHierarchy());

        // Out of the yard, round its fence and onto the robot's pad: its car panel pops up.
        WalkOutOfYard(game);
        WalkOnto(game, {layout::Robot.x - 3.0f, 0.0f, layout::Robot.z - 9.0f});
        WalkOnto(game, RobotPad);
        CHECK(robotUi.carPanel->activeInHierarchy());
        game.Seconds(1.1);  // the pop has settled
        CHECK(robotUi.carButtons[0]->interactable);
        CHECK_FALSE(robotUi.carButtons[1]->interactable);  // only the first model before the first car

        Tap(game, robotUi.carButtons[0]->gameObject());
        CHECK(robot.isWorking);
        CHECK(SavedRobot(game, SaveKeys::CarIndexSuffix) == 0);
        CHECK(SavedRobot(game, SaveKeys::EnginePartAmountSuffix) == 0);  // paid in full at once
        CHECK(Inventory::enginePartCount() == carried - tinCan);
        CHECK(robotUi.fillPanel->activeInHierarchy());

        // The car grows, shrinks away and joins the owned list.
        REQUIRE(game.RunUntil([] { return CarInventory::instance->cars.size() == 1; }, 8.0));
        CHECK(CarInventory::instance->cars[0] == 0);
        CHECK(Saved(game, SaveKeys::FirstCarBuilt) == 1);
        CHECK(Saved(game, SaveKeys::CarCount) == 1);
        REQUIRE(game.RunUntil([&] { return !robot.isWorking; }, 4.0));
        CHECK(SavedRobot(game, SaveKeys::CarIndexSuffix) == -1);

        // Off the pad and back: every model can be picked now; the second takes the last parts.
        WalkOnto(game, RobotPad + glm::vec3(0.0f, 0.0f, -4.0f));
        WalkOnto(game, RobotPad);
        game.Seconds(1.1);
        REQUIRE(robotUi.carPanel->activeInHierarchy());
        CHECK(robotUi.carButtons[1]->interactable);
        Tap(game, robotUi.carButtons[1]->gameObject());
        CHECK(SavedRobot(game, SaveKeys::CarIndexSuffix) == 1);
        CHECK(SavedRobot(game, SaveKeys::EnginePartAmountSuffix) == pipsqueak - handed);
        CHECK(Inventory::enginePartCount() == 0);
        CHECK(ShownPieces(robot) == EarnedPieces(robot, handed, pipsqueak));  // the body, a piece more per share
        CHECK(robotUi.engineAmountText->text == std::to_string(handed) + "/" + std::to_string(pipsqueak));

        // Over to the drag strip's pad: its panel shows the owned car; a tap parks it on lane 0.
        WalkOnto(game, {layout::Robot.x + 7.0f, 0.0f, layout::Robot.z - 3.0f});
        WalkOnto(game, show::DragPad);
        REQUIRE(strip.ui->panel->activeInHierarchy());
        game.Seconds(1.1);
        REQUIRE(strip.inventoryPanel->cards.size() == 1);
        CarUICard& card = *strip.inventoryPanel->cards[0];
        CHECK(card.nameText->text == show::Cars[0].name);
        CHECK(card.moneyAmountText->text == "+" + std::to_string(show::Cars[0].moneyValue));
        Tap(game, card.gameObject());

        REQUIRE(strip.cars[0]);
        CHECK(strip.cars[0]->_name == show::Cars[0].name);
        CHECK(Saved(game, SaveKeys::ForSlot(show::DragStripId, 0)) == 0);
        CHECK(Saved(game, SaveKeys::ForSlot(show::DragStripId, 1)) == -1);
        CHECK(Saved(game, SaveKeys::FirstCarPlaced) == 1);
        CHECK(CarInventory::instance->cars.empty());
        CHECK(Saved(game, SaveKeys::CarCount) == 0);
        CHECK(strip.ui->selectedCards[0]->nameText->text == show::Cars[0].name);

        // The lamps count down, the car launches and crosses the mark; the stack now pays.
        CHECK(strip.dollies[0]->position == 0.0f);
        REQUIRE(RaceLaneZero(game, strip));
        CHECK(strip.red->IsKeywordEnabled(Material::EmissionKeyword));
        CHECK(strip.green->IsKeywordEnabled(Material::EmissionKeyword));
        game.Frames(1);
        CHECK(strip.moneyStack->moneyMult == show::Cars[0].moneyValue);
        CHECK(strip.moneyStack->isWorking);
        game.runtime.Shutdown();
    }

    GameDriver again(save);
    again.Launch();
    again.Seconds(0.5);
    Scene& scene = again.runtime.scene();
    CarRobot& robot = *scene.FindComponent<CarRobot>();
    DragTrack& strip = *scene.FindComponent<DragTrack>();

    // The half-built second car stands on the turntable with exactly its earned piece.
    CHECK(robot.isWorking);
    REQUIRE(robot.car);
    CHECK(robot.car->_name == show::Cars[1].name);
    CHECK(ShownPieces(robot) == EarnedPieces(robot, handed, pipsqueak));
    CHECK(SavedRobot(again, SaveKeys::EnginePartAmountSuffix) == pipsqueak - handed);
    CHECK(robot.ui->engineAmountText->text == std::to_string(handed) + "/" + std::to_string(pipsqueak));
    // Nothing came back to the owned list twice; the parked car is on lane 0 and races again.
    CHECK(CarInventory::instance->cars.empty());
    REQUIRE(strip.cars[0]);
    CHECK(strip.cars[0]->_name == show::Cars[0].name);
    CHECK(strip.cars[0]->transform().parent() == &strip.dollies[0]->transform());
    CHECK_FALSE(strip.cars[1]);
    REQUIRE(RaceLaneZero(again, strip));
    for (const Log::Line& line : again.runtime.context.log.lines()) CHECK(line.level == Log::Level::Info);
}
