#include "game/garage/CarInventoryPanel.h"

#include "engine/ui/Ui.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarList.h"
#include "game/garage/CarUICard.h"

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
        if (model != nullptr) card->SetCard(model->_name, model->icon, owned[i], model->moneyCount);
    }

    while (cards.size() > owned.size()) {
        if (CarUICard* surplus = cards.back().Get()) scene().Destroy(surplus->gameObject());
        cards.pop_back();
    }
}
