// Unlockable buildings: the open-from-start case, partial and full payments with their bills,
// the count-down on the label, the opening chain and its money stack, and what a close of the
// game at any moment of a payment leaves in the save.
#include "economy/BuildingFixture.h"

TEST_CASE_FIXTURE(BuildingFixture, "a building that costs nothing is open from the first start") {
    UseFileSave("free");
    cost = 0;
    stackStartsOn = false;
    Launch(100);
    CHECK(SavedOpened() == 1);
    CHECK(!building->closedObject->activeSelf());
    CHECK(building->openObject->activeSelf());
    CHECK(stack->gameObject().activeSelf());  // found switched off, switched on
    Enter();
    CHECK(Inventory::gold() == 100);  // an open building takes nothing
    CHECK(BillsOut() == 0);
}

TEST_CASE_FIXTURE(BuildingFixture, "a part payment counts the label up while the save already holds it") {
    UseFileSave("part");
    Launch(120);
    CHECK(label->text == "Cost:0/500");
    CHECK(building->closedObject->activeSelf());
    CHECK(!building->openObject->activeSelf());

    Enter();
    // Gold and price move together, in the frame of the entry.
    CHECK(Inventory::gold() == 0);
    CHECK(SavedRemaining() == 380);
    CHECK(BillsOut() == 24);

    int lastPaid = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        const int paid = 500 - building->shownRemaining();
        CHECK(paid >= lastPaid);
        CHECK(paid <= 120);
        lastPaid = paid;
    }
    CHECK(label->text == "Cost:120/500");
    CHECK(SavedOpened() == -99);  // not open, nothing stored for it

    // The last bill (number 23) starts 2.3 s after the entry; 0.5 s later all are back.
    Seconds(2.4);
    CHECK(BillsOut() == 0);

    Launch();
    CHECK(label->text == "Cost:120/500");
    CHECK(SavedRemaining() == 380);
}

TEST_CASE_FIXTURE(BuildingFixture, "a game closed during the count-down keeps gold and price in agreement") {
    UseFileSave("close");
    SUBCASE("a part payment") {
        Launch(120);
        Enter();
        Seconds(0.2);
        Launch();
        CHECK(Inventory::gold() == 0);
        CHECK(SavedRemaining() == 380);
        CHECK(label->text == "Cost:120/500");
        CHECK(building->closedObject->activeSelf());
    }
    SUBCASE("the last payment: the building comes back open") {
        Launch(600);
        Enter();
        Seconds(0.2);
        Launch();
        CHECK(Inventory::gold() == 100);
        CHECK(SavedRemaining() == 0);
        CHECK(SavedOpened() == 1);
        CHECK(!building->closedObject->activeSelf());
        CHECK(building->openObject->activeSelf());
        CHECK(stack->gameObject().activeSelf());
    }
    SUBCASE("during the opening") {
        Launch(600);
        Enter();
        Seconds(0.7);  // the count-down is over, the opening chain runs
        CHECK(building->closedObject->activeSelf());
        Launch();
        CHECK(SavedOpened() == 1);
        CHECK(!building->closedObject->activeSelf());
        CHECK(building->openObject->transform().localScale() == glm::vec3(1.0f));
    }
}

TEST_CASE_FIXTURE(BuildingFixture, "the last payment opens the building and starts its money stack") {
    UseFileSave("open");
    Launch();
    store().SetInt(SaveKeys::ForObject(BuildingId, SaveKeys::RemainingCostSuffix), 380);
    Inventory::SetGold(1000);
    Launch();
    CHECK(label->text == "Cost:120/500");
    Enter();
    CHECK(Inventory::gold() == 620);
    CHECK(SavedRemaining() == 0);
    CHECK(BillsOut() == 25);  // not 76
    CHECK(Logged("Garage Shop Built") == 0);

    Seconds(Building::CountDownSeconds);
    CHECK(Logged("Garage Shop Built") == 1);
    CHECK(SavedOpened() == 1);
    CHECK(building->particles->activeSelf());
    CHECK(building->openObject->activeSelf());
    CHECK(building->openObject->transform().localScale().x < 0.01f);
    CHECK(label->text == "Cost:500/500");
    // The walkable area as it stands while the open look is still at scale 0: the kiosk's walls
    // are nowhere yet.
    NavWorld& walkable = scene->navigation();
    CHECK(walkable.IsWalkable(Spot + KioskLocal));

    // The switched-off stack comes on only at the end of the 0.8 s chain.
    Seconds(0.75);
    CHECK(building->closedObject->activeSelf() == false);
    CHECK(!stack->gameObject().activeSelf());
    Seconds(0.1);
    CHECK(stack->gameObject().activeSelf());
    CHECK(building->openObject->transform().localScale() == glm::vec3(1.0f));
    // Once the look stands at its full size, customers walk round the kiosk.
    CHECK_FALSE(walkable.IsWalkable(Spot + KioskLocal));

    Leave();
    Inventory::SetGold(50);
    Enter();
    CHECK(Inventory::gold() == 50);  // open: ignored
    CHECK(Logged("Garage Shop Built") == 1);
}

TEST_CASE_FIXTURE(BuildingFixture, "a stack already on inside the open look starts with the open look") {
    stackStartsOn = true;
    Launch(500);
    CHECK(!stack->gameObject().activeInHierarchy());
    Enter();
    Seconds(Building::CountDownSeconds);
    CHECK(stack->gameObject().activeInHierarchy());
}

TEST_CASE_FIXTURE(BuildingFixture, "small payments and no gold: the price follows exactly, with no bill under 5") {
    struct Case {
        int gold;
        int bills;
        int remaining;
    };
    const Case cases[] = {{0, 0, 500}, {4, 0, 496}, {5, 1, 495}, {49, 9, 451}};
    for (const Case& c : cases) {
        CAPTURE(c.gold);
        Launch(c.gold);
        Enter();
        CHECK(BillsOut() == c.bills);
        CHECK(SavedRemaining() == c.remaining);
        Seconds(0.6);
        CHECK(label->text == "Cost:" + std::to_string(500 - c.remaining) + "/500");
        CHECK(building->closedObject->activeSelf());
    }
}

TEST_CASE_FIXTURE(BuildingFixture, "a second entry during a count-down adds to it, never counting a payment twice") {
    UseFileSave("twice");
    Launch(100);
    Enter();
    Seconds(0.2);
    Leave();
    Inventory::SetGold(150);
    Enter();
    CHECK(SavedRemaining() == 250);  // 500 - 100 - 150
    CHECK(Inventory::gold() == 0);
    int lastPaid = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        const int paid = 500 - building->shownRemaining();
        CHECK(paid >= lastPaid);
        CHECK(paid <= 250);
        lastPaid = paid;
    }
    CHECK(label->text == "Cost:250/500");
    CHECK(SavedRemaining() == 250);

    SUBCASE("and the second one may finish the price") {
        Leave();
        Inventory::SetGold(100);
        Enter();
        Seconds(0.1);
        Leave();
        Inventory::SetGold(1000);
        Enter();
        CHECK(SavedRemaining() == 0);
        CHECK(Inventory::gold() == 850);
        Seconds(Building::CountDownSeconds);
        CHECK(Logged("Garage Shop Built") == 1);
        Seconds(1.0);
        CHECK(Logged("Garage Shop Built") == 1);
    }
}

TEST_CASE_FIXTURE(BuildingFixture, "only the player pays") {
    Launch(300);
    GameObject& crate = scene->CreateObject("Crate");
    crate.transform().SetPosition(Away);
    crate.AddComponent<SphereCollider>().radius = 0.4f;
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    Frames(1);
    crate.transform().SetPosition(Spot);
    Frames(2);
    CHECK(Inventory::gold() == 300);
    CHECK(SavedRemaining() == -99);
}
