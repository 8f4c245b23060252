#pragma once
// TrackUI — a track's panel: one slot card per slot (tap one to choose where the next car is
// parked; the chosen one is highlighted, each shows the car parked in its slot), next to the
// owned-car cards of the track's CarInventoryPanel.
//
//   ui.SetUI(3);                 // the track's start: three slot cards, slot 0 highlighted
//   ui.OpenUI();                 // the player walked in: pops 0 -> 1.2 -> 1
//   ui.SetSelectedCar(2, 1);     // slot card 1 shows model 2
//   ui.CloseUI();                // the player walked out: 1.2 -> 0, then hidden
//
// A slot card is known by its position in selectedCards; its carIndex stays 0.
// Pop tweens use the game-wide default ease.
//
// NOTE: an open or close that starts while the other is still playing takes over: the older
// chain's remaining steps (its second tween, the final hide) are dropped, so walking out and
// straight back in never leaves the panel hidden while the player stands in the volume. No
// tween is killed; the overtaken one ends on its own and the newer one wins each frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Core.h"

class CarUICard;
class TrackBase;

class TrackUI : public Component {
public:
    static constexpr float OpenStepSeconds = 0.5f;    // 0 -> 1.2, then 1.2 -> 1
    static constexpr float CloseStepSeconds = 0.15f;  // 1 -> 1.2, then 1.2 -> 0
    static constexpr float PopScale = 1.2f;

    Ref<GameObject> panel;                      // root; scaled and shown through its active flag
    std::string emptyIcon;                      // picture of an empty slot (scene data, unused)
    Ref<CarUICard> selectedCardPrefab;          // template of a slot card
    Ref<GameObject> selectedCardParent;         // where slot cards are made
    std::vector<Ref<CarUICard>> selectedCards;  // entry i: slot card of slot i
    Ref<TrackBase> track;                       // the track that owns the panel

    void SetUI(int slotCount);   // makes the slot cards, highlights card 0
    void SelectCard(int index);  // highlights card index only (none if invalid)
    // Slot card slotIndex shows model index; a model that does not exist leaves the card as is.
    void SetSelectedCar(int index, int slotIndex = 0);
    // Slot card slotIndex shows an empty slot again, as the slot card template looks.
    void SetSlotEmpty(int slotIndex);
    void OpenUI();
    void CloseUI();

private:
    std::uint32_t popChain_ = 0;  // the open / close chain that may still take its next step
};
