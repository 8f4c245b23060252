#include "game/content/ShowPanels.h"

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"
#include "game/garage/CarUICard.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"

namespace panels {

GameObject& Element(Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size,
                    glm::vec2 offset) {
    GameObject& element = scene.CreateObject(name, &parent);
    UiRect& rect = element.AddComponent<UiRect>();
    rect.anchor = anchor;
    rect.pivot = pivot;
    rect.size = size;
    element.transform().SetLocalPosition({offset.x, offset.y, 0.0f});
    return element;
}

UiImage& Fill(GameObject& element, glm::vec4 color, float cornerRadius) {
    UiImage& image = element.AddComponent<UiImage>();
    image.color = color;
    image.cornerRadiusPixels = cornerRadius;
    return image;
}

UiText& Label(Scene& scene, GameObject& parent, const char* text, glm::vec2 size, glm::vec2 offset, float fontPixels,
              glm::vec4 color) {
    GameObject& label = Element(scene, "Label", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, offset);
    UiText& line = label.AddComponent<UiText>();
    line.text = text;
    line.fontSizePixels = fontPixels;
    line.color = color;
    line.fit = UiTextFit::Shrink;  // names and numbers grow; they never leave their box
    return line;
}

void KeepClear(Scene& scene, GameObject& tray) {
    UiRect* rect = tray.GetComponent<UiRect>();
    if (rect == nullptr) return;
    rect->insideSafeArea = true;
    if (UIManager* hud = scene.FindComponent<UIManager>()) hud->keepClearOf.emplace_back(rect);
}

CarUICard& CardTemplate(Scene& scene, const char* name, bool highlighted) {
    GameObject& root = scene.CreateTemplate(name);
    UiRect& rect = root.AddComponent<UiRect>();
    rect.size = CardSize;
    CarUICard& card = root.AddComponent<CarUICard>();
    // The frame first, so the card's face draws over it and only its rim shows.
    if (highlighted) {
        GameObject& frame = Element(scene, "Selected", root, {0.5f, 0.5f}, {0.5f, 0.5f}, CardSize + glm::vec2(16.0f), {0, 0});
        Fill(frame, Highlight, 30.0f);
        frame.GetComponent<UiRect>()->blocksPointer = false;
        card.selectedImage = &frame;
    }
    GameObject& face = Element(scene, "Face", root, {0.5f, 0.5f}, {0.5f, 0.5f}, CardSize, {0, 0});
    Fill(face, Card, 24.0f);
    card.button = &root.AddComponent<UiButton>();
    card.button->AddListener([] { sound::Play(SoundType::ButtonTap); });
    // The root is the button's hit area: an invisible image of the card's size.
    Fill(root, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 24.0f);

    // The model's picture, wide like a car; an empty slot shows a pale one.
    GameObject& icon = Element(scene, "Icon", face, {0.5f, 1.0f}, {0.5f, 1.0f}, IconSize, {0.0f, -16.0f});
    card.icon = &Fill(icon, EmptyIcon, 0.0f);
    card.icon->sprite = "vehicle";
    card.nameText = &Label(scene, face, "", {CardSize.x - 12.0f, 44.0f}, {0.0f, -16.0f}, 34.0f, CardText);
    // "+N" is money per bill: a bill beside the number.
    GameObject& bill = Element(scene, "Bill", face, {0.5f, 0.5f}, {0.5f, 0.5f}, {54.0f, 34.0f}, {-46.0f, -72.0f});
    Fill(bill, Money, 0.0f).sprite = "bill";
    bill.GetComponent<UiRect>()->blocksPointer = false;
    bill.SetActive(false);  // an empty slot has no "+N"
    card.moneyIcon = &bill;
    card.moneyAmountText = &Label(scene, face, "", {96.0f, 56.0f}, {30.0f, -72.0f}, 44.0f, Money);
    card.enginePartCostText = &Label(scene, face, "", {10.0f, 10.0f}, {0.0f, 0.0f}, 10.0f, CardText);
    card.suspensionPartCostText = &Label(scene, face, "", {10.0f, 10.0f}, {0.0f, 0.0f}, 10.0f, CardText);
    return card;
}

}  // namespace panels
