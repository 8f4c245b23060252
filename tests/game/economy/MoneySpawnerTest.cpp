// Money stacks and the bill pool: the grid, payments, the saved pile and its rebuild, collection
// with its stagger, reused bills, and the edges before the grid exists.
#include <vector>

#include "economy/EconomyFixture.h"

namespace {

// Adds a start that waits until the stack is ready and a quick way to fill it. Tests that need a
// file save, another capacity or another area size set it before Start, because launching builds
// the scene from those values.
struct StackFixture : EconomyFixture {
    void Start() {
        Launch();
        Seconds(1.0);  // the start-up rebuild has run
    }
    // Without a starting point a bill is placed straight on its slot, so tests can check positions
    // with no wait for a hop.
    void Pay(int bills) {
        for (int i = 0; i < bills; ++i) stack->SpawnMoney();
    }
};

}  // namespace

TEST_CASE_FIXTURE(StackFixture, "saved bills are rebuilt on the grid 0.75 s after the stack starts") {
    UseFileSave("grid");
    Start();
    Pay(3);
    Frames(1);
    Relaunch();
    // 0.7 s is 42 frames and the next 0.1 s makes 48, or 0.8 s, so the two checks sit on either
    // side of the 0.75 s delay.
    Seconds(0.7);
    CHECK(stack->moneys.empty());
    Seconds(0.1);
    REQUIRE(stack->moneys.size() == 3);
    for (int x = 0; x < 3; ++x) CHECK(Near(stack->moneys[static_cast<std::size_t>(x)]->transform().position(), Slot(x, 0, 0)));
    CHECK(SavedCount() == 3);

    // 2 / 0.5 gives 4 bills a row and 4 rows a level: bill 16 starts the second level above bill 0.
    CHECK(Near(stack->SlotPosition(4), Slot(0, 0, 1)));
    // Bills fill x first, then z, then the level: 15 is 3 full rows of 4 plus 3, the last slot of
    // the ground level.
    CHECK(Near(stack->SlotPosition(15), Slot(3, 0, 3)));
    CHECK(Near(stack->SlotPosition(16), Slot(0, 1, 0)));
}

TEST_CASE_FIXTURE(StackFixture, "a payment hops a bill onto its slot; none without a bill value or room") {
    Start();
    stack->SpawnMoney({0.0f, 1.0f, 0.0f});
    REQUIRE(stack->moneys.size() == 1);
    GameObject& bill = *stack->moneys[0];
    CHECK(Near(bill.transform().position(), {0.0f, 1.0f, 0.0f}));
    CHECK(bill.activeSelf());
    // The count is saved when the payment is made, not when the bill lands.
    CHECK(SavedCount() == 1);
    Seconds(0.5);
    CHECK(Near(bill.transform().position(), Slot(0, 0, 0)));

    SUBCASE("a bill value of 0 drops the payment") {
        stack->moneyMult = 0;
        stack->SpawnMoney({0.0f, 1.0f, 0.0f});
        CHECK(stack->moneys.size() == 1);
        CHECK(SavedCount() == 1);
    }
    SUBCASE("a full stack holds capacity + 1 bills") {
        // One bill already lies there, so only 50 of the 60 payments find room. The rest must
        // neither raise the saved count nor take a bill from the pool.
        Pay(60);
        CHECK(stack->moneys.size() == 51);
        CHECK(SavedCount() == 51);
        CHECK(BillsOut() == 51);
    }
}

TEST_CASE_FIXTURE(StackFixture, "a full stack survives a relaunch and pays every bill at today's value") {
    UseFileSave("full");
    Start();
    Pay(51);
    Frames(1);
    Relaunch();
    Seconds(1.0);
    CHECK(stack->moneys.size() == 51);
    stack->moneyMult = 3;  // the track's cars are worth more now than when the bills came
    Inventory::SetGold(5);
    Enter();
    // The gold is 5 + 153 = 158 in the frame of entry, while the bills are still on their way.
    CHECK(Inventory::gold() == 5 + 51 * 3);
    CHECK(SavedCount() == 0);
    CHECK(stack->moneys.empty());
    CHECK(store().GetInt(SaveKeys::FirstMoneyCollected) == 1);
    Seconds(1.0);
    CHECK(BillsOut() == 0);
}

TEST_CASE_FIXTURE(StackFixture, "collection: only the player collects, bills leave staggered and go back to the pool") {
    Start();
    Pay(21);
    // Collection empties the stack's own list, so the bills are copied first to be followed
    // afterwards.
    std::vector<Ref<GameObject>> bills(stack->moneys.begin(), stack->moneys.end());

    SUBCASE("anything else walking in changes nothing") {
        GameObject& crate = scene->CreateObject("Crate");
        crate.AddComponent<SphereCollider>();
        crate.AddComponent<Rigidbody>().isKinematic = true;
        crate.transform().SetPosition(AreaSpot);
        Frames(2);
        CHECK(stack->moneys.size() == 21);
        CHECK_FALSE(store().HasKey(SaveKeys::FirstMoneyCollected));
    }
    SUBCASE("bill 0 leaves at once and bill 20 a tenth of a second later") {
        const glm::vec3 resting = bills[20]->transform().position();
        Enter();
        CHECK_FALSE(Near(bills[0]->transform().position(), Slot(0, 0, 0)));
        // Enter has already run one frame, so this brings the total to six frames, or 0.1 s. Bill
        // 20 must still be at rest then and be moving two frames later.
        Seconds(0.1 - Dt);
        CHECK(Near(bills[20]->transform().position(), resting));
        Frames(2);
        CHECK_FALSE(Near(bills[20]->transform().position(), resting));
        CHECK(Inventory::gold() == 21);
        Seconds(0.5);
        for (const Ref<GameObject>& bill : bills) CHECK_FALSE(bill->activeSelf());
    }
    SUBCASE("an empty stack collects nothing") {
        Enter();
        // Entry is what triggers a collection, so the worker has to leave before it can enter
        // again. Gold and the saved flag are cleared to show that the second visit sets neither.
        Leave();
        Inventory::SetGold(0);
        store().DeleteKey(SaveKeys::FirstMoneyCollected);
        Enter();
        CHECK(Inventory::gold() == 0);
        CHECK_FALSE(store().HasKey(SaveKeys::FirstMoneyCollected));
    }
}

TEST_CASE_FIXTURE(StackFixture, "a bill reused while its old shrink still runs keeps its new scale") {
    capacity = 10;  // long staggers: the last bills' shrinks outlast their flight by ~0.2 s
    Start();
    Pay(10);
    Enter();
    Leave();
    Seconds(0.49);  // every bill is back in the pool; the late ones are still shrinking
    REQUIRE(BillsOut() == 0);
    Pay(10);
    Seconds(0.5);
    REQUIRE(stack->moneys.size() == 10);
    // The comparison is exact, because an old shrink that still ran would leave the scale slightly
    // off 1.
    for (const Ref<GameObject>& bill : stack->moneys) CHECK(bill->transform().localScale() == glm::vec3(1.0f));
    CHECK(pool->moneyPool.size() == 11);  // the stack's room (capacity + 1), made ahead and reused
}

TEST_CASE_FIXTURE(StackFixture, "a payment before the rebuild neither divides by zero nor counts a bill twice") {
    UseFileSave("early");
    Start();
    Pay(2);
    Frames(1);
    Relaunch();
    Frames(2);  // started, grid not computed yet
    stack->SpawnMoney({0.0f, 1.0f, 0.0f});
    // The early payment must count the two saved bills as well: 2 + 1 = 3. The rebuild that
    // follows must then not add those two again.
    CHECK(stack->moneys.size() == 3);
    CHECK(SavedCount() == 3);
    Seconds(1.0);
    CHECK(stack->moneys.size() == 3);
    CHECK(BillsOut() == 3);
    CHECK(Near(stack->moneys[2]->transform().position(), Slot(2, 0, 0)));
}

TEST_CASE_FIXTURE(StackFixture, "an area narrower than one spacing still has one slot a level") {
    // 0.2 / 0.5 holds no whole bill, so rows and columns are raised to one and each further bill
    // goes up a level.
    areaSize = {0.2f, 0.1f, 0.2f};
    Start();
    Pay(3);
    for (int k = 0; k < 3; ++k) CHECK(Near(stack->moneys[static_cast<std::size_t>(k)]->transform().position(), Slot(0, k, 0)));
    // Zero spacing would divide by zero in the grid. With one slot a level and no level height,
    // even slot 7 falls on the corner.
    stack->spacing = glm::vec3(0.0f);
    stack->CalculateRowsAndColumns();
    CHECK(Near(stack->SlotPosition(7), Slot(0, 0, 0)));
}

TEST_CASE_FIXTURE(StackFixture, "two stacks keep their counts under their own keys") {
    Start();
    MoneySpawner& other = AddStack({-10.0f, 0.0f, 0.0f});
    // The second stack joins a running scene and needs this second for its own start-up rebuild.
    Seconds(1.0);
    Pay(2);
    other.SpawnMoney();
    CHECK(SavedCount() == 2);
    CHECK(other.moneyCount() == 1);
    CHECK(store().GetInt(SaveKeys::ForObject(other.id(), SaveKeys::MoneyCountSuffix)) == 1);
}
