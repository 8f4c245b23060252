#include "game/garage/CarUICard.h"

#include <string>

void CarUICard::SetCard(std::string_view _name, std::string_view _icon) {
    if (UiText* label = nameText.Get()) label->text = _name;
    if (UiImage* picture = icon.Get()) picture->sprite = _icon;
}

void CarUICard::SetCard(std::string_view _name, std::string_view _icon, int _carIndex) {
    SetCard(_name, _icon);
    carIndex = _carIndex;
}

void CarUICard::SetCard(std::string_view _name, std::string_view _icon, int _carIndex, int moneyAmount) {
    SetCard(_name, _icon, _carIndex);
    if (UiText* label = moneyAmountText.Get()) label->text = "+" + std::to_string(moneyAmount);
}

void CarUICard::Use() {}
