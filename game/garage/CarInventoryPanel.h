#pragma once
// CarInventoryPanel — the owned-car cards inside a track's panel: card i stands for entry i of the
// owned-car list (CarInventory), showing that model's name, icon and "+" money value.
//
//   panel.SetUI();   // after every parking; also runs whenever the panel is enabled, and
//                    // while it shows whenever the owned list has changed
//
// Cards are reused in place, added at the end and removed from the end, so they always follow the
// list's order and an unchanged list leaves them as they are. An entry of -1, or one that names
// no model of the catalogue, gets no visible card: its card is kept hidden at its position, so
// the cards after it still line up with their entries.
//
// Many cars: with a layout (UiLayout on the cards' parent) and page buttons, up to cardsOnOnePage
// cards show in one row; more take pages of cardsPerPage (fewer, to leave room for the buttons),
// one row that always fits the tray. The two buttons turn the pages and pageText reads "2/3";
// while every card fits on one page they hide. Turning a page never moves a card to another
// entry: card i still stands for entry i.
//
// Scene data: cardPrefab (a card template whose button is bound to the track's parking), the
// layout parent; for pages, layout, previousPageButton, nextPageButton and pageText.
// NOTE: a button listener copied from the template still points at the template's card; set
// onCardClicked to have each card made here call back with itself.
#include <functional>
#include <vector>

#include "engine/core/Core.h"

class CarUICard;
class UiButton;
class UiLayout;
class UiText;

class CarInventoryPanel : public Component {
public:
    Ref<CarUICard> cardPrefab;          // the owned-car card template
    Ref<GameObject> cardsParent;        // the layout parent of the cards
    std::vector<Ref<CarUICard>> cards;  // card i stands for entry i of the owned-car list
    // When set before the cards are made: a click on a card made here calls it with that card.
    std::function<void(CarUICard&)> onCardClicked;
    Ref<UiLayout> layout;  // places the cards; pages them
    Ref<UiButton> previousPageButton;
    Ref<UiButton> nextPageButton;
    Ref<UiText> pageText;    // "page/pages"
    int cardsOnOnePage = 5;  // all of them, no page buttons
    int cardsPerPage = 4;    // a page's, beside the page buttons

    void SetUI();  // rebuilds the cards from the owned-car list

    void ShowPage(int page);  // kept in range
    int page() const;
    int pageCount() const;

    void Awake() override;     // wires the page buttons
    void OnEnable() override;  // shows the current list
    void Update() override;    // follows the list while shown; the page buttons and text follow the count
    // NOTE: also run from SetUI, so a panel rebuilt and drawn in the same frame is right.
    void RefreshPages();

private:
    int shownPage_ = -1;
    int shownPages_ = -1;
    std::vector<int> shownList_;  // the owned list the cards were last made from
};
