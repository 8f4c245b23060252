/*
 * Fills a car card in layers, each longer SetCard overload calling the shorter one first, and
 * copies a model's picture onto an image; widgets that are not set are skipped.
 */
#include "game/garage/CarUICard.h"

#include <string>

#include "game/garage/CarData.h"

void CarUICard::SetCard(std::string_view _name, std::string_view _icon) {
    if (UiText* label = nameText.Get()) label->text = _name;
    if (UiImage* picture = icon.Get()) picture->sprite = _icon;
}

void CarUICard::SetCard(std::string_view _name, std::string_view _icon, int _carIndex) {
    SetCard(_name, _icon);
    carIndex = _carIndex;
}

void CarUICard::SetCard(std::string_view _name, std::string_view _icon, int _carIndex, int moneyAmount) {
    // The shorter overloads leave the money label and bill as they were, so a reused card keeps
    // its earlier value.
    SetCard(_name, _icon, _carIndex);
    if (UiText* label = moneyAmountText.Get()) label->text = "+" + std::to_string(moneyAmount);
    if (GameObject* bill = moneyIcon.Get()) bill->SetActive(true);
}

void CarUICard::SetIcon(const CarData& model) {
    if (UiImage* picture = icon.Get()) ShowIcon(*picture, model);
}

void CarUICard::ShowIcon(UiImage& picture, const CarData& model) {
    // Replaces the sprite that SetCard stored, so the later call wins.
    picture.sprite = model.icon;
    picture.color = model.iconColor;
    picture.accentColor = model.iconAccent;
    picture.spriteShape = model.iconShape;
}

void CarUICard::Use() {}
