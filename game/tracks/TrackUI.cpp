/*
 * Makes a track panel's slot cards from one template, shows which slot is chosen and what each
 * holds, and pops the panel in and out with tweens. SetUI comes first: the other card methods find
 * a card by its position in selectedCards and do nothing for a position outside the list. A tap
 * goes from the card's button to the track's SelectSlot, then back to SelectCard for the
 * highlight. OpenUI and CloseUI share popChain_, whose latest number tells a finished tween
 * whether it may start the next step.
 */
#include "game/tracks/TrackUI.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/garage/CarData.h"
#include "game/garage/CarList.h"
#include "game/garage/CarUICard.h"
#include "game/shell/SoundManager.h"
#include "game/tracks/TrackBase.h"

void TrackUI::SetUI(int slotCount) {
    if (!selectedCardPrefab) return;
    for (int i = 0; i < slotCount; ++i) {
        GameObject& clone = scene().Clone(selectedCardPrefab->gameObject(), selectedCardParent.Get());
        CarUICard* card = clone.GetComponent<CarUICard>();
        // Pushed even when the clone has no CarUICard, so the later cards keep the positions of
        // their slots.
        selectedCards.push_back(card);
        const int position = static_cast<int>(selectedCards.size()) - 1;
        if (card != nullptr && card->button) {
            // A Ref, not this: the card's button may outlive the panel's component.
            Ref<TrackUI> self = this;
            card->button->AddListener([self, position] {
                if (!self) return;
                if (self->track) self->track->SelectSlot(position);
                self->SelectCard(position);
            });
        }
        clone.SetActive(true);
    }
    SelectCard(0);
}

void TrackUI::SelectCard(int index) {
    for (std::size_t i = 0; i < selectedCards.size(); ++i) {
        const Ref<CarUICard>& card = selectedCards[i];
        // Compared as int, so an index of -1 matches no card and turns every highlight off.
        if (card && card->selectedImage) card->selectedImage->SetActive(static_cast<int>(i) == index);
    }
}

void TrackUI::SetSelectedCar(int index, int slotIndex) {
    if (CarList::instance == nullptr || slotIndex < 0 || slotIndex >= static_cast<int>(selectedCards.size())) return;
    const CarData* car = CarList::instance->GetCar(index);
    CarUICard* card = selectedCards[slotIndex].Get();
    if (car == nullptr || card == nullptr) return;
    card->SetCard(car->_name, car->icon, 0, car->moneyCount);
    card->SetIcon(*car);
}

void TrackUI::SetSlotEmpty(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(selectedCards.size())) return;
    CarUICard* card = selectedCards[slotIndex].Get();
    const CarUICard* blank = selectedCardPrefab.Get();
    if (card == nullptr || blank == nullptr) return;
    // Back to the look the card was made with: that is what an empty slot shows.
    card->SetCard(blank->nameText ? blank->nameText->text : std::string(), blank->icon ? blank->icon->sprite : std::string(), 0);
    // After SetCard, so that the template's text is what stays on the card.
    if (UiText* money = card->moneyAmountText.Get()) money->text = blank->moneyAmountText ? blank->moneyAmountText->text : std::string();
    if (UiImage* picture = card->icon.Get(); picture != nullptr && blank->icon) {
        picture->color = blank->icon->color;
        picture->accentColor = blank->icon->accentColor;
        picture->spriteShape = blank->icon->spriteShape;
    }
    if (GameObject* bill = card->moneyIcon.Get()) bill->SetActive(blank->moneyIcon && blank->moneyIcon->activeSelf());
}

void TrackUI::OpenUI() {
    if (!panel) return;
    const std::uint32_t chain = ++popChain_;
    sound::Play(SoundType::PanelOpen);
    panel->SetActive(true);
    panel->transform().SetLocalScale(glm::vec3(0.0f));
    Ref<TrackUI> self = this;
    scene().tweens().Scale(*panel, PopScale, OpenStepSeconds).OnComplete([self, chain] {
        // With an open numbered 1 and a close numbered 2, the open's first tween ends, finds 2 in
        // popChain_ and stops here. The Refs are tested too, because the component or the panel
        // may be gone by then.
        if (!self || self->popChain_ != chain || !self->panel) return;
        self->scene().tweens().Scale(*self->panel, 1.0f, OpenStepSeconds);
    });
}

void TrackUI::CloseUI() {
    if (!panel) return;
    const std::uint32_t chain = ++popChain_;
    Ref<TrackUI> self = this;
    // Starts from whatever scale the panel has now, so closing halfway through an open does not
    // jump to full size first.
    scene().tweens().Scale(*panel, PopScale, CloseStepSeconds).OnComplete([self, chain] {
        if (!self || self->popChain_ != chain || !self->panel) return;
        self->scene().tweens().Scale(*self->panel, 0.0f, CloseStepSeconds).OnComplete([self, chain] {
            if (!self || self->popChain_ != chain || !self->panel) return;
            // Hidden only after both steps, 0.3 s in all, so the shrinking stays visible.
            self->panel->SetActive(false);
        });
    });
}
