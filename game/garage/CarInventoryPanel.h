#pragma once
// CarInventoryPanel — the owned-car cards inside a track's panel: card i stands for entry i of the
// owned-car list (CarInventory), showing that model's name, icon and "+" money value.
//
//   panel.SetUI();   // after every parking; also runs whenever the panel is enabled
//
// Cards are reused in place, added at the end and removed from the end, so they always follow the
// list's order and an unchanged list leaves them as they are. An entry of -1, or one that names
// no model of the catalogue, gets no visible card: its card is kept hidden at its position, so
// the cards after it still line up with their entries.
//
// Scene data: cardPrefab (a card template whose button is bound to the track's parking), the
// layout parent. NOTE: a button listener copied from the template still points at the template's
// card; set onCardClicked to have each card made here call back with itself.
#include <functional>
#include <vector>

#include "engine/core/Core.h"

class CarUICard;

class CarInventoryPanel : public Component {
public:
    Ref<CarUICard> cardPrefab;     // the owned-car card template
    Ref<GameObject> cardsParent;   // the layout parent of the cards
    std::vector<Ref<CarUICard>> cards;  // card i stands for entry i of the owned-car list
    // When set before the cards are made: a click on a card made here calls it with that card.
    std::function<void(CarUICard&)> onCardClicked;

    void SetUI();  // rebuilds the cards from the owned-car list

    void OnEnable() override;  // shows the current list
};
