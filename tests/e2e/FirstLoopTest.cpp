// The first loop end to end, through the finger only: walk into the yard, stop by a pile, let the
// hammer break it, walk over the parts it throws out; the wallet, the save, the column on the
// worker's back and the HUD all agree; a relaunch on the same save rebuilds the column; the
// developer action fills the wallet.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/platform/DebugPanel.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/Tuning.h"
#include "game/player/InteractableDetection.h"
#include "game/scrapyard/Gear.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/DebugActions.h"
#include "game/shell/Inventory.h"
#include "game/shell/PoolingSystem.h"
#include "game/shell/UIManager.h"
#include "tests/e2e/GameDriver.h"

namespace {

std::string Label(const Ref<UiText>& text) { return text ? text->text : std::string("(no label)"); }

}  // namespace

TEST_CASE("first loop: break a pile by hand, pick up its parts, and find them again after a relaunch") {
    TempDir dir;
    const std::string save = dir.File("save.db");
    int parts = 0;    // engine parts in the wallet after the first session
    int pickups = 0;  // pickups the pile threw out

    {
        GameDriver game(save);
        game.Launch();
        game.Seconds(0.5);  // the yard's first piles pop up
        REQUIRE(ScrapyardSpawner::instance->GetSpawnedScrapCount() == tuning::ScrapCount);
        CHECK(Inventory::enginePartCount() == 0);
        CHECK(Label(UIManager::instance->enginePartText) == "0");
        CHECK(Label(UIManager::instance->goldText) == "0");

        // Into the yard, then straight at the nearest pile until it is within reach.
        game.WalkIntoYard();
        Ref<GameObject> aimed = NearestStandingPile(game);
        REQUIRE(aimed);
        const InteractableDetection& reach = *InteractableDetection::instance;
        REQUIRE(game.WalkTo([&] { return aimed ? aimed->transform().position() : game.WorkerPosition(); },
                            [&] { return reach.currentInteractable.Get() != nullptr; }, 10.0));
        game.LiftFinger();

        // Standing still, the worker works on whatever pile came into reach first.
        const Ref<Interactable> target = reach.currentInteractable;
        REQUIRE(target);
        const Ref<GameObject> pile = &target->gameObject();
        std::vector<Ref<Rigidbody>> pieces(target->parts.begin(), target->parts.end());
        REQUIRE_FALSE(pieces.empty());
        const double released = game.Clock();
        REQUIRE(game.RunUntil([&] { return target->isDead; }, target->totalHealth * tuning::WorkClipSeconds + 3.0));
        // One blow per swing: the break comes after totalHealth swings (plus the first swing's
        // wind-up), not sooner and not much later.
        const double breakSeconds = game.Clock() - released;
        CHECK(breakSeconds >= (target->totalHealth - 1.0f) * tuning::WorkClipSeconds);
        CHECK(breakSeconds <= target->totalHealth * tuning::WorkClipSeconds + 0.5);
        for (const Ref<Rigidbody>& piece : pieces) CHECK_FALSE(piece->isKinematic);  // every loose piece came off
        pickups = target->enginePartCount;
        CHECK(pickups >= target->minPartCount);
        CHECK(pickups < target->maxPartCount);
        CHECK(Stack::instance->ItemCount() == 0);  // parts thrown out are not carried yet
        CHECK(Inventory::enginePartCount() == 0);
        game.Frames(20);  // they land; some may land on the worker
        CHECK(static_cast<int>(yard_view::LooseEngineParts().size()) + Inventory::enginePartCount() / 2 == pickups);

        // Walk over every part; those that fell under the heap are reachable once it has sunk away.
        REQUIRE(game.RunUntil(
            [&] {
                const std::vector<GameObject*> loose = LooseEngineParts(game);
                if (loose.empty()) return true;
                const Ref<GameObject> next = loose.front();
                const Gear& gear = *next->GetComponent<Gear>();
                game.WalkTo([&] { return next ? next->transform().position() : game.WorkerPosition(); },
                            [&] { return gear.isPickedUp; }, 3.0);
                return false;
            },
            25.0));
        game.LiftFinger();
        game.Seconds(2.5);  // the last part settles on the column
        CHECK_FALSE(pile);  // the broken pile sank away meanwhile

        parts = 2 * pickups;
        CHECK(Inventory::enginePartCount() == parts);
        CHECK(Inventory::gold() == 0);
        CHECK(game.runtime.store->GetInt("enginePartCount") == parts);
        CHECK_FALSE(game.runtime.store->HasKey("gold"));  // never written
        CHECK(Label(UIManager::instance->enginePartText) == std::to_string(parts));
        CHECK(Label(UIManager::instance->goldText) == "0");
        CHECK_FALSE(UIManager::instance->partGainedPool.empty());  // "+2" popped up

        // One part on the column per pickup, stacked on the pack's tray.
        const Stack& stack = *Stack::instance;
        REQUIRE(stack.ItemCount() == pickups);
        for (int i = 0; i < stack.ItemCount(); ++i) {
            const GameObject& item = *stack.ItemAt(i);
            CHECK(item.activeInHierarchy());
            CHECK(item.transform().parent() == &stack.parent->transform());
            CHECK(glm::length(item.transform().localPosition() - stack.GetPosition(i)) < 1e-3f);
        }
        CHECK(game.runtime.context.log.Count("Spawn") == 0);  // nothing was saved to rebuild from
        game.runtime.Shutdown();
    }

    // The next launch on the same save: the column comes back from the wallet, one item per
    // saved part (twice the pickups), and the developer action fills the wallet.
    GameDriver again(save);
    again.runtime.QueueAction("GiveMoney", 1.0);
    again.Launch();
    again.Seconds(0.5);
    const int rebuilt = std::min(parts, tuning::StackHeight);
    CHECK(Stack::instance->ItemCount() == rebuilt);
    CHECK(again.runtime.context.log.Count("Spawn") == rebuilt);
    CHECK(Inventory::enginePartCount() == parts);
    CHECK(Label(UIManager::instance->enginePartText) == std::to_string(parts));

    again.Seconds(1.0);
    CHECK_FALSE(again.runtime.actionsPending());
    CHECK(Inventory::enginePartCount() == parts + 50000);
    CHECK(Inventory::gold() == 50000);
    CHECK(again.runtime.store->GetInt("enginePartCount") == parts + 50000);
    CHECK(again.runtime.store->GetInt("gold") == 50000);
    CHECK(Label(UIManager::instance->enginePartText) == std::to_string(parts + 50000));
    CHECK(Label(UIManager::instance->goldText) == "50000");
    CHECK(Stack::instance->ItemCount() == rebuilt);  // the column is a picture, rebuilt only at start

    for (const Log::Line& line : again.runtime.context.log.lines()) CHECK(line.level == Log::Level::Info);
}

TEST_CASE("the game scene offers exactly the debug actions the command line checks --action against") {
    TempDir dir;
    GameDriver game(dir.File("save.db"));
    game.Launch();
    game.Frames(2);
    const DebugPanel* panel = game.runtime.scene().FindService<DebugPanel>();
    REQUIRE(panel != nullptr);
    const std::vector<std::string> known(std::begin(debug_actions::All), std::end(debug_actions::All));
    CHECK(panel->actionNames() == known);
}
