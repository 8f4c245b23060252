#pragma once
// Inventory — the wallet: gold and engine parts, saved at once on every change, and the
// developer shortcuts that fill it.
//
//   Inventory::SetGold(Inventory::gold() + bills * billValue);       // read, then write
//   Inventory::SetEnginePartCount(Inventory::enginePartCount() - taken);
//
// Both values live only in the saved store (SaveKeys::Gold, SaveKeys::EnginePartCount): every
// read asks it, every write goes to it and then refreshes the HUD counter, even when the value
// did not change. The values are class-wide, as the game's callers want them, but the store is
// reached the way every other part of the game reaches it: through a scene, here the scene of
// the live Inventory (Inventory::instance, registered when it wakes). So the wallet works in any
// scene that holds an Inventory component, from the moment it wakes until its scene ends; the
// game scene always holds one (the systems builder makes it first). With none alive a read is 0
// and a write is dropped (an assert in a debug build: the scene was built without its wallet).
//
// The component itself only runs the debug keys each frame (Space: +200 gold, then +200 parts;
// G: +2000 gold) and offers the debug-panel action "GiveMoney" (+50000 parts, then +50000 gold).
// The game keeps them in every build.
#include "engine/core/Core.h"
#include "game/shell/SingleInstance.h"

class KeyValueStore;

class Inventory : public Component {
public:
    static inline SingleInstance<Inventory> instance;  // the live wallet component, or none

    // The store the values live in: that of the live instance's scene, or nullptr.
    static KeyValueStore* store();

    static int gold();                          // "gold", 0 when absent or negative
    static void SetGold(int value);             // stores it, then UIManager::UpdateGold
    static int enginePartCount();               // "enginePartCount", 0 when absent or negative
    static void SetEnginePartCount(int value);  // stores it, then UIManager::UpdateEngineParts

    static void GiveMoney();  // the debug-panel action: +50000 engine parts, then +50000 gold

    void Awake() override;   // registers the instance, offers GiveMoney on the debug panel
    void Update() override;  // the debug keys
};
