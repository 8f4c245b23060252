#pragma once
// CarUICard — the small widget that stands for one car: its name, its icon and its money value
// as "+N". Owned-car cards (CarInventoryPanel) carry the car's catalogue index; slot cards (the
// track panel) carry 0 and show the selection highlight.
//
//   card.SetCard(model._name, model.icon, carIndex, model.moneyCount);   // "+3" for a value of 3
//   card.SetIcon(model);                                                  // its colours and shape
//
// The two cost labels are part of the card's look; nothing sets them.
#include <string_view>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"

class CarData;

class CarUICard : public Component {
public:
    Ref<UiText> nameText;
    Ref<UiText> enginePartCostText;
    Ref<UiText> suspensionPartCostText;
    Ref<UiText> moneyAmountText;
    Ref<UiImage> icon;              // its sprite is the car's picture
    Ref<GameObject> moneyIcon;      // the bill beside "+N": shown once the card has a value
    Ref<GameObject> selectedImage;  // the selection highlight of slot cards
    int carIndex = 0;               // catalogue index of the car (owned-car cards)
    Ref<UiButton> button;

    void SetCard(std::string_view _name, std::string_view _icon);
    void SetCard(std::string_view _name, std::string_view _icon, int _carIndex);
    void SetCard(std::string_view _name, std::string_view _icon, int _carIndex, int moneyAmount);
    // The model's picture as every card shows it: sprite, colours, proportions.
    void SetIcon(const CarData& model);
    static void ShowIcon(UiImage& picture, const CarData& model);  // the same on any image
    void Use();                                                    // no effect
};
