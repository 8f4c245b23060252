// The HUD: the engine-part counter at the top left and the gold counter at the top right, each a
// soft dark pill with an icon and a big number, the "+N" popups that rise over the worker
// and fly into them, and the sound button between the two counters.
#include "engine/audio/Audio.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/content/GameSceneParts.h"
#include "game/content/GameSounds.h"
#include "game/content/Palette.h"
#include "game/player/InputManager.h"
#include "game/player/TouchGuide.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"

namespace {

constexpr glm::vec2 CounterSize{330.0f, 120.0f};
constexpr float CounterInset = 36.0f;  // from the screen's side
constexpr float CounterDrop = 48.0f;   // from the top of the safe area (below a phone's notch)
constexpr float IconSize = 96.0f;
constexpr float CounterFontPixels = 70.0f;
constexpr glm::vec2 PopupSize{230.0f, 100.0f};
constexpr float PopupFontPixels = 66.0f;
// The sound button: a round pill at the top centre, between the two counters and level with them,
// so it is part of their band (nothing riding on the world enters it) and clear of the trays.
constexpr float SoundButtonSize = 100.0f;

GameObject& Element(Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                    glm::vec2 size, glm::vec2 offset) {
    GameObject& element = scene.CreateObject(name, &parent);
    UiRect& rect = element.AddComponent<UiRect>();
    rect.anchor = anchor;
    rect.pivot = pivot;
    rect.size = size;
    // The HUD only shows: a press anywhere on the screen steers, counters included.
    rect.blocksPointer = false;
    element.transform().SetLocalPosition({offset.x, offset.y, 0.0f});
    return element;
}

// A sprite centred at offset from the middle of its parent.
UiImage& Icon(Scene& scene, GameObject& parent, const char* sprite, glm::vec4 color, glm::vec2 offset, float size) {
    GameObject& icon = Element(scene, "Icon", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {size, size}, offset);
    UiImage& image = icon.AddComponent<UiImage>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

UiText& Label(Scene& scene, GameObject& parent, glm::vec2 size, glm::vec2 offset, float fontPixels, glm::vec4 color,
              UiTextAlignment alignment) {
    GameObject& label = Element(scene, "Label", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, offset);
    UiText& text = label.AddComponent<UiText>();
    text.text = "0";
    text.fontSizePixels = fontPixels;
    text.color = color;
    text.alignment = alignment;
    text.fit = UiTextFit::Shrink;  // a six-digit wallet still fits its pill
    return text;
}

// A counter pill in a top corner: the icon on the screen's edge side, the number beside it.
UiText& Counter(Scene& scene, GameObject& canvas, const char* name, bool onRight, const char* sprite, glm::vec4 iconColor) {
    const glm::vec2 corner{onRight ? 1.0f : 0.0f, 1.0f};
    const float inward = onRight ? -1.0f : 1.0f;
    GameObject& pill = Element(scene, name, canvas, corner, corner, CounterSize, {inward * CounterInset, -CounterDrop});
    pill.GetComponent<UiRect>()->insideSafeArea = true;
    UiImage& panel = pill.AddComponent<UiImage>();
    panel.color = palette::CounterPanel;
    panel.cornerRadiusPixels = CounterSize.y * 0.5f;
    const float iconX = onRight ? CounterSize.x * 0.5f - CounterSize.y * 0.5f : -CounterSize.x * 0.5f + CounterSize.y * 0.5f;
    Icon(scene, pill, sprite, iconColor, {iconX, 0.0f}, IconSize);
    // The number fills the rest of the pill, short of its far end.
    constexpr float EndMargin = 30.0f;
    const float textWidth = CounterSize.x - CounterSize.y - EndMargin;
    const float textX = inward * (CounterSize.y - EndMargin) * 0.5f;
    return Label(scene, pill, {textWidth, CounterSize.y}, {textX, 0.0f}, CounterFontPixels, palette::CounterText,
                 onRight ? UiTextAlignment::Right : UiTextAlignment::Left);
}

// A popup template: placed by its centre at a screen point (anchored at the bottom-left), an
// icon and the "+N" label (the first text below it, which the HUD writes).
GameObject& PopupTemplate(Scene& scene, const char* name, const char* sprite, glm::vec4 iconColor, glm::vec4 textColor) {
    GameObject& popup = scene.CreateTemplate(name);
    popup.SetActive(false);  // a popup is free while switched off
    UiRect& rect = popup.AddComponent<UiRect>();
    rect.anchor = {0.0f, 0.0f};
    rect.pivot = {0.5f, 0.5f};
    rect.size = PopupSize;
    rect.blocksPointer = false;
    Icon(scene, popup, sprite, iconColor, {-PopupSize.x * 0.5f + 36.0f, 0.0f}, 70.0f);
    Label(scene, popup, {PopupSize.x - 70.0f, PopupSize.y}, {35.0f, 0.0f}, PopupFontPixels, textColor, UiTextAlignment::Left);
    return popup;
}

// The sound on / off button; its picture shows the setting.
UiRect& SoundButton(Scene& scene, GameObject& canvas, SoundManager& sounds) {
    GameObject& button = Element(scene, "SoundButton", canvas, {0.5f, 1.0f}, {0.5f, 1.0f}, {SoundButtonSize, SoundButtonSize},
                                 {0.0f, -(CounterDrop + (CounterSize.y - SoundButtonSize) * 0.5f)});
    UiRect& rect = *button.GetComponent<UiRect>();
    rect.insideSafeArea = true;
    rect.blocksPointer = true;  // a press on it is the button's, not a drag
    UiImage& pill = button.AddComponent<UiImage>();
    pill.color = palette::CounterPanel;
    pill.cornerRadiusPixels = SoundButtonSize * 0.5f;
    sounds.soundIcon = &Icon(scene, button, "speaker", palette::CounterText, {0.0f, 0.0f}, SoundButtonSize * 0.7f);
    const Ref<SoundManager> target = &sounds;
    button.AddComponent<UiButton>().AddListener([target] {
        if (!target) return;
        target->ToggleSound();
        target->Play(SoundType::ButtonTap);
    });
    return rect;
}

// A pill of the HUD placed by its centre (anchored at the bottom-left), off until shown: the
// refusal's word and the banner. Returns its text.
UiText& NoticePill(Scene& scene, GameObject& canvas, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset,
                   glm::vec4 panelColor, glm::vec4 textColor, float fontPixels, Ref<GameObject>& box) {
    GameObject& pill = Element(scene, name, canvas, anchor, {0.5f, 0.5f}, size, offset);
    UiImage& panel = pill.AddComponent<UiImage>();
    panel.color = panelColor;
    panel.cornerRadiusPixels = size.y * 0.5f;
    UiText& text = Label(scene, pill, {size.x - size.y * 0.6f, size.y}, {0.0f, 0.0f}, fontPixels, textColor, UiTextAlignment::Center);
    text.text.clear();
    pill.SetActive(false);
    box = &pill;
    return text;
}

// A round piece of the stick: a disc of color with a rim of rimColor round it, both centred on
// the element's pivot, so it reads over sand, grass and snow alike.
GameObject& StickDisc(Scene& scene, GameObject& parent, const char* name, float diameter, float rim, glm::vec4 color,
                      glm::vec4 rimColor) {
    GameObject& disc = Element(scene, name, parent, {0.0f, 0.0f}, {0.5f, 0.5f}, {diameter + rim * 2.0f, diameter + rim * 2.0f},
                               {0.0f, 0.0f});
    UiImage& edge = disc.AddComponent<UiImage>();
    edge.sprite = "circle";
    edge.color = rimColor;
    GameObject& face = Element(scene, "Face", disc, {0.5f, 0.5f}, {0.5f, 0.5f}, {diameter, diameter}, {0.0f, 0.0f});
    UiImage& fill = face.AddComponent<UiImage>();
    fill.sprite = "circle";
    fill.color = color;
    disc.SetActive(false);
    return disc;
}

// The first seconds: the floating stick and the "Drag to move" hint, on an overlay of their own
// under the HUD and the panels, over the world.
void BuildTouchGuide(Scene& scene) {
    GameObject& overlay = scene.CreateObject("Touch Guide");
    overlay.AddComponent<UiCanvas>().sortOrder = -1;  // under the HUD: a popup or a panel reads over the stick
    FloatingStick& stick = overlay.AddComponent<FloatingStick>();
    stick.input = scene.FindComponent<InputManager>();
    const float ring = FloatingStick::RingRadiusPixels * 2.0f;
    stick.ring = &StickDisc(scene, overlay, "Stick Ring", ring, 8.0f, palette::StickRing, palette::StickRim);
    stick.knob = &StickDisc(scene, overlay, "Stick Knob", 104.0f, 6.0f, palette::StickKnob, palette::StickKnobRim);

    // Placed over the worker's head each frame (MoveHint).
    constexpr glm::vec2 HintSize{560.0f, 104.0f};
    GameObject& pill = Element(scene, "Move Hint", overlay, {0.0f, 0.0f}, {0.5f, 0.5f}, HintSize, {540.0f, 420.0f});
    UiImage& panel = pill.AddComponent<UiImage>();
    panel.color = palette::CounterPanel;
    panel.cornerRadiusPixels = HintSize.y * 0.5f;
    UiText& text = Label(scene, pill, {HintSize.x - 60.0f, HintSize.y}, {0.0f, 0.0f}, 54.0f, palette::CounterText, UiTextAlignment::Center);
    text.text = "Drag to move";
    MoveHint& hint = overlay.AddComponent<MoveHint>();
    hint.hint = &pill;
    hint.panel = &panel;
    hint.text = &text;
}

}  // namespace

void BuildHud(Scene& scene) {
    // Texts fit their boxes by the font they are drawn with.
    scene.Service<UiSystem>().SetTextMeasure(&::MeasureText);
    GameObject& canvas = scene.CreateObject("HUD");
    canvas.AddComponent<UiCanvas>();

    UIManager& hud = canvas.AddComponent<UIManager>();
    hud.enginePartText = &Counter(scene, canvas, "EnginePartCounter", false, "gear", palette::GearIcon);
    hud.goldText = &Counter(scene, canvas, "GoldCounter", true, "coin", palette::CoinIcon);
    // The pills make the band along the top that the arrow and the price labels stay out of.
    // NOTE: the room between the two pills, at the top centre, holds the sound button (below).
    for (const UiText* counter : {hud.enginePartText.Get(), hud.goldText.Get()}) {
        hud.bandElements.emplace_back(counter->transform().parent()->gameObject().GetComponent<UiRect>());
    }

    // Popups fly above the counters: their parents come after them in the tree.
    hud.partGainedParent = &scene.CreateObject("PartPopups", &canvas);
    hud.moneyGainedParent = &scene.CreateObject("MoneyPopups", &canvas);
    hud.partGainedPrefab = &PopupTemplate(scene, "PartGained", "gear", palette::GearIcon, palette::PartPopupText);
    hud.moneyGainedPrefab = &PopupTemplate(scene, "MoneyGained", "coin", palette::CoinIcon, palette::MoneyPopupText);
    // The collect moment: coins that burst out of the gold counter when a money popup lands.
    for (int i = 0; i < UIManager::BurstCoins; ++i) {
        GameObject& coin = Element(scene, "BurstCoin", canvas, {0.0f, 0.0f}, {0.5f, 0.5f}, {56.0f, 56.0f}, {0.0f, 0.0f});
        UiImage& image = coin.AddComponent<UiImage>();
        image.sprite = "coin";
        image.color = palette::CoinIcon;
        coin.SetActive(false);
        hud.burstCoins.emplace_back(&coin);
    }
    // The notices draw over everything, the panels included: an overlay of their own on top.
    GameObject& notices = scene.CreateObject("HUD Notices");
    notices.AddComponent<UiCanvas>().sortOrder = 10;
    // A building that opens: its name on a banner under the counters, clear of the popups' lane.
    hud.bannerText = &NoticePill(scene, notices, "Banner", {0.5f, 1.0f}, {760.0f, 132.0f},
                                 {0.0f, -(CounterDrop + CounterSize.y + 190.0f)}, palette::BannerPanel, palette::BannerText, 62.0f,
                                 hud.bannerBox);
    hud.bannerBox->GetComponent<UiRect>()->insideSafeArea = true;
    // A refused press: a short word, placed above what was pressed.
    hud.noteText = &NoticePill(scene, notices, "RefusalNote", {0.0f, 0.0f}, {620.0f, 84.0f}, {0.0f, 0.0f}, palette::NotePanel,
                               palette::CounterText, 40.0f, hud.noteBox);
    scene.Service<UiSystem>().SetRefusedPressHandler([](UiButton& button) { UIManager::AnswerRefusedPress(button); });
    BuildTouchGuide(scene);

    // The sounds are made once per run (the audio outlives scenes): the first second's before
    // anything can play, the rest one a frame after the first frame.
    if (Audio* audio = scene.audio()) MakeFirstGameSounds(*audio);
    SoundManager& sounds = canvas.AddComponent<SoundManager>();
    sounds.ambience = true;
    sounds.makeNextSound = MakeNextGameSound;
    hud.bandElements.emplace_back(&SoundButton(scene, canvas, sounds));
}
