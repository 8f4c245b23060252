#include "game/shell/Inventory.h"

#include <algorithm>
#include <cassert>
#include <climits>

#include "engine/input/Input.h"
#include "engine/platform/DebugPanel.h"
#include "engine/store/KeyValueStore.h"
#include "game/shell/DebugActions.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/UIManager.h"

namespace {

int Read(std::string_view key) {
    const KeyValueStore* store = Inventory::store();
    assert(store != nullptr && "the wallet is used in a scene without an Inventory component");
    return store != nullptr ? store->GetInt(key, 0) : 0;
}

void Write(std::string_view key, int value) {
    KeyValueStore* store = Inventory::store();
    assert(store != nullptr && "the wallet is used in a scene without an Inventory component");
    if (store != nullptr) store->SetInt(key, value);
}

// The developer shortcuts may be pressed any number of times: they stop at the largest value
// rather than wrap into debt (a signed overflow is undefined behaviour as well).
int Plus(int value, int amount) { return value > INT_MAX - amount ? INT_MAX : value + amount; }

}  // namespace

KeyValueStore* Inventory::store() {
    const Inventory* wallet = instance;
    return wallet != nullptr ? wallet->scene().context().store : nullptr;
}

// NOTE: the game never writes a negative amount (every payment takes at most what is there), so
// a negative one in the save was edited in: it reads as an empty wallet, not as debt.
int Inventory::gold() { return std::max(0, Read(SaveKeys::Gold)); }

void Inventory::SetGold(int value) {
    Write(SaveKeys::Gold, value);
    if (UIManager* hud = UIManager::instance) hud->UpdateGold();
}

int Inventory::enginePartCount() { return std::max(0, Read(SaveKeys::EnginePartCount)); }

void Inventory::SetEnginePartCount(int value) {
    Write(SaveKeys::EnginePartCount, value);
    if (UIManager* hud = UIManager::instance) hud->UpdateEngineParts();
}

void Inventory::GiveMoney() {
    SetEnginePartCount(Plus(enginePartCount(), 50000));
    SetGold(Plus(gold(), 50000));
}

void Inventory::Awake() {
    instance = this;
    // Captures nothing: the action stays valid for the whole scene even if this component goes.
    scene().Service<DebugPanel>().Register(debug_actions::GiveMoney, [] { GiveMoney(); });
}

void Inventory::Update() {
    if (scene().context().input == nullptr) return;
    const Input& input = scene().input();
    if (input.KeyDown(Key::Space)) {
        SetGold(Plus(gold(), 200));
        SetEnginePartCount(Plus(enginePartCount(), 200));
    }
    if (input.KeyDown(Key::G)) SetGold(Plus(gold(), 2000));
}
