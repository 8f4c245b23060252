/*
 * Keeps one card per owned-car entry and shows them page by page. Update compares the owned list
 * with the copy taken at the last rebuild, calls SetUI when they differ, then runs RefreshPages;
 * SetUI fills cards by position, trims the surplus and ends in RefreshPages as well. The current
 * page is held by the layout, which the buttons change through ShowPage, so without a layout there
 * is one page and nothing to turn.
 */
#include "game/garage/CarInventoryPanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Ui.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarList.h"
#include "game/garage/CarUICard.h"

void CarInventoryPanel::Awake() {
    // The listeners hold a Ref, not a bare pointer, so a click after the panel has gone does
    // nothing.
    const Ref<CarInventoryPanel> self = this;
    if (UiButton* previous = previousPageButton.Get()) {
        previous->AddListener([self] {
            if (self) self->ShowPage(self->page() - 1);
        });
    }
    if (UiButton* next = nextPageButton.Get()) {
        next->AddListener([self] {
            if (self) self->ShowPage(self->page() + 1);
        });
    }
}

int CarInventoryPanel::page() const { return layout ? layout->page : 0; }

int CarInventoryPanel::pageCount() const { return layout ? layout->pageCount() : 1; }

void CarInventoryPanel::ShowPage(int page) {
    if (!layout) return;
    layout->page = std::clamp(page, 0, layout->pageCount() - 1);
    RefreshPages();
}

void CarInventoryPanel::Update() {
    // A car finished (or handed back) while the panel shows joins the cards at once.
    if (const CarInventory* inventory = CarInventory::instance; inventory != nullptr && inventory->cars != shownList_) SetUI();
    RefreshPages();
}

void CarInventoryPanel::RefreshPages() {
    if (!layout) return;
    layout->pageSize = 0;
    // With the defaults, 5 slots stay on one page, while 6 get a page size of 4 and so two pages.
    if (layout->slotCount() > cardsOnOnePage) layout->pageSize = std::max(cardsPerPage, 1);
    const int pages = layout->pageCount();
    // A shorter list can leave the page past the end: page 2 of three becomes page 1 when two
    // remain.
    layout->page = std::clamp(layout->page, 0, pages - 1);
    // Both shown values start at -1, so the first call always gets past this and sets the buttons
    // and text.
    if (layout->page == shownPage_ && pages == shownPages_) return;
    shownPage_ = layout->page;
    shownPages_ = pages;
    const bool paged = pages > 1;
    if (UiButton* previous = previousPageButton.Get()) {
        previous->gameObject().SetActive(paged);
        previous->interactable = layout->page > 0;
    }
    if (UiButton* next = nextPageButton.Get()) {
        next->gameObject().SetActive(paged);
        next->interactable = layout->page < pages - 1;
    }
    if (UiText* text = pageText.Get()) {
        text->gameObject().SetActive(paged);
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%d/%d", layout->page + 1, pages);
        text->text = buffer;
    }
}

void CarInventoryPanel::OnEnable() {
    if (CarInventory::instance != nullptr) SetUI();
}

void CarInventoryPanel::SetUI() {
    const CarInventory* inventory = CarInventory::instance;
    if (inventory == nullptr) return;
    const CarList* catalogue = CarList::instance;
    const std::vector<int>& owned = inventory->cars;

    for (std::size_t i = 0; i < owned.size(); ++i) {
        const CarData* model = owned[i] != -1 && catalogue != nullptr ? catalogue->GetCar(owned[i]) : nullptr;
        CarUICard* card = i < cards.size() ? cards[i].Get() : nullptr;
        if (card == nullptr) {
            if (!cardPrefab) continue;
            GameObject& clone = scene().Clone(cardPrefab->gameObject(), cardsParent.Get());
            card = clone.GetComponent<CarUICard>();
            if (i < cards.size()) {
                cards[i] = card;  // the old card went some other way: this one takes its place
            } else {
                cards.emplace_back(card);
            }
            // Wired only when the card is made: reused cards skip this block, otherwise each SetUI
            // would add another callback per click.
            if (card != nullptr && onCardClicked && card->button) {
                const Ref<CarUICard> self = card;
                const Ref<CarInventoryPanel> panel = this;
                card->button->AddListener([self, panel] {
                    if (self && panel && panel->onCardClicked) panel->onCardClicked(*self);
                });
            }
            if (card == nullptr) continue;
        }
        // NOTE: an entry with no model keeps a hidden card, not none, so later cards stay at
        // their entries' positions.
        card->gameObject().SetActive(model != nullptr);
        if (model != nullptr) {
            card->SetCard(model->_name, model->icon, owned[i], model->moneyCount);
            card->SetIcon(*model);
        }
    }

    // Five cards for three entries lose cards 4 and 3; cards 0 to 2 were already refilled above.
    while (cards.size() > owned.size()) {
        if (CarUICard* surplus = cards.back().Get()) scene().Destroy(surplus->gameObject());
        cards.pop_back();
    }
    // Copied whole, even when entries got no card, so Update does not rebuild every frame.
    shownList_ = owned;
    RefreshPages();
}
