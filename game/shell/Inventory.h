#pragma once
// Inventory — the wallet: gold and engine parts, saved at once on every change, and the
// developer shortcuts that fill it.
//
//   Inventory::SetGold(Inventory::gold() + bills * billValue);       // read, then write
//   Inventory::SetEnginePartCount(Inventory::enginePartCount() - taken);
//
// Both values live only in the saved store (SaveKeys::Gold, SaveKeys::EnginePartCount): every
// read asks it, every write goes to it and then refreshes the HUD counter, even when the value
// did not change. They work whether or not an Inventory component exists, once a scene has
// bound the store (SaveKeys::Bind; Inventory and UIManager do it when they wake).
//
// The component itself only runs the debug keys each frame (Space: +200 gold, then +200 parts;
// G: +2000 gold) and offers the debug-panel action "GiveMoney" (+50000 parts, then +50000 gold).
// The game keeps them in every build.
#include "engine/core/Core.h"

class Inventory : public Component {
public:
    static int gold();                          // "gold", 0 when absent or negative
    static void SetGold(int value);             // stores it, then UIManager::UpdateGold
    static int enginePartCount();               // "enginePartCount", 0 when absent or negative
    static void SetEnginePartCount(int value);  // stores it, then UIManager::UpdateEngineParts

    static void GiveMoney();  // the debug-panel action: +50000 engine parts, then +50000 gold

    void Awake() override;   // binds the save, offers GiveMoney on the debug panel
    void Update() override;  // the debug keys
};
