#include "game/content/ShowPanels.h"

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"
#include "game/garage/CarUICard.h"
#include "game/shell/SoundManager.h"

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
    return line;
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

    GameObject& icon = Element(scene, "Icon", face, {0.5f, 1.0f}, {0.5f, 1.0f}, {96.0f, 96.0f}, {0.0f, -18.0f});
    card.icon = &Fill(icon, Highlight, 0.0f);
    card.nameText = &Label(scene, face, "", {CardSize.x - 12.0f, 44.0f}, {0.0f, -22.0f}, 34.0f, CardText);
    card.moneyAmountText = &Label(scene, face, "", {CardSize.x - 12.0f, 48.0f}, {0.0f, -74.0f}, 44.0f, Money);
    card.enginePartCostText = &Label(scene, face, "", {10.0f, 10.0f}, {0.0f, 0.0f}, 10.0f, CardText);
    card.suspensionPartCostText = &Label(scene, face, "", {10.0f, 10.0f}, {0.0f, 0.0f}, 10.0f, CardText);
    return card;
}

}  // namespace panels
