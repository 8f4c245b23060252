// Scrap piles: health, loose pieces coming free, the break that scatters pickups and sinks the
// pile away; engine part pickups collected by the worker once per use.
#include <set>
#include <vector>

#include "game/shell/Worker.h"
#include "player/WorkerFixture.h"

namespace {

// Far enough from the worker that nothing touches it by accident.
constexpr glm::vec3 PileSpot{6.0f, 0.5f, 0.0f};

// Reads the flag in list order, so index i of the result is pile.parts[i]. It dereferences each
// part without a check, so call it only while the pieces still exist.
std::vector<bool> Kinematic(const Interactable& pile) {
    std::vector<bool> out;
    for (const Ref<Rigidbody>& part : pile.parts) out.push_back(part->isKinematic);
    return out;
}

}  // namespace

// With n pieces, piece i stays held while the health share is above i/n. For 10 health and 4
// pieces, the third blow of 1 leaves 0.7, which is at or below 3/4, and frees parts[3]. parts[0]
// waits for 0, the same blow that breaks the pile.
TEST_CASE_FIXTURE(WorkerFixture, "loose pieces come free from the end of the list as the health falls") {
    Scrap& pile = AddPile(PileSpot, 10.0f, 4);
    Frames(1);

    SUBCASE("blows of 1") {
        // After blow b, which pieces are still held (true = kinematic).
        const std::vector<std::vector<bool>> held = {
            {true, true, true, true},     // 1: 0.9
            {true, true, true, true},     // 2: 0.8
            {true, true, true, false},    // 3: 0.7 <= 3/4
            {true, true, true, false},    // 4: 0.6
            {true, true, false, false},   // 5: 0.5 <= 2/4
            {true, true, false, false},   // 6
            {true, true, false, false},   // 7
            {true, false, false, false},  // 8: 0.2 <= 1/4
            {true, false, false, false},  // 9
            {false, false, false, false}  // 10: 0, and the break
        };
        // The index is zero-based, so held[blow] is the state after blow + 1 hits, and isDead may
        // turn true only on the tenth.
        for (std::size_t blow = 0; blow < held.size(); ++blow) {
            CAPTURE(blow + 1);
            pile.GetHit(1.0f);
            CHECK(Kinematic(pile) == held[blow]);
            CHECK(pile.isDead == (blow + 1 == held.size()));
        }
    }
    // A single blow passes the shares 3/4, 2/4, 1/4 and 0 together, so no piece may be skipped.
    SUBCASE("one blow of 10 frees them all and breaks the pile") {
        pile.GetHit(10.0f);
        CHECK(Kinematic(pile) == std::vector<bool>{false, false, false, false});
        CHECK(pile.isDead);
    }
    SUBCASE("freed pieces are thrown by physics") {
        // 3 off 10 leaves 0.7, which frees only parts[3]. The pile is not broken, so the reference
        // to the piece stays good through the 30 frames (0.5 s).
        pile.GetHit(3.0f);
        Rigidbody& freed = *pile.parts[3];
        const glm::vec3 before = freed.transform().position();
        Frames(30);
        CHECK_FALSE(freed.isKinematic);
        CHECK(glm::length(freed.transform().position() - before) > 0.05f);
        CHECK(pile.parts[0]->isKinematic);
    }
}

// The scatter happens inside GetHit itself: the six pickups are counted before another frame runs.
// None of them may go to the column, which stays empty.
TEST_CASE_FIXTURE(WorkerFixture, "a broken pile scatters its pickups, rests 2 s, sinks 4 units and is gone") {
    Scrap& pile = AddPile(PileSpot, 10.0f, 2);
    Frames(12);  // the worker's stack rebuilt (empty)
    // Set after the first frames because the draw at start would overwrite it.
    pile.enginePartCount = 6;
    // These Refs turn false once their objects are destroyed, which is how the timeline below sees
    // the pile go. The plain reference `pile` must not be used after that point.
    const Ref<GameObject> pileObject = &pile.gameObject();
    const Ref<Rigidbody> piece = pile.parts[0];

    pile.GetHit(10.0f);
    REQUIRE(pile.isDead);
    CHECK(LooseParts() == 6);
    CHECK(stack->ItemCount() == 0);

    SUBCASE("the pickups land within 2 units and 0.25 above the pile") {
        Seconds(0.25);
        int landed = 0;
        for (const Ref<GameObject>& member : PoolingSystem::instance->pools.find("Gear")->second) {
            if (!member->activeInHierarchy()) continue;
            ++landed;
            const glm::vec3 p = member->transform().position();
            CHECK(member->transform().parent() == nullptr);
            CHECK(std::abs(p.x - PileSpot.x) <= 2.0f);
            CHECK(std::abs(p.z - PileSpot.z) <= 2.0f);
            CHECK(p.y == doctest::Approx(PileSpot.y + 0.25f));
            CHECK_FALSE(member->GetComponent<Gear>()->isPickedUp);
        }
        CHECK(landed == 6);
    }
    SUBCASE("the pile's timeline") {
        // 1.95 s is 117 frames, just inside the 2 s rest, so the height has not changed yet.
        Seconds(1.95);
        REQUIRE(pileObject);
        CHECK(pileObject->transform().position().y == doctest::Approx(PileSpot.y));
        // Now at 2.25 s, partway through the sinking. The two bounds only ask for a height between
        // the start and the full 4 units down, not for a particular easing.
        Seconds(0.3);
        const float y = pileObject->transform().position().y;
        CHECK(y < PileSpot.y - 0.1f);
        CHECK(y > PileSpot.y - 4.0f);
        Seconds(0.3);  // 2.55 s
        CHECK_FALSE(pileObject);
        CHECK_FALSE(piece);  // its pieces go with it
    }
    // A second scatter would show as 12 loose parts instead of 6, and a blow that still counted
    // would push the health below 0.
    SUBCASE("blows and breaks after the break change nothing") {
        pile.GetHit(5.0f);
        pile.Die();
        CHECK(LooseParts() == 6);
        CHECK(pile.currentHealth() == doctest::Approx(0.0f));
    }
}

// Each pickup pays 2 into the wallet but adds one item to the column, hence 12 parts and six
// items.
TEST_CASE_FIXTURE(WorkerFixture, "collecting the six pickups of a pile adds 12 parts and six items") {
    Scrap& pile = AddPile(PileSpot);
    Frames(12);
    pile.enginePartCount = 6;
    pile.GetHit(100.0f);
    Seconds(2.7);  // the pickups have landed and the pile is gone

    // The six are listed before the worker moves, so the checks at the end speak of the same
    // objects even after they have left the ground.
    std::vector<Ref<GameObject>> pickups;
    for (const Ref<GameObject>& member : PoolingSystem::instance->pools.find("Gear")->second) {
        if (member->activeInHierarchy()) pickups.push_back(member);
    }
    REQUIRE(pickups.size() == 6);
    for (const Ref<GameObject>& pickup : pickups) {
        const glm::vec3 p = pickup->transform().position();
        // The worker is put straight onto the pickup and the frames let physics report the
        // overlap. Pickups scattered round one spot can lie close together, so one stop may
        // collect several; the totals after the loop hold either way.
        worker->transform().SetPosition({p.x, 1.0f, p.z});
        Frames(2);
    }
    CHECK(Inventory::enginePartCount() == 12);
    // Longer than the 2 s flight to the column.
    Seconds(2.2);
    CHECK(stack->ItemCount() == 6);
    for (const Ref<GameObject>& pickup : pickups) CHECK(stack->Contains(*pickup));
}

// The upper bound is exclusive: {4, 10} gives 4 to 9 and {1, 2} gives only 1. Equal bounds are the
// special case, where {3, 3} gives 3.
TEST_CASE_FIXTURE(WorkerFixture, "a pile draws its pickup count from min up to max - 1 at start") {
    struct Row {
        int minPartCount;
        int maxPartCount;
        int lowest;
        int highest;
    };
    for (const Row row : {Row{4, 10, 4, 9}, Row{1, 2, 1, 1}, Row{3, 3, 3, 3}}) {
        CAPTURE(row.minPartCount);
        CAPTURE(row.maxPartCount);
        // The range goes on the template before cloning, so every pile of this row starts with it.
        // 99 lies outside all the rows and would show up as the highest value if the draw were
        // skipped.
        Scrap& templatePile = *pileTemplate->GetComponent<Scrap>();
        templatePile.minPartCount = row.minPartCount;
        templatePile.maxPartCount = row.maxPartCount;
        templatePile.enginePartCount = 99;  // a scene value is drawn over
        std::vector<Scrap*> piles;
        // A grid 20 wide, 0.4 apart in x and 1 in z: pile 25 stands at x = -28, z = 21.
        for (int i = 0; i < 150; ++i) piles.push_back(&AddPile({-30.0f + 0.4f * static_cast<float>(i % 20), 0.5f, 20.0f + static_cast<float>(i / 20)}));
        Frames(1);
        std::set<int> seen;
        for (const Scrap* pile : piles) seen.insert(pile->enginePartCount);
        // The set is sorted, so its first and last elements are the lowest and highest counts
        // drawn.
        CHECK(*seen.begin() == row.lowest);
        CHECK(*seen.rbegin() == row.highest);
        // The counts have been read by now, so the raw pointers are not needed past this loop. The
        // frame after it clears the spots before the next row reuses them.
        for (Scrap* pile : piles) scene->Destroy(pile->gameObject());
        Frames(1);
    }
}

TEST_CASE_FIXTURE(WorkerFixture, "a pickup is collected once per use, by the worker only") {
    Frames(12);
    stack->SpawnItem(PileSpot, 1);
    Seconds(0.3);
    GameObject* pickup = nullptr;
    // The column is empty, so the one active member is the scattered pickup.
    for (const Ref<GameObject>& member : PoolingSystem::instance->pools.find("Gear")->second) {
        if (member->activeInHierarchy()) pickup = member.Get();
    }
    REQUIRE(pickup != nullptr);
    Gear& gear = *pickup->GetComponent<Gear>();

    // Others: a pile, and the worker's detection volume (a trigger on an untagged child).
    Scrap& pile = AddPile({-6.0f, 0.5f, 0.0f});
    // The trigger callback is called directly, so the result does not depend on where the
    // colliders stand.
    gear.OnTriggerEnter(*pile.gameObject().GetComponent<Collider>());
    gear.OnTriggerEnter(*detection->gameObject().GetComponent<Collider>());
    CHECK(Inventory::enginePartCount() == 0);
    CHECK_FALSE(gear.isPickedUp);

    // The worker, twice in a row.
    Collider& workerCollider = *worker->GetComponent<CapsuleCollider>();
    // The second call must be ignored: 2 parts rather than 4, and one item rather than two.
    gear.OnTriggerEnter(workerCollider);
    gear.OnTriggerEnter(workerCollider);
    CHECK(Inventory::enginePartCount() == 2);
    CHECK(gear.isPickedUp);
    CHECK(stack->ItemCount() == 1);

    // A solid collider on an untagged child of the worker's body counts as the worker too.
    GameObject& hands = scene->CreateObject("Hands", worker);
    Collider& handsCollider = hands.AddComponent<BoxCollider>();
    CHECK(Worker::FromCollider(handsCollider) == worker);

    // Handed to the robot, back in the pool, scattered again: collectable again.
    Seconds(2.1);
    // The pickup paid 2 but the column holds 1. GiveItems sends parts beyond the column first, so
    // with 2 in the wallet a surplus part would leave and this one would stay. With 1 there is no
    // surplus.
    Inventory::SetEnginePartCount(1);  // what the column shows
    stack->GiveItems({-10.0f, 0.5f, 0.0f}, 1);
    Seconds(0.4);
    REQUIRE_FALSE(pickup->activeInHierarchy());
    CHECK_FALSE(gear.isPickedUp);
    stack->SpawnItem(PileSpot, 1);
    REQUIRE(pickup->activeInHierarchy());  // the pool's first free member
    Seconds(0.3);
    // GiveItems leaves the wallet alone, so it is emptied here and the 2 below can come only from
    // this second collection.
    Inventory::SetEnginePartCount(0);
    gear.OnTriggerEnter(workerCollider);
    CHECK(Inventory::enginePartCount() == 2);
}
