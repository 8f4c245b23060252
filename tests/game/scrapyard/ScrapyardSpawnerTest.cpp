// The scrapyard: piles kept standing on the spawn positions, refilled every 5 s, the gold pile's
// turn, and the random standing pile for the guidance arrow.
#include <set>
#include <string>
#include <vector>

#include "player/WorkerFixture.h"

namespace {

// The worker's yard plus a spawner that has not started: the constructor runs no frames, so a test
// can still change scrapCount or scraps before the first pass. Tests then drive it in two ways, by
// letting time run so that the passes come round, or by calling SpawnScrap directly. Entry i of
// spawner->scraps belongs to spawn position i, which the position checks rely on.
struct YardFixture : WorkerFixture {
    GameObject* spawnerObject = nullptr;
    ScrapyardSpawner* spawner = nullptr;

    // Positions on a grid 4 apart, away from the worker, each turned its own way.
    explicit YardFixture(int positions = 8, int scrapCount = 5, int templates = 3) {
        spawnerObject = &scene->CreateObject("Scrapyard");
        for (int i = 0; i < positions; ++i) {
            GameObject& spot = scene->CreateObject("Spot", spawnerObject);
            // Rows of 20: spot 25 stands at x = -20, z = 14. The growing turn about y lets a test
            // tell whether a pile took the rotation of its own spot.
            spot.transform().SetPosition({-40.0f + 4.0f * static_cast<float>(i % 20), 0.5f, 10.0f + 4.0f * static_cast<float>(i / 20)});
            spot.transform().SetEulerAngles({0.0f, 15.0f * static_cast<float>(i), 0.0f});
            spawnPositionObjects.emplace_back(&spot);
        }
        // The gold pile is third, so a yard with two templates has none.
        const char* names[] = {"PileA", "PileB", "GoldPile"};
        for (int k = 0; k < templates; ++k) {
            GameObject& pile = scene->CreateTemplate(names[k]);
            pile.AddComponent<BoxCollider>();
            pile.AddComponent<Scrap>().totalHealth = 5.0f;
            prefabs.emplace_back(&pile);
        }
        spawner = &spawnerObject->AddComponent<ScrapyardSpawner>();
        // The lists are filled in before a frame runs, since the first pass comes with the first
        // frame.
        spawner->spawnPositions = spawnPositionObjects;
        spawner->scrapPrefabs = prefabs;
        spawner->scrapCount = scrapCount;
    }

    std::vector<Ref<GameObject>> spawnPositionObjects;
    std::vector<Ref<GameObject>> prefabs;

    // Counts from the spawner's own list. A pile stops counting as soon as Destroy is called on
    // it, even if its Ref still points to it.
    int StandingEntries() const {
        int count = 0;
        for (const Ref<GameObject>& pile : spawner->scraps) count += pile && !pile->isDestroyed() ? 1 : 0;
        return count;
    }
    // Counts from the scene instead of the spawner's list. A pile spawned over another would drop
    // out of scraps but still be found here, so comparing the two counts exposes doubling up.
    int PilesInScene() const {
        std::vector<Scrap*> piles;
        scene->FindComponents<Scrap>(piles);
        int count = 0;
        for (const Scrap* pile : piles) count += pile->gameObject().isDestroyed() ? 0 : 1;
        return count;
    }
    // Matches only the start of the name, so anything appended to a clone's name does no harm.
    static bool IsGold(const GameObject& pile) { return pile.name().rfind("GoldPile", 0) == 0; }
};

}  // namespace

// Runs the first pass and looks at the piles while they are still growing, then when full grown,
// then after the second pass.
TEST_CASE_FIXTURE(YardFixture, "the first pass fills scrapCount positions, each pile popping up on its spot") {
    Frames(1);
    REQUIRE(spawner->scraps.size() == 8);
    const int first = spawner->GetSpawnedScrapCount();
    CHECK(first == StandingEntries());
    CHECK(first >= 4);  // an attempt may draw five taken positions
    CHECK(first <= 5);
    CHECK(PilesInScene() == first);
    for (std::size_t i = 0; i < spawner->scraps.size(); ++i) {
        // An empty entry is a position without a pile, which is normal with 5 piles on 8
        // positions.
        const GameObject* pile = spawner->scraps[i].Get();
        if (pile == nullptr) continue;
        CAPTURE(i);
        const Transform& spot = spawnPositionObjects[i]->transform();
        CHECK(Near(pile->transform().position(), spot.position()));
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        CHECK(glm::abs(glm::dot(pile->transform().rotation(), spot.rotation())) == doctest::Approx(1.0f));
        CHECK(pile->transform().parent() == nullptr);
        CHECK(pile->transform().localScale().x > 0.0f);
        CHECK(pile->transform().localScale().x < 1.0f);  // growing
    }
    Seconds(0.25);
    for (const Ref<GameObject>& pile : spawner->scraps) {
        if (pile) CHECK(Near(pile->transform().localScale(), glm::vec3(1.0f)));
    }
    Seconds(5.0);  // the next pass tops up whatever the first missed
    CHECK(spawner->GetSpawnedScrapCount() == 5);
    CHECK(PilesInScene() == 5);
}

// Gaps get harder to hit as the yard fills, so a single pass may leave some. The count may never
// fall, and 40 s of passes must reach all 8.
TEST_CASE("with as many piles as positions, passes fill the gaps without doubling up") {
    YardFixture yard(8, 8);
    yard.Frames(1);
    int previous = yard.spawner->GetSpawnedScrapCount();
    for (int pass = 0; pass < 8; ++pass) {
        yard.Seconds(5.0);
        const int now = yard.spawner->GetSpawnedScrapCount();
        CHECK(now >= previous);
        CHECK(yard.PilesInScene() == now);  // every pile sits in its own entry
        previous = now;
    }
    CHECK(previous == 8);
}

TEST_CASE_FIXTURE(YardFixture, "a broken pile holds its place for 2.5 s, then the next pass refills it") {
    Seconds(5.1);  // two passes: five standing
    REQUIRE(spawner->GetSpawnedScrapCount() == 5);
    Ref<GameObject> broken;
    // Ends up with the last pile in the list; any standing one would do.
    for (const Ref<GameObject>& pile : spawner->scraps) {
        if (pile) broken = pile;
    }
    Seconds(0.5);  // t = 5.6 s
    broken->GetComponent<Scrap>()->GetHit(100.0f);
    // The break came at 5.6 s, so the pile goes at about 8.1 s. This stops at 8.0 s, where the
    // broken pile still occupies its entry and is counted.
    Seconds(2.4);
    CHECK(broken);
    CHECK(spawner->GetSpawnedScrapCount() == 5);
    Seconds(0.2);  // 2.6 s after the break
    CHECK_FALSE(broken);
    // The place is free but the pass at 10 s has not come yet, so nothing has replaced the pile.
    CHECK(spawner->GetSpawnedScrapCount() == 4);
    Seconds(2.0);  // t = 10.6 s: the pass at 10 s has run
    CHECK(spawner->GetSpawnedScrapCount() == 5);
}

// With gaps of at most 20, the 240 attempts must bring at least 12 gold piles (20, 40, ... 240),
// enough to test the spacing many times.
TEST_CASE("the gold pile comes on the 20th attempt, then every 11 to 20 attempts") {
    // Plenty of room, and passes that spawn nothing, so every attempt is ours and finds a place.
    YardFixture yard(1000, 0);
    yard.Frames(1);
    std::vector<int> goldAttempts;
    std::set<std::string> kinds;
    for (int attempt = 1; attempt <= 240; ++attempt) {
        const int before = yard.spawner->GetSpawnedScrapCount();
        yard.spawner->SpawnScrap();
        REQUIRE(yard.spawner->GetSpawnedScrapCount() == before + 1);
        const GameObject* made = nullptr;
        for (const Ref<GameObject>& pile : yard.spawner->scraps) {
            // A new pile has scale 0 until a frame runs. The frame at the end of each round starts
            // the previous one growing, so exactly the newest matches here.
            if (pile && pile->transform().localScale().x == 0.0f) made = pile.Get();  // not grown yet
        }
        REQUIRE(made != nullptr);
        kinds.insert(made->name());
        if (YardFixture::IsGold(*made)) goldAttempts.push_back(attempt);
        yard.Frames(1);
    }
    REQUIRE(goldAttempts.size() >= 2);
    CHECK(goldAttempts.front() == 20);
    for (std::size_t i = 1; i < goldAttempts.size(); ++i) {
        CAPTURE(goldAttempts[i]);
        const int gap = goldAttempts[i] - goldAttempts[i - 1];
        CHECK(gap >= 11);
        CHECK(gap <= 20);
    }
    CHECK(kinds.size() == 3);  // both ordinary kinds turn up as well
}

// The single position makes every attempt after the first fail while the pile stands, which
// separates counting attempts from counting piles.
TEST_CASE("an attempt that finds no place still counts towards the gold pile") {
    YardFixture yard(1, 0);
    yard.Frames(1);
    yard.spawner->SpawnScrap();  // attempt 1: the only place
    REQUIRE(yard.spawner->GetSpawnedScrapCount() == 1);
    const Ref<GameObject> first = yard.spawner->scraps[0];
    CHECK_FALSE(YardFixture::IsGold(*first));
    yard.spawner->SpawnScrap(19);  // attempts 2 to 20 find it taken; 20 was gold's turn
    // The same object must still be there: the gold turn may not replace a standing pile.
    CHECK(yard.spawner->scraps[0] == first);
    CHECK(yard.PilesInScene() == 1);

    yard.scene->Destroy(*first);  // free from the Destroy call on
    // No frame has run since Destroy, so the entry must already count as free. The missed gold
    // turn is carried over, not lost.
    yard.spawner->SpawnScrap();   // attempt 21 takes the turn that 20 could not
    REQUIRE(yard.spawner->scraps[0]);
    CHECK(YardFixture::IsGold(*yard.spawner->scraps[0]));
}

TEST_CASE_FIXTURE(YardFixture, "GetRandomScrap finds a standing, unbroken pile or none") {
    CHECK(spawner->GetRandomScrap() == nullptr);  // before start: no entries
    // Raised before the first frame, so the passes over the next 40 s fill all 8 positions.
    spawner->scrapCount = 8;
    Seconds(40.0);
    REQUIRE(spawner->GetSpawnedScrapCount() == 8);

    GameObject* kept = spawner->scraps[5].Get();
    // No frame runs after these blows, so the seven broken piles still hold their entries and the
    // search has to step over them.
    for (const Ref<GameObject>& pile : spawner->scraps) {
        if (pile.Get() != kept) pile->GetComponent<Scrap>()->GetHit(100.0f);
    }
    std::set<GameObject*> found;
    // A single nullptr or broken pile among the 60 results would add a second element to the set
    // and fail the comparison.
    for (int call = 0; call < 60; ++call) found.insert(spawner->GetRandomScrap());
    CHECK(found == std::set<GameObject*>{kept});  // whatever the random start

    kept->GetComponent<Scrap>()->GetHit(100.0f);
    CHECK(spawner->GetSpawnedScrapCount() == 8);  // broken piles still stand...
    CHECK(spawner->GetRandomScrap() == nullptr);  // ...but none is worth pointing at
}

TEST_CASE("a yard missing scene data spawns what it can and never reads past a list") {
    SUBCASE("no spawn positions") {
        YardFixture yard(0, 5);
        yard.Seconds(6.0);
        // The 6 s cover the passes at 0 and 5 s; this call then tries the same empty list
        // directly.
        yard.spawner->SpawnScrap(5);
        CHECK(yard.spawner->GetSpawnedScrapCount() == 0);
        CHECK(yard.spawner->GetRandomScrap() == nullptr);
    }
    SUBCASE("two templates: the gold turn takes one that is there") {
        YardFixture yard(60, 0, 2);
        yard.Frames(1);
        // 25 attempts go past the 20th, where gold is due, and must still place a pile from the
        // two templates. The bound of 24 leaves room for one attempt that finds no free place.
        yard.spawner->SpawnScrap(25);
        CHECK(yard.spawner->GetSpawnedScrapCount() >= 24);
        for (const Ref<GameObject>& pile : yard.spawner->scraps) {
            if (pile) CHECK_FALSE(YardFixture::IsGold(*pile));
        }
    }
    SUBCASE("stale entries left in scraps by the scene") {
        YardFixture yard(8, 5);
        GameObject& stray = yard.scene->CreateObject("Stray");
        // Put in before the first frame, with 3 entries for 8 positions, two of them the same
        // object. Starting must discard them all and size the list to the positions; otherwise the
        // stray would pass for a standing pile.
        yard.spawner->scraps = {Ref<GameObject>(&stray), Ref<GameObject>(), Ref<GameObject>(&stray)};
        yard.Frames(1);
        REQUIRE(yard.spawner->scraps.size() == 8);
        int standing = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const GameObject* pile = yard.spawner->scraps[i].Get();
            if (pile == nullptr) continue;
            ++standing;
            CHECK(pile != &stray);
            CHECK(Near(pile->transform().position(), yard.spawnPositionObjects[i]->transform().position()));
        }
        CHECK(standing == yard.spawner->GetSpawnedScrapCount());
        CHECK(standing >= 4);
    }
}
