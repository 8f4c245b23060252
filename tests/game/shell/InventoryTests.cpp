/*
 * Follows a wallet value along its whole path: the static Inventory calls, the key-value store
 * behind them and the HUD labels in front. Values put in the store before the scene launches act
 * as an earlier save, and a Disk kept outside the fixture carries them from one launch to the
 * next. A test that swaps the store does so before LaunchWallet, so that the wallet and HUD start
 * on the new one. The last test needs no scene and pins the exact text of the saved keys.
 */
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/DebugPanel.h"
#include "engine/store/KeyValueStore.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "tests/game/shell/HudFixture.h"

namespace {

// A save that outlives its store, as the disk does between launches, and remembers the order in
// which keys reached it.
struct Disk {
    // A map sorts by key, so it cannot tell which key was written first; the list below keeps
    // that.
    std::map<std::string, int> values;
    // One entry per change, erasures and repeated keys included.
    std::vector<std::string> writes;
};

// Holds only a pointer to the Disk, so the values stay behind when the store that owns this
// backend is destroyed.
class DiskBackend final : public KeyValueBackend {
public:
    explicit DiskBackend(Disk& disk) : disk_(&disk) {}
    std::vector<KeyValueEntry> LoadAll() override {
        std::vector<KeyValueEntry> all;
        for (const auto& [key, value] : disk_->values) all.push_back({key, value});
        return all;
    }
    // Applies a batch in the order given. It cannot fail, so the error text is left alone.
    bool Write(std::span<const KeyValueChange> changes, std::string&) override {
        for (const KeyValueChange& change : changes) {
            disk_->writes.emplace_back(change.key);
            if (change.erased) {
                disk_->values.erase(std::string(change.key));
            } else {
                disk_->values[std::string(change.key)] = change.value;
            }
        }
        return true;
    }

private:
    Disk* disk_;
};

struct WalletFixture : HudFixture {
    // Both lines are needed: assigning the store ends the previous one, and the context would
    // still point at it.
    void UseDisk(Disk& disk) {
        runtime.store = KeyValueStore::Open(std::make_unique<DiskBackend>(disk), runtime.context.log);
        runtime.context.store = runtime.store.get();
    }
    void LaunchWallet() {
        // The wallet is made in the extra build step, which runs before LaunchHud looks for an
        // Inventory, so no second one is added.
        LaunchHud([](Scene& s) { s.CreateObject("Wallet").AddComponent<Inventory>(); });
        RunFrames(1);  // the HUD starts
    }
};

}  // namespace

TEST_CASE_FIXTURE(WalletFixture, "a first launch has an empty wallet and reading it writes nothing") {
    LaunchWallet();
    CHECK(Inventory::gold() == 0);
    CHECK(Inventory::enginePartCount() == 0);
    CHECK(goldLabel->text == "0");
    CHECK(partLabel->text == "0");
    // The zeros above are therefore defaults for absent keys, not saved values.
    CHECK_FALSE(store().HasKey("gold"));
    CHECK_FALSE(store().HasKey("enginePartCount"));
}

TEST_CASE_FIXTURE(WalletFixture, "every write goes to the store at once and refreshes its counter") {
    LaunchWallet();
    // No frame runs between a write and its checks in this test, so store and label must both
    // change within the call itself.
    Inventory::SetEnginePartCount(Inventory::enginePartCount() + 2);  // one pickup
    CHECK(store().GetInt("enginePartCount") == 2);
    CHECK(partLabel->text == "2");

    Inventory::SetGold(7);
    CHECK(store().GetInt("gold") == 7);
    CHECK(goldLabel->text == "7");

    SUBCASE("an unchanged value refreshes all the same") {
        // The labels are spoiled first because a setter that skipped equal values would leave
        // "stale" standing.
        goldLabel->text = "stale";
        partLabel->text = "stale";
        Inventory::SetGold(Inventory::gold());
        Inventory::SetEnginePartCount(Inventory::enginePartCount());
        CHECK(goldLabel->text == "7");
        CHECK(partLabel->text == "2");
    }
    SUBCASE("a negative amount is stored as given but reads as an empty wallet") {
        Inventory::SetGold(-5);
        // Goes past the setter, straight into the store, so the clamp to zero has to happen on
        // reading.
        store().SetInt("enginePartCount", INT_MIN);
        CHECK(store().GetInt("gold") == -5);
        CHECK(Inventory::gold() == 0);
        CHECK(Inventory::enginePartCount() == 0);
        CHECK(goldLabel->text == "0");
    }
}

TEST_CASE_FIXTURE(WalletFixture, "the debug keys fill the wallet") {
    struct Case {
        const char* name;
        bool space;
        bool g;
        int gold;
        int parts;
    };
    // The wallet starts empty, so these are totals. With both keys the gold is 200 + 2000 = 2200,
    // while the parts get only Space's 200.
    const Case cases[] = {
        {"Space", true, false, 200, 200},
        {"G", false, true, 2000, 0},
        {"Space and G in one frame", true, true, 2200, 200},
    };
    for (const Case& c : cases) {
        // doctest runs the whole test again for each subcase with a new fixture, so no case
        // inherits gold from the one before. It tells subcases in a loop apart by name, so the
        // names must differ.
        SUBCASE(c.name) {
            LaunchWallet();
            // Both keys go to the input before the single frame, which is what puts them in the
            // same frame.
            if (c.space) runtime.input.PressKey(Key::Space);
            if (c.g) runtime.input.PressKey(Key::G);
            RunFrames(1);
            CHECK(Inventory::gold() == c.gold);
            CHECK(Inventory::enginePartCount() == c.parts);
            CHECK(goldLabel->text == std::to_string(c.gold));
            CHECK(partLabel->text == std::to_string(c.parts));
            RunFrames(5);  // a key counts in the frame it went down only
            CHECK(Inventory::gold() == c.gold);
        }
    }
}

TEST_CASE_FIXTURE(WalletFixture, "GiveMoney on the debug panel adds 50000 parts, then 50000 gold") {
    Disk disk;
    UseDisk(disk);
    LaunchWallet();
    // Drops whatever the launch wrote, so that the comparison below sees the action's writes
    // alone.
    disk.writes.clear();
    runtime.QueueAction("GiveMoney");
    RunFrames(1);
    CHECK(Inventory::enginePartCount() == 50000);
    CHECK(Inventory::gold() == 50000);
    CHECK(goldLabel->text == "50000");
    CHECK(partLabel->text == "50000");
    // Compares the full list: parts first, then gold, each written once and nothing else.
    CHECK(disk.writes == std::vector<std::string>{"enginePartCount", "gold"});
}

TEST_CASE_FIXTURE(WalletFixture, "the developer shortcuts stop at the largest value instead of wrapping") {
    // Each start value is closer to the limit than one key press adds: gold has 100 left and parts
    // 10, while Space adds 200 to both.
    store().SetInt("gold", INT_MAX - 100);
    store().SetInt("enginePartCount", INT_MAX - 10);
    LaunchWallet();
    runtime.input.PressKey(Key::Space);
    runtime.input.PressKey(Key::G);
    RunFrames(1);
    CHECK(Inventory::gold() == INT_MAX);
    CHECK(Inventory::enginePartCount() == INT_MAX);
    // Called directly rather than queued, so no frame is needed. Gold is already at the limit here
    // and the further 50000 must leave it there.
    CHECK(scene().Service<DebugPanel>().Invoke("GiveMoney"));
    CHECK(Inventory::gold() == INT_MAX);
}

TEST_CASE_FIXTURE(WalletFixture, "the wallet comes back at the next launch") {
    Disk disk;
    {
        // A complete launch of its own. The block ends it before the test's fixture opens the same
        // Disk, so only saved values pass between the two.
        WalletFixture first;
        first.UseDisk(disk);
        first.LaunchWallet();
        first.PressKey(Key::Space);
        Inventory::SetEnginePartCount(Inventory::enginePartCount() + 2);
        first.RunFrames(1);  // committed at the frame's end
    }
    UseDisk(disk);
    LaunchWallet();
    CHECK(Inventory::gold() == 200);
    // 200 from the Space key and 2 from the direct write.
    CHECK(Inventory::enginePartCount() == 202);
    CHECK(goldLabel->text == "200");
    CHECK(partLabel->text == "202");
}

TEST_CASE_FIXTURE(ShellFixture, "the wallet works without the HUD, through its Inventory's scene, and only while that scene lives") {
    SUBCASE("no HUD to refresh") {
        Launch([](Scene& s) { s.CreateObject("Wallet").AddComponent<Inventory>(); });
        Inventory::SetGold(Inventory::gold() + 30);
        CHECK(store().GetInt("gold") == 30);
    }
    SUBCASE("the debug keys of the Inventory component alone") {
        Launch([](Scene& s) { s.CreateObject("Wallet").AddComponent<Inventory>(); });
        // The check follows without a RunFrames, so the fixture's PressKey has to take the key
        // through a frame itself.
        PressKey(Key::G);
        CHECK(store().GetInt("gold") == 2000);
    }
    // Runs after whichever subcase was entered, so a scene with a wallet is loaded on each pass.
    CHECK(Inventory::store() == runtime.store.get());
    runtime.scenes.Unload();
    // The test leaves runtime's store in place; what ends with the scene is Inventory's route to
    // it.
    CHECK(Inventory::store() == nullptr);
}

TEST_CASE("saved keys are the registry's texts, per-object ones the identifier then the suffix") {
    struct Case {
        SaveKeys::Key key;
        const char* text;
    };
    // Number and suffix are joined with no separator: slot 1 of -37 gives "-371". A negative
    // number keeps its sign, even in the middle of a key, and INT_MIN covers the longest
    // identifier, 11 characters.
    const Case cases[] = {
        {SaveKeys::ForObject(-12, SaveKeys::CarIndexSuffix), "-12carIndex"},
        {SaveKeys::ForObject(1001, SaveKeys::IsOpenedSuffix), "1001isOpened"},
        {SaveKeys::ForObject(INT_MIN, SaveKeys::EnginePartAmountSuffix), "-2147483648enginePartAmount"},
        {SaveKeys::ForObject(-5, SaveKeys::MoneyCountSuffix), "-5moneyCount"},
        {SaveKeys::ForObject(7, SaveKeys::RemainingCostSuffix), "7remainingCost"},
        {SaveKeys::ForSlot(-37, 1), "-371"},
        {SaveKeys::OwnedCar(0), "Car0"},
        {SaveKeys::OwnedCar(12), "Car12"},
        {SaveKeys::CamActivated(4), "Cam4Activated"},
        {SaveKeys::CamActivated(-1), "Cam-1Activated"},
    };
    for (const Case& c : cases) CHECK(c.key.view() == c.text);
    // Written out as literals on purpose of comparison: a changed constant would no longer find
    // values saved under the old text.
    CHECK(SaveKeys::Gold == "gold");
    CHECK(SaveKeys::EnginePartCount == "enginePartCount");
    CHECK(SaveKeys::CarCount == "CarCount");
    CHECK(SaveKeys::FirstCarBuilt == "FirstCarBuilt");
    CHECK(SaveKeys::FirstCarPlaced == "FirstCarPlaced");
    CHECK(SaveKeys::FirstMoneyCollected == "FirstMoneyCollected");
}
