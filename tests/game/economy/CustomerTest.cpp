// Customers and viewing points: the waves and the pool, a visit from claim to payment, the
// choice of points, sharing, and customers that cannot reach where they were sent.
#include "economy/CustomerFixture.h"

#include "game/economy/ExtensionMethods.h"
#include "game/economy/Shop.h"

TEST_CASE("a wave grows with the wait and with every five viewing points") {
    struct Case {
        int points;
        float wait;
        int expected;
    };
    // The 12-point rows keep the points' share fixed while the wait rises: 5 gives 5 customers, 9
    // gives 8, and 8.99 still gives 7, so fractions are dropped. The other rows vary the points: 4
    // add nobody, 5 add one (4 against 3 at a wait of 6), and 25 add five.
    const Case cases[] = {
        {12, 5.0f, 5},
        {12, 7.0f, 6},
        {12, 8.99f, 7},
        {12, 9.0f, 8},
        {0, 5.0f, 3},
        {4, 6.0f, 3},
        {5, 6.0f, 4},
        {25, 9.0f, 11},
    };
    for (const Case& c : cases) {
        CAPTURE(c.points);
        CAPTURE(c.wait);
        CHECK(CustomerManager::WaveCount(c.points, c.wait) == c.expected);
    }
}

TEST_CASE_FIXTURE(CustomerFixture, "the pool holds one customer per template and grows only when all are out") {
    // Lists one template four times, so the pool's starting size comes from the number of entries,
    // not from how many different templates there are.
    CustomerManager& customers = AddManager(4);
    // Before the first frame starts the manager: nothing made yet.
    CHECK(customers.customerPool.empty());
    Frames(1);
    // The first wave (5 to 9) has reused the four and cloned the rest, all under "Customers".
    const int firstWave = static_cast<int>(customers.customerPool.size());
    CHECK(firstWave >= 5);
    CHECK(firstWave <= 9);
    // Nobody in the pool is switched off, so no clone was made beyond what the wave asked for.
    CHECK(ActiveCustomers() == firstWave);
    for (const Ref<Customer>& c : customers.customerPool) {
        REQUIRE(c);
        REQUIRE(c->transform().parent() != nullptr);
        CHECK(c->transform().parent()->gameObject().name() == "Customers");
    }

    SUBCASE("with no point every customer walks straight out and waits in the pool") {
        // Six units from entry to exit at speed 6 take a little over a second. The limit stays
        // under 5 s, the shortest wait in the wave table above.
        REQUIRE(RunUntil([&] { return ActiveCustomers() == 0; }, 4.9));
        for (const Ref<Customer>& c : customers.customerPool) CHECK(c->interactionCount == 0);
        // Later waves are skipped while no point exists, so the pool stays as it is.
        Seconds(10.0);
        CHECK(ActiveCustomers() == 0);
        // With the whole pool switched off, a wave of exactly its size must bring back the old
        // customers without cloning. One more then finds none free and adds a single clone.
        customers.SpawnCustomer(firstWave);
        CHECK(static_cast<int>(customers.customerPool.size()) == firstWave);
        CHECK(ActiveCustomers() == firstWave);
        customers.SpawnCustomer(1);
        CHECK(static_cast<int>(customers.customerPool.size()) == firstWave + 1);
    }
}

TEST_CASE_FIXTURE(CustomerFixture, "a customer visits three points, paying once at each, then leaves") {
    // Comes before the points because AddPoint registers them through the manager.
    AddManager();
    MoneySpawner& stackA = AddStack({10.0f, 0.0f, 10.0f});
    MoneySpawner& stackB = AddStack({-10.0f, 0.0f, 10.0f});
    MoneySpawner& stackC = AddStack({0.0f, 0.0f, 20.0f});
    // The three yaws all differ from the unturned rotation a customer is released with, so the
    // rotation check after arrival fails for one that did not turn.
    Point& a = AddPoint({6.0f, 0.0f, 4.0f}, stackA, 90.0f);
    Point& b = AddPoint({-6.0f, 0.0f, 4.0f}, stackB, -90.0f);
    Point& c = AddPoint({0.0f, 0.0f, 8.0f}, stackC, 180.0f);
    Frames(1);

    Customer& customer = Release();
    Frames(3);
    CHECK(!customer.moveTarget);  // still waiting out its four frame ends
    Frames(1);
    REQUIRE(customer.moveTarget);
    CHECK(customer.isMovingToPoint);
    // Any of the three points may be picked first, so the checks follow the chosen one instead of
    // naming it.
    Point& first = *customer.moveTarget;
    CHECK(first.customer == &customer);
    const double claimedAt = Now();

    REQUIRE(RunUntil([&] { return customer.isArrivedToPoint; }, 6.0));
    Animator& anim = *customer.gameObject().GetComponent<Animator>();
    CHECK(anim.GetBool(first.animName));
    // A quaternion and its negative are the same turn, hence the absolute value. An unturned
    // customer would give about 0.71 at the 90 degree points and 0 at the 180 degree one.
    CHECK(glm::abs(glm::dot(customer.transform().rotation(), first.transform().rotation())) == doctest::Approx(1.0f));
    CHECK(first.moneySpawner->moneyCount() == 0);

    REQUIRE(RunUntil([&] { return first.moneySpawner->moneyCount() == 1; }, 5.0));
    // The time runs from the claim, so it includes the walk. The small tolerance absorbs rounding
    // in the summed frame times.
    CHECK(Now() - claimedAt >= 3.5 - 1e-6);
    CHECK(!anim.GetBool(first.animName));
    CHECK(customer.interactionCount == 1);
    // The next point is picked while the old one is still claimed: never the same one.
    REQUIRE(customer.moveTarget);
    CHECK(customer.moveTarget.Get() != &first);
    CHECK(first.isAvailable());

    REQUIRE(RunUntil([&] { return customer.isExiting; }, 20.0));
    CHECK(customer.interactionCount == 3);
    CHECK(stackA.moneyCount() == 1);
    CHECK(stackB.moneyCount() == 1);
    CHECK(stackC.moneyCount() == 1);
    CHECK(a.isAvailable());
    CHECK(b.isAvailable());
    CHECK(c.isAvailable());
    REQUIRE(RunUntil([&] { return !customer.gameObject().activeSelf(); }, 6.0));
    // The flag has to be cleared by the time the customer is switched off, or its next use from
    // the pool would begin as an exit.
    CHECK(!customer.isExiting);

    SUBCASE("taken from the pool again it pays once and leaves") {
        // Moved while still switched off, so that it wakes at the entry and not where it left.
        customer.transform().SetPosition(Entry);
        customer.gameObject().SetActive(true);
        REQUIRE(RunUntil([&] { return customer.isExiting; }, 12.0));
        // The count carries on from the first visit, 3 to 4, so one payment is enough to send it
        // out this time.
        CHECK(customer.interactionCount == 4);
        CHECK(stackA.moneyCount() + stackB.moneyCount() + stackC.moneyCount() == 4);
        CHECK(customer.interactedPoints.size() == 3);  // each stack kept once
    }
}

TEST_CASE_FIXTURE(CustomerFixture, "visited stacks are refused three times, then taken") {
    AddManager();
    MoneySpawner& stack = AddStack({10.0f, 0.0f, 10.0f});
    // Two points of one track share a stack: one place for the test.
    Point& one = AddPoint({4.0f, 0.0f, 4.0f}, stack);
    Point& two = AddPoint({-4.0f, 0.0f, 4.0f}, stack);
    Frames(1);
    Customer& customer = Release();
    // Marks the stack as visited by hand. This must happen before the fourth frame, when the
    // customer picks its point.
    customer.interactedPoints.emplace_back(&stack);
    Frames(4);
    REQUIRE(customer.moveTarget);
    CHECK((customer.moveTarget.Get() == &one || customer.moveTarget.Get() == &two));
    // The count of refusals is back at 0 once a point is held, so the next choice starts afresh.
    CHECK(customer.pointTries == 0);
    CHECK(customer.interactedPoints.size() == 1);
}

TEST_CASE_FIXTURE(CustomerFixture, "two customers never share a point") {
    AddManager();
    MoneySpawner& stack = AddStack({10.0f, 0.0f, 10.0f});
    Point& only = AddPoint({5.0f, 0.0f, 5.0f}, stack);
    Frames(1);
    Customer& first = Release();
    Customer& second = Release();
    Frames(4);
    REQUIRE(only.customer);
    // Both pick in the same frame and the test does not depend on which goes first.
    const bool firstHasIt = only.customer == &first;
    Customer& holder = firstHasIt ? first : second;
    Customer& other = firstHasIt ? second : first;
    CHECK(!other.moveTarget);
    // The one left without a point heads out in that same frame instead of waiting for the point
    // to come free.
    CHECK(other.isExiting);
    REQUIRE(RunUntil([&] { return stack.moneyCount() == 1; }, 8.0));
    CHECK(only.customer != &other);
    CHECK(holder.interactionCount == 1);
}

TEST_CASE_FIXTURE(CustomerFixture, "a customer that cannot get somewhere gives it up instead of waiting for ever") {
    AddManager();
    MoneySpawner& stack = AddStack({10.0f, 0.0f, 10.0f});

    SUBCASE("a point walled off: freed at once, nothing paid, the customer leaves") {
        GameObject& wall = scene->CreateObject("Wall");
        wall.transform().SetPosition({8.0f, 0.0f, 8.0f});
        // Covers 5 to 11 on both x and z, which leaves the point three units inside from each
        // side.
        wall.AddComponent<NavObstacle>().size = {6.0f, 2.0f, 6.0f};
        Point& inside = AddPoint({8.0f, 0.0f, 8.0f}, stack);
        Frames(1);
        Customer& customer = Release();
        Frames(4);
        REQUIRE(customer.moveTarget == &inside);
        // The claim is made first and dropped once no way in is found. One second is far below the
        // stuck limit, so this cannot be the stuck timer at work.
        REQUIRE(RunUntil([&] { return customer.isExiting; }, 1.0));
        CHECK(inside.isAvailable());
        CHECK(!customer.moveTarget);
        // Long enough for the walk out, and for a payment left running by mistake to show up.
        Seconds(5.0);
        CHECK(stack.moneyCount() == 0);
        CHECK(!customer.gameObject().activeSelf());
    }
    SUBCASE("no headway for five seconds: the point is freed, then the walk out ends where it is") {
        Point& point = AddPoint({6.0f, 0.0f, 6.0f}, stack);
        Frames(1);
        Customer& customer = Release();
        customer.gameObject().GetComponent<NavAgent>()->speed = 0.0f;  // a walker that never moves
        Frames(4);
        REQUIRE(customer.moveTarget == &point);
        // Stops 0.2 s short of the limit to see the claim still held. The 0.5 s window that
        // follows must then contain the moment it is given up.
        Seconds(Customer::StuckSeconds - 0.2);
        CHECK(customer.moveTarget == &point);
        REQUIRE(RunUntil([&] { return customer.isExiting; }, 0.5));
        CHECK(point.isAvailable());
        // The walk out gets a full limit of its own, counted afresh, so the customer is still
        // there just before it ends.
        Seconds(Customer::StuckSeconds - 0.2);
        CHECK(customer.gameObject().activeSelf());
        REQUIRE(RunUntil([&] { return !customer.gameObject().activeSelf(); }, 0.5));
        CHECK(stack.moneyCount() == 0);
    }
}

TEST_CASE_FIXTURE(CustomerFixture, "a point that moves after the claim is walked to where it stands now") {
    // A new shop's points grow into place with its look: claimed while still inside the
    // kiosk's walls, the point is not given up but reached once it stands in front of them.
    AddManager();
    MoneySpawner& stack = AddStack({10.0f, 0.0f, 10.0f});
    GameObject& kiosk = scene->CreateObject("Kiosk");
    kiosk.transform().SetPosition({6.0f, 0.0f, 6.0f});
    // The walls span 5 to 7 on x and z. The point starts at their centre and later moves to z = 4,
    // one unit in front of them.
    kiosk.AddComponent<NavObstacle>().size = {2.0f, 2.0f, 2.0f};
    Point& point = AddPoint({6.0f, 0.0f, 6.0f}, stack);
    Frames(1);
    Customer& customer = Release();
    Frames(4);
    REQUIRE(customer.moveTarget == &point);
    // Time enough for the customer to set off towards a point it cannot reach yet, which must not
    // count as giving up.
    Seconds(0.3);
    point.transform().SetPosition({6.0f, 0.0f, 4.0f});
    REQUIRE(RunUntil([&] { return customer.isArrivedToPoint; }, 6.0));
    // Measured on the ground plane, leaving height out.
    CHECK(glm::length(glm::vec2(customer.transform().position().x - 6.0f, customer.transform().position().z - 4.0f)) < 0.5f);
    REQUIRE(RunUntil([&] { return stack.moneyCount() == 1; }, 4.0));
    CHECK(manager->giveUpCount == 0);
    CHECK(manager->claimCount >= 1);
}

TEST_CASE_FIXTURE(CustomerFixture, "customers meeting head on in a lane along a wall get by each other") {
    // Two walks along one lane, one each way: neither gives its point up.
    AddManager();
    GameObject& wall = scene->CreateObject("Fence");
    wall.transform().SetPosition({-3.0f, 0.0f, 0.0f});
    // Spans x -5 to -1 and z -12 to 12. The straight line at x = -4 is blocked, and the way round
    // x = -5 is the shorter for both walkers, so they meet there.
    wall.AddComponent<NavObstacle>().size = {4.0f, 2.0f, 24.0f};
    MoneySpawner& stackA = AddStack({10.0f, 0.0f, 20.0f});
    MoneySpawner& stackB = AddStack({10.0f, 0.0f, -20.0f});
    // Left unregistered so that neither customer can claim it by its own pick before the test
    // hands it out.
    Point& north = AddPoint({-4.0f, 0.0f, 14.0f}, stackA, 0.0f, false);
    Point& south = AddPoint({-4.0f, 0.0f, -14.0f}, stackB, 0.0f, false);
    Frames(1);
    Customer& up = Release();
    Customer& down = Release();
    up.transform().SetPosition({-4.0f, 0.0f, -14.0f});
    down.transform().SetPosition({-4.0f, 0.0f, 14.0f});
    Frames(5);                                              // their own first picks found no registered point: they head out...
    for (Customer* c : {&up, &down}) c->isExiting = false;  // ...and are called back,
    up.GetMoveTarget(north);                                // to walk up and down the lane
    down.GetMoveTarget(south);
    REQUIRE(RunUntil([&] { return stackA.moneyCount() == 1 && stackB.moneyCount() == 1; }, 20.0));
    CHECK(manager->giveUpCount == 0);
}

TEST_CASE_FIXTURE(CustomerFixture, "a customer switched off while it holds a point frees it") {
    AddManager();
    MoneySpawner& stack = AddStack({10.0f, 0.0f, 10.0f});
    Point& point = AddPoint({5.0f, 0.0f, 5.0f}, stack);
    Frames(1);
    Customer& customer = Release();
    REQUIRE(RunUntil([&] { return customer.isArrivedToPoint; }, 6.0));
    customer.gameObject().SetActive(false);
    CHECK(point.isAvailable());
    CHECK(!customer.moveTarget);
    // Outlasts what is left of the visit, so a payment still pending after the switch-off would
    // land in the stack.
    Seconds(4.0);
    CHECK(stack.moneyCount() == 0);
}

TEST_CASE_FIXTURE(CustomerFixture, "shops register their points") {
    AddManager();
    MoneySpawner& stack = AddStack({10.0f, 0.0f, 10.0f});
    Point& p1 = AddPoint({1.0f, 0.0f, 1.0f}, stack, 0.0f, false);
    Point& p2 = AddPoint({2.0f, 0.0f, 1.0f}, stack, 0.0f, false);
    GameObject& shopObject = scene->CreateObject("Shop");
    Shop& shop = shopObject.AddComponent<Shop>();
    // Set before the next frame, in which the shop starts and hands its points to the manager in
    // this order.
    shop.points = {&p1, &p2};
    Frames(1);
    REQUIRE(manager->customerPoints.size() == 2);
    CHECK(manager->customerPoints[0] == &p1);
    CHECK(manager->customerPoints[1] == &p2);
    CHECK(shop.isPointAvailable == std::vector<bool>{true, true});

    Customer& customer = Release();
    // One customer fills both points directly, with no frame run in between, so the manager has
    // nothing free to offer.
    p1.SetCustomer(customer);
    p2.SetCustomer(customer);
    CHECK(manager->GetCustomerPoint() == nullptr);
}

TEST_CASE_FIXTURE(CustomerFixture, "the path left to walk reads -1 until a path is held") {
    AddManager();
    Frames(1);
    Customer& customer = Release();
    // One frame is short of the four a customer waits before its first pick, so the agent has no
    // destination of its own yet.
    Frames(1);
    NavAgent& agent = *customer.gameObject().GetComponent<NavAgent>();
    CHECK(ExtensionMethods::GetPathRemainingDistance(agent) == -1.0f);
    agent.SetDestination({0.0f, 0.0f, 0.0f});
    CHECK(ExtensionMethods::GetPathRemainingDistance(agent) == -1.0f);  // pending
    Frames(1);
    // From the entry at z = -10 to the origin is 10 units. The 5 percent margin allows for a first
    // step already taken.
    CHECK(ExtensionMethods::GetPathRemainingDistance(agent) == doctest::Approx(10.0f).epsilon(0.05));
}
