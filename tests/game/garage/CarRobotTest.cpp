// The car robot: choosing a car at the panel, deliveries and the reveal of model pieces, the
// completion, relaunches in every saved state, and the guards against double builds.
#include <algorithm>
#include <vector>

#include "garage/GarageFixture.h"

namespace {

struct RobotFixture : GarageFixture {
    void Start(int parts) {
        Launch();
        Frames(12);  // every start step has run, the worker's column is rebuilt
        Inventory::SetEnginePartCount(parts);
        store().SetInt(SaveKeys::FirstCarBuilt, 1);  // every button can be pressed
    }
    // At the robot, the panel open, the player presses the button of model.
    void Choose(int model) {
        Enter();
        REQUIRE(ui->carPanel->activeSelf());
        ui->carButtons[static_cast<std::size_t>(model)]->Click();
    }
    float PieceScale(int i) { return robot->carParts[static_cast<std::size_t>(i)]->transform().localScale().x; }
    bool PieceShown(int i) { return robot->carParts[static_cast<std::size_t>(i)]->activeSelf(); }
    // Frames until the car under construction leaves scale 1 (its growth), at most `limit`.
    int FramesUntilGrowth(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (robot->car && robot->car->transform().localScale() != glm::vec3(1.0f)) return frame;
        }
        return -1;
    }
};

}  // namespace

TEST_CASE_FIXTURE(RobotFixture, "a first delivery of 7 parts for a price of 20 pops the earned pieces one by one") {
    Start(7);
    Choose(0);  // price 20, 4 pieces
    store().DeleteKey(SaveKeys::FirstCarBuilt);

    REQUIRE(robot->car);
    CHECK(robot->car->gameObject().transform().parent() == &robot->transform());
    CHECK(robot->car->transform().position().z == doctest::Approx(RobotSpot.z + 3.0f));
    CHECK(robot->isWorking);
    CHECK_FALSE(robot->isDone);
    CHECK(SavedCarIndex() == 0);
    CHECK(SavedRemaining() == 13);
    CHECK(Inventory::enginePartCount() == 0);
    CHECK(ui->engineAmountText->text == "7/20");
    // 7/20 = 0.35 earns the pieces with i/4 below it: 0 and 1, shown at once at scale 0.
    CHECK(PieceShown(0));
    CHECK(PieceShown(1));
    CHECK_FALSE(PieceShown(2));
    CHECK_FALSE(PieceShown(3));
    CHECK(PieceScale(0) == 0.0f);

    Seconds(0.25);
    Frames(1);
    CHECK(PieceScale(0) > 0.0f);
    CHECK(PieceScale(1) == 0.0f);  // a quarter second later
    Seconds(0.25);
    CHECK(PieceScale(1) > 0.0f);
    Seconds(1.0);
    CHECK(PieceScale(0) == 1.0f);
    CHECK(PieceScale(1) == 1.0f);

    SUBCASE("the next visit takes only what is still needed, and the car is completed once") {
        Leave();
        Inventory::SetEnginePartCount(30);
        Enter();
        CHECK(Inventory::enginePartCount() == 17);
        CHECK(SavedRemaining() == 0);
        CHECK(ui->engineAmountText->text == "20/20");
        CHECK(PieceShown(2));
        CHECK(PieceShown(3));

        // Walking in again during the completion hands over nothing and completes nothing more.
        Leave();
        Enter();
        CHECK(Inventory::enginePartCount() == 17);
        Seconds(3.5);  // pops, growth, shrink, and the fill panel's close

        CHECK(inventory->cars == std::vector<int>{0});
        CHECK(log().Count("CarBuilt0") == 1);
        CHECK(SavedCarIndex() == -1);
        CHECK(SavedRemaining() == 0);
        CHECK(Saved(SaveKeys::FirstCarBuilt) == 1);
        CHECK_FALSE(robot->car);
        CHECK(CarClones() == 0);
        CHECK_FALSE(robot->isWorking);
        CHECK(robot->isDone);
        CHECK_FALSE(ui->fillPanel->activeSelf());

        Leave();
        Enter();  // idle again: the car panel opens
        CHECK(ui->carPanel->activeSelf());
        CHECK(Inventory::enginePartCount() == 17);
    }
}

TEST_CASE_FIXTURE(RobotFixture, "the car grows only after the last piece's pop has ended") {
    Start(20);
    Choose(0);  // the whole price at once reveals all 4 pieces
    REQUIRE(SavedRemaining() == 0);
    const int frames = FramesUntilGrowth(240);
    // The fourth pop starts after 4 x 0.25 s and takes 0.5 s.
    CHECK(frames * Dt >= 4 * 0.25 + 0.5 - 1e-9);
    CHECK(frames * Dt <= 4 * 0.25 + 0.5 + 0.25);
    Seconds(1.1);
    CHECK(inventory->cars == std::vector<int>{0});
    CHECK(CarClones() == 0);
}

TEST_CASE_FIXTURE(RobotFixture, "a delivery from an empty wallet changes nothing but the display") {
    Start(4);
    Choose(1);  // price 10
    REQUIRE(SavedRemaining() == 6);
    Leave();
    Inventory::SetEnginePartCount(0);
    ui->engineAmountText->text.clear();
    Enter();
    CHECK(SavedRemaining() == 6);
    CHECK(Inventory::enginePartCount() == 0);
    CHECK(ui->engineAmountText->text == "4/10");
}

TEST_CASE_FIXTURE(RobotFixture, "a second button press while the panel closes starts no second car") {
    Start(3);
    Choose(1);
    ui->carButtons[2]->Click();  // the panel is still shrinking
    Frames(1);
    CHECK(CarClones() == 1);
    CHECK(SavedCarIndex() == 1);
    CHECK(SavedRemaining() == 7);
    CHECK(Inventory::enginePartCount() == 0);
}

TEST_CASE_FIXTURE(RobotFixture, "two robots keep their progress under their own keys") {
    Start(0);
    GameObject& other = scene->Clone(robot->gameObject());
    other.transform().SetPosition({-20.0f, 0.5f, 0.0f});
    CarRobot& second = *other.GetComponent<CarRobot>();
    robot->SetCar(1);
    second.SetCar(2);
    CHECK(other.id() != RobotId);
    CHECK(SavedCarIndex() == 1);
    CHECK(SavedRemaining() == 10);
    CHECK(second.carIndex() == 2);
    CHECK(second.enginePartAmount() == 5);
}

TEST_CASE_FIXTURE(RobotFixture, "a relaunch while building shows the earned pieces without animation or delivery") {
    UseFileSave("robot-building");
    Start(9);
    Choose(0);  // 9 of 20 paid
    Seconds(2.0);
    REQUIRE(SavedRemaining() == 11);
    Inventory::SetEnginePartCount(5);
    Frames(1);
    Relaunch();
    Frames(1);

    REQUIRE(robot->car);
    CHECK(robot->isWorking);
    CHECK_FALSE(robot->isDone);
    CHECK(CarClones() == 1);
    // 9/20 = 0.45 earns pieces 0 and 1 of 4 (0 and 0.25 are below it).
    CHECK(ShownPieces() == 2);
    CHECK(PieceShown(0));
    CHECK(PieceShown(1));
    CHECK(PieceScale(0) == 1.0f);
    CHECK(PieceScale(1) == 1.0f);
    CHECK(SavedRemaining() == 11);
    CHECK(Inventory::enginePartCount() == 5);
    CHECK(ui->fillPanel->activeSelf());
    CHECK(ui->engineAmountText->text == "9/20");
    Seconds(1.0);
    CHECK(PieceScale(0) == 1.0f);
}

TEST_CASE_FIXTURE(RobotFixture, "a car paid in full before the game closed is finished at the next launch, once") {
    UseFileSave("robot-paid");
    SUBCASE("the owned list starts before the robot") { inventoryFirst = true; }
    SUBCASE("the robot starts before the owned list") { inventoryFirst = false; }
    Start(5);
    inventory->AddCar(3);
    Choose(2);  // price 5: paid at once
    REQUIRE(SavedRemaining() == 0);
    Seconds(0.5);  // the game closes during the completion
    REQUIRE(inventory->cars == std::vector<int>{3});
    store().DeleteKey(SaveKeys::FirstCarBuilt);
    log().Clear();
    Relaunch();
    Frames(2);

    CHECK(inventory->cars == std::vector<int>{3, 2});
    CHECK(log().Count("CarBuilt2") == 1);
    CHECK(Saved(SaveKeys::FirstCarBuilt) == 1);
    CHECK(SavedCarIndex() == -1);
    CHECK(SavedRemaining() == 0);
    CHECK_FALSE(robot->isWorking);
    CHECK(robot->isDone);
    CHECK(CarClones() == 0);
    CHECK(Inventory::enginePartCount() == 0);  // nothing charged again

    Relaunch();
    Frames(2);
    CHECK(inventory->cars == std::vector<int>{3, 2});
    // One analytics event for the car: sent with the payment, not again by either relaunch.
    CHECK(EventCount("Car Built2") == 1);
}

TEST_CASE_FIXTURE(RobotFixture, "a saved car index that names no model leaves the robot idle and the save alone") {
    UseFileSave("robot-unknown");
    Start(0);
    store().SetInt(SaveKeys::ForObject(RobotId, SaveKeys::CarIndexSuffix), 7);
    store().SetInt(SaveKeys::ForObject(RobotId, SaveKeys::EnginePartAmountSuffix), 3);
    Frames(1);
    Relaunch();
    Frames(12);

    CHECK_FALSE(robot->isWorking);
    CHECK(robot->isDone);
    CHECK(CarClones() == 0);
    CHECK(inventory->cars.empty());
    CHECK(SavedCarIndex() == 7);
    CHECK(SavedRemaining() == 3);

    SUBCASE("the next car chosen costs its full price") {
        store().SetInt(SaveKeys::FirstCarBuilt, 1);
        Inventory::SetEnginePartCount(4);
        Choose(1);  // price 10
        CHECK(SavedCarIndex() == 1);
        CHECK(SavedRemaining() == 6);
        CHECK(Inventory::enginePartCount() == 0);
    }
    SUBCASE("a button with no model behind it starts nothing") {
        robot->SetCar(9);
        CHECK_FALSE(robot->isWorking);
        CHECK(SavedCarIndex() == 7);
    }
}
