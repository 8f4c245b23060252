// The carried stack: the column laid out on the carrier, the start-up rebuild, parts bursting out
// of piles, collected parts flying on, and the hand-over to the car robot.
#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "player/WorkerFixture.h"

namespace {

constexpr glm::vec3 Robot{-8.0f, 0.5f, 3.0f};
constexpr glm::vec3 PileSpot{6.0f, 0.5f, 0.0f};
constexpr float FrameSeconds = static_cast<float>(SceneFixture::Dt);

struct StackFixture : WorkerFixture {
    StackFixture() { Frames(12); }  // the pool exists and the start-up rebuild (of 0) is done

    // Sets the column to `shown` items and the wallet to `owned` parts.
    void Load(int owned, int shown) {
        stack->SetItems(shown);
        Inventory::SetEnginePartCount(owned);
        REQUIRE(stack->ItemCount() == shown);
    }

    std::vector<Ref<GameObject>> Members() const {
        const auto pool = PoolingSystem::instance->pools.find("Gear");
        return pool != PoolingSystem::instance->pools.end() ? pool->second : std::vector<Ref<GameObject>>{};
    }

    GameObject* OnlyLoosePart() const {
        GameObject* found = nullptr;
        for (const Ref<GameObject>& member : Members()) {
            if (member->activeInHierarchy() && !stack->Contains(*member)) found = member.Get();
        }
        return found;
    }
};

// When each part handed over lands (is switched off), in seconds after the call.
struct HandOver {
    std::map<int, float> columnLanding;    // by stack index at the call
    std::vector<float> surplusLanding;     // sorted
    std::vector<glm::vec3> surplusStarts;  // where the surplus parts waited, at the call
    int remaining = 0;                     // items left on the column
    bool allAtRobot = true;                // every part landed on the robot's point
};

HandOver Give(StackFixture& yard, int amount) {
    const std::vector<Ref<GameObject>> column = [&] {
        std::vector<Ref<GameObject>> items;
        for (int i = 0; i < yard.stack->ItemCount(); ++i) items.emplace_back(yard.stack->ItemAt(i));
        return items;
    }();
    std::vector<Ref<GameObject>> idleBefore;
    for (const Ref<GameObject>& member : yard.Members()) {
        if (!member->activeInHierarchy()) idleBefore.push_back(member);
    }
    const int before = static_cast<int>(yard.Members().size());

    yard.stack->GiveItems(Robot, amount);

    HandOver result;
    result.remaining = yard.stack->ItemCount();
    std::vector<Ref<GameObject>> surplus;
    const std::vector<Ref<GameObject>> members = yard.Members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const bool wasIdle = static_cast<int>(i) >= before ||
                             std::find(idleBefore.begin(), idleBefore.end(), members[i]) != idleBefore.end();
        if (wasIdle && members[i]->activeInHierarchy()) {
            surplus.push_back(members[i]);
            result.surplusStarts.push_back(members[i]->transform().position());
        }
    }

    std::vector<bool> columnDone(column.size(), false);
    std::vector<bool> surplusDone(surplus.size(), false);
    for (int frame = 1; frame <= 180; ++frame) {
        yard.Frames(1);
        const float t = static_cast<float>(frame) * FrameSeconds;
        auto landed = [&](const Ref<GameObject>& part) {
            if (!Near(part->transform().position(), Robot, 1e-3f)) result.allAtRobot = false;
            return t;
        };
        for (std::size_t i = 0; i < column.size(); ++i) {
            if (!columnDone[i] && !column[i]->activeInHierarchy()) {
                columnDone[i] = true;
                result.columnLanding[static_cast<int>(i)] = landed(column[i]);
            }
        }
        for (std::size_t i = 0; i < surplus.size(); ++i) {
            if (!surplusDone[i] && !surplus[i]->activeInHierarchy()) {
                surplusDone[i] = true;
                result.surplusLanding.push_back(landed(surplus[i]));
            }
        }
    }
    std::sort(result.surplusLanding.begin(), result.surplusLanding.end());
    return result;
}

// A leap of 0.25 s after its delay lands in the frame that reaches delay + 0.25.
void CheckLanding(float landing, float delay) {
    CHECK(landing >= delay + 0.25f - 1e-4f);
    CHECK(landing <= delay + 0.25f + FrameSeconds + 1e-4f);
}

}  // namespace

TEST_CASE_FIXTURE(StackFixture, "SetItems grows and shrinks the column without animation") {
    struct Row {
        int count;
        int shown;
        int spawnLines;  // "Spawn" logged by this call
    };
    const Row rows[] = {{30, 30, 30}, {80, 50, 20}, {10, 10, 0}, {12, 12, 2}, {-3, 0, 0}, {0, 0, 0}};
    for (const Row& row : rows) {
        CAPTURE(row.count);
        log().Clear();
        stack->SetItems(row.count);
        CHECK(stack->ItemCount() == row.shown);
        CHECK(log().Count("Spawn") == row.spawnLines);
        int active = 0;
        for (const Ref<GameObject>& member : Members()) {
            active += member->activeInHierarchy() ? 1 : 0;
            CHECK(member->transform().parent() == &carrier->transform());  // removed ones stay home
            CHECK(member->GetComponent<Gear>()->isPickedUp == stack->Contains(*member));
        }
        CHECK(active == row.shown);
    }
    CHECK(static_cast<int>(Members().size()) == 50);  // members are reused, never more than needed
}

TEST_CASE_FIXTURE(StackFixture, "the column is laid out in world-unit spacing whatever the carrier's scale") {
    struct Row {
        int index;
        glm::vec3 local;  // with a carrier of scale 1
    };
    const Row rows[] = {{0, {0, 0, 0}}, {1, {0, 0.3f, 0}}, {10, {0, 3.0f, 0}}, {-1, {0, -0.3f, 0}}, {50, {0, 0, -0.3f}}, {52, {0, 0.6f, -0.3f}}};
    for (const float scale : {1.0f, 2.0f, 0.5f}) {
        CAPTURE(scale);
        carrier->transform().SetLocalScale(glm::vec3(scale));
        for (const Row& row : rows) {
            CAPTURE(row.index);
            CHECK(Near(stack->GetPosition(row.index), row.local / scale));
        }
        const glm::vec3 a = carrier->transform().TransformPoint(stack->GetPosition(4));
        const glm::vec3 b = carrier->transform().TransformPoint(stack->GetPosition(5));
        CHECK(glm::length(b - a) == doctest::Approx(0.3f));
    }
    carrier->transform().SetLocalScale({1.0f, 0.0f, 1.0f});  // flat: no division by zero
    const glm::vec3 flat = stack->GetPosition(3);
    CHECK(std::isfinite(flat.y));
    stack->stackHeight = 0;  // nor here
    CHECK(std::isfinite(stack->GetPosition(-1).y));
}

TEST_CASE_FIXTURE(StackFixture, "a collected part pays 2, pops +2 and flies onto the column in 2 s") {
    // The HUD's part popup.
    UIManager& hud = *systems->GetComponent<UIManager>();
    GameObject& overlay = scene->CreateObject("Overlay");
    overlay.AddComponent<UiCanvas>();
    GameObject& popup = scene->CreateTemplate("PartPopup");
    popup.AddComponent<UiRect>();
    popup.AddComponent<UiText>();
    hud.partGainedPrefab = &popup;
    hud.partGainedParent = &overlay;

    Load(10, 10);
    stack->SpawnItem(PileSpot, 1);
    Seconds(0.3);
    GameObject* part = OnlyLoosePart();
    REQUIRE(part != nullptr);

    stack->AddItem(*part);
    CHECK(Inventory::enginePartCount() == 12);
    REQUIRE(hud.partGainedTexts.size() == 1);
    CHECK(hud.partGainedTexts[0]->text == "+2");
    CHECK(stack->ItemCount() == 11);
    CHECK(stack->ItemAt(10) == part);

    // The worker walks off meanwhile: the part follows the column.
    Press({540.0f, 960.0f});
    Frames(1);
    Move({740.0f, 960.0f});
    float highest = -1e9f;
    for (int frame = 0; frame < 110; ++frame) {  // 1.85 s of the flight
        Frames(1);
        const glm::vec3 target = carrier->transform().TransformPoint(stack->GetPosition(10));
        highest = std::max(highest, part->transform().position().y - target.y);
    }
    CHECK(part->transform().parent() == nullptr);  // still flying
    CHECK(highest > 1.0f);                         // it went up on the way
    CHECK(highest <= 2.0f + 1.5f);                 // an arc of 2 over where it came from
    Release();
    Seconds(0.2);
    CHECK(part->transform().parent() == &carrier->transform());
    CHECK(Near(part->transform().localPosition(), stack->GetPosition(10), 1e-3f));
    CHECK(glm::abs(glm::dot(part->transform().rotation(), carrier->transform().rotation())) == doctest::Approx(1.0f));

    SUBCASE("the wallet stops at its largest value") {
        Inventory::SetEnginePartCount(INT_MAX - 1);
        stack->SpawnItem(PileSpot, 1);
        Seconds(0.3);
        stack->AddItem(*OnlyLoosePart());
        CHECK(Inventory::enginePartCount() == INT_MAX);
    }
}

TEST_CASE_FIXTURE(StackFixture, "a part collected onto a full column flies to the top and vanishes") {
    Load(50, 50);
    stack->SpawnItem(PileSpot, 1);  // a full column still scatters pickups
    Seconds(0.3);
    GameObject* part = OnlyLoosePart();
    REQUIRE(part != nullptr);
    stack->AddItem(*part);
    CHECK(Inventory::enginePartCount() == 52);
    CHECK(stack->ItemCount() == 50);
    CHECK_FALSE(stack->Contains(*part));
    Seconds(1.9);
    CHECK(part->activeInHierarchy());
    Seconds(0.15);
    CHECK_FALSE(part->activeInHierarchy());
    CHECK(part->transform().parent() == nullptr);  // back in the pool, detached
    CHECK(Near(part->transform().position(), carrier->transform().TransformPoint(stack->GetPosition(49)), 1e-3f));

    // Reused by the rebuild later, it is brought back under the carrier.
    stack->SetItems(0);
    stack->SetItems(50);
    for (int i = 0; i < 50; ++i) CHECK(stack->ItemAt(i)->transform().parent() == &carrier->transform());
}

TEST_CASE_FIXTURE(StackFixture, "a broken pile's parts burst out and scatter, none onto the column") {
    Load(3, 3);
    stack->SpawnItem(PileSpot, 6);
    CHECK(stack->ItemCount() == 3);
    std::vector<GameObject*> scattered;
    for (const Ref<GameObject>& member : Members()) {
        if (member->activeInHierarchy() && !stack->Contains(*member)) scattered.push_back(member.Get());
    }
    REQUIRE(scattered.size() == 6);
    for (GameObject* part : scattered) {
        CHECK(part->transform().parent() == nullptr);
        CHECK(Near(part->transform().position(), PileSpot));
        CHECK_FALSE(part->GetComponent<Gear>()->isPickedUp);
    }
    Seconds(0.25);
    int turned = 0;
    for (GameObject* part : scattered) {
        const glm::vec3 p = part->transform().position();
        CHECK(std::abs(p.x - PileSpot.x) <= 2.0f);
        CHECK(std::abs(p.z - PileSpot.z) <= 2.0f);
        CHECK(p.y == doctest::Approx(PileSpot.y + 0.25f));
        turned += std::abs(part->transform().rotation().w) < 0.9999f ? 1 : 0;
    }
    CHECK(turned == 6);
}

TEST_CASE("hand-over to the robot: who leaves, when, and what is left") {
    struct Row {
        const char* name;
        int owned;
        int shown;
        int amount;
        int remaining;
        int surplus;
        int lowestGiven;  // column items given: from shown - 1 down to this index
    };
    const Row rows[] = {
        {"the wallet reaches past the column", 20, 10, 20, 0, 11, 0},
        {"surplus only", 20, 10, 5, 10, 5, 10},
        {"the column shows the wallet", 50, 50, 20, 30, 0, 30},
        {"an empty column", 4, 0, 4, 0, 4, 0},
        {"surplus cut at 100", 300, 50, 200, 50, 100, 50},
        {"nothing asked", 20, 10, 0, 10, 0, 10},
        {"more asked than there is", 5, 5, 8, 0, 0, 0},
    };
    for (const Row& row : rows) {
        CAPTURE(row.name);
        StackFixture yard;
        yard.Load(row.owned, row.shown);
        const HandOver handOver = Give(yard, row.amount);

        CHECK(handOver.remaining == row.remaining);
        CHECK(yard.stack->ItemCount() == row.remaining);
        CHECK(Inventory::enginePartCount() == row.owned);  // the caller lowers the wallet
        CHECK(handOver.allAtRobot);

        // Surplus parts leave the top of the column first, 0.05 s apart, at most 1 s late.
        REQUIRE(static_cast<int>(handOver.surplusLanding.size()) == row.surplus);
        for (int k = 0; k < row.surplus; ++k) {
            CAPTURE(k);
            CheckLanding(handOver.surplusLanding[static_cast<std::size_t>(k)], std::min(static_cast<float>(k + 1) * 0.05f, 1.0f));
        }
        const glm::vec3 top = yard.carrier->transform().TransformPoint(yard.stack->GetPosition(row.shown - 1));
        for (const glm::vec3 start : handOver.surplusStarts) CHECK(Near(start, top));

        // Column parts: the lowest given leaves first, the top one last.
        const int given = std::min(row.shown, row.amount);
        CHECK(static_cast<int>(handOver.columnLanding.size()) == row.shown - row.lowestGiven);
        for (const auto& [stackIndex, landing] : handOver.columnLanding) {
            const int index = stackIndex;  // a copy: CAPTURE cannot hold a structured binding
            CAPTURE(index);
            CHECK(index >= row.lowestGiven);
            CheckLanding(landing, 0.5f * static_cast<float>(index) / static_cast<float>(given));
        }
        for (int i = 0; i < yard.stack->ItemCount(); ++i) CHECK(yard.stack->ItemAt(i)->activeInHierarchy());
        for (const Ref<GameObject>& member : yard.Members()) {
            CHECK(member->transform().parent() == &yard.carrier->transform());  // all back home
        }
    }
}

TEST_CASE_FIXTURE(StackFixture, "surplus parts on their way out cannot be collected again") {
    Load(8, 2);
    stack->GiveItems(Robot, 4);
    Collider& workerCollider = *worker->GetComponent<CapsuleCollider>();
    int leaving = 0;
    for (const Ref<GameObject>& member : Members()) {
        if (!member->activeInHierarchy() || stack->Contains(*member)) continue;
        ++leaving;
        Gear& gear = *member->GetComponent<Gear>();
        CHECK(gear.isPickedUp);
        gear.OnTriggerEnter(workerCollider);
    }
    CHECK(leaving == 4);
    CHECK(Inventory::enginePartCount() == 8);
    CHECK(stack->ItemCount() == 2);
}

TEST_CASE_FIXTURE(StackFixture, "a part handed on while still flying to the column is let go") {
    Load(3, 3);
    stack->SpawnItem(PileSpot, 1);
    Seconds(0.3);
    GameObject* part = OnlyLoosePart();
    REQUIRE(part != nullptr);
    part->GetComponent<Gear>()->OnTriggerEnter(*worker->GetComponent<CapsuleCollider>());
    REQUIRE(stack->ItemAt(3) == part);
    Inventory::SetEnginePartCount(4);  // the column shows the wallet

    stack->GiveItems(Robot, 1);  // the flying part is the top: it leaves at 1.5 s, lands at 1.75 s
    Seconds(1.8);
    REQUIRE_FALSE(part->activeInHierarchy());

    // Reused by the next broken pile before its old flight would have ended.
    stack->SpawnItem(PileSpot, 1);
    REQUIRE(part->activeInHierarchy());
    Seconds(0.5);
    CHECK(part->transform().parent() == nullptr);
    CHECK_FALSE(stack->Contains(*part));
    CHECK(glm::length(glm::vec2(part->transform().position().x - PileSpot.x, part->transform().position().z - PileSpot.z)) <= 2.9f);
    CHECK(part->transform().position().y == doctest::Approx(PileSpot.y + 0.25f));
    CHECK_FALSE(part->GetComponent<Gear>()->isPickedUp);
}

TEST_CASE_FIXTURE(StackFixture, "with the carrier switched off no free part can be found and the column stays whole") {
    Load(3, 3);
    carrier->SetActive(false);  // every member now counts as free to the pool, the column's too
    log().Clear();
    stack->SetItems(5);
    CHECK(log().Count("Contains") == 10);
    CHECK(stack->ItemCount() == 3);
    std::vector<const GameObject*> items;
    for (int i = 0; i < stack->ItemCount(); ++i) items.push_back(stack->ItemAt(i));
    std::sort(items.begin(), items.end());
    CHECK(std::adjacent_find(items.begin(), items.end()) == items.end());
    carrier->SetActive(true);
    stack->SetItems(5);
    CHECK(stack->ItemCount() == 5);
}

TEST_CASE_FIXTURE(StackFixture, "without the pool's template the stack does nothing rather than loop") {
    PoolingSystem::instance->pools.clear();  // as if the pool were never made
    stack->stackName = "Missing";
    log().Clear();
    stack->SetItems(5);
    CHECK(stack->ItemCount() == 0);
    stack->SpawnItem(PileSpot, 3);
    Inventory::SetEnginePartCount(4);  // surplus wanted, none to be had
    stack->GiveItems(Robot, 2);
    CHECK(stack->ItemCount() == 0);
    CHECK(log().Count("Missing Pool not found!") > 0);
}
