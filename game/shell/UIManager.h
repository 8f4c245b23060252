#pragma once
// UIManager — the HUD: the gold and engine-part counters, and the "+N" gain popups that rise
// above the worker and fly into their counter.
//
//   UIManager::instance->SpawnPartGained(stack.position(), 2);      // "+2" into the parts counter
//   UIManager::instance->SpawnMoneyGained(pile.position(), 150);    // "+150" into the gold counter
//
// The counters show the wallet from the HUD's start on; the wallet refreshes them on every
// write. A popup starts one unit above the worker, projected through the main camera, rises 50
// screen pixels in 0.75 s, then flies to beside where its counter is at that moment in 0.75 s,
// stays there 0.5 s and hides (free again). Part and money popups have separate pools, each reusing its first hidden popup
// and cloning its template only when all are in use. The tweens use the game-wide default ease.
//
// While it rises a popup stays over its world point (the camera may move), and a popup whose
// point leaves the view (a camera cut) hides at once. A gain whose popup would land on one of
// its kind still rising adds to that one ("+2" becomes "+4") instead of printing over it; one
// that would land on a rising popup of the other kind starts just above it.
//
// The HUD also keeps the screen tidy: the counters (and whatever else sits beside them in
// bandElements) make a band along the top that nothing riding on the world enters, and open
// panels (keepClearOf) take the bottom or the top of the screen too. FreeArea() is what is
// left, inside the platform's safe area: the guidance arrow and the price labels stay in it.
//
// A gain popup lands beside its counter (just under its pill, whole on the screen), never on the
// number it adds to; a money popup that lands makes the gold counter pulse and a burst of coins
// fly out of it. World labels keep out of that landing lane too (LabelArea).
//
// The HUD answers what the player did not get: Refuse(element, why) shakes the element, plays a
// low tap and shows the short word above it for a moment (one word at a time; the newest wins).
// ShowBanner(title) pops a banner under the counters (a building that opens).
//
// Scene data: the labels (UiText on an element with a UiRect), the two popup templates (a UiRect
// with a UiText on it or below it) and their parents on the overlay, a main camera, and the
// worker: the object tagged "Player".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"
#include "game/shell/SingleInstance.h"

// RefusalWord — on a button that is sometimes greyed out: the short word the HUD answers a press
// on it with while it takes no clicks ("Not now" unless set).
class RefusalWord : public Component {
public:
    std::string why = "Not now";
};

// What a popup shows and where it rises from.
struct PopupState {
    glm::vec3 anchor{0.0f};      // the world point it rises over
    float risenPixels = 0.0f;    // above the anchor's screen point
    float riseEndPixels = 0.0f;  // where the rise ends
    int amount = 0;              // the "+N" it reads
    bool isRising = false;       // rising (not yet flying to its counter)
};

class UIManager : public Component {
public:
    static constexpr float RiseSeconds = 0.75f;    // popup floating up
    static constexpr float RisePixels = 50.0f;     // screen pixels
    static constexpr float FlightSeconds = 0.75f;  // popup flying into its counter
    static constexpr float HoldSeconds = 0.5f;     // landed beside it, before it hides

    static inline SingleInstance<UIManager> instance;

    Ref<UiText> goldText;            // the gold counter; money popups fly to it
    Ref<UiText> enginePartText;      // the engine-part counter; part popups fly to it
    Ref<UiText> suspensionPartText;  // a third counter; nothing sets it yet
    Ref<GameObject> partGainedPrefab;
    Ref<GameObject> partGainedParent;
    std::vector<Ref<GameObject>> partGainedPool;  // the part popups made so far
    std::vector<Ref<UiText>> partGainedTexts;     // entry i: the label of partGainedPool[i]
    Ref<GameObject> moneyGainedPrefab;
    Ref<GameObject> moneyGainedParent;
    std::vector<Ref<GameObject>> moneyGainedPool;
    std::vector<Ref<UiText>> moneyGainedTexts;
    std::vector<Ref<UiRect>> bandElements;  // the counters and their neighbours along the top
    std::vector<Ref<UiRect>> keepClearOf;   // panels: while shown, FreeArea stays off them

    static constexpr float BandGapPixels = 24.0f;          // reference pixels kept between the band and the rest
    static constexpr float LandingGapPixels = 24.0f;       // reference pixels between a counter (at the top of its pulse) and a popup landed by it
    static constexpr float LabelSideMarginPixels = 24.0f;  // world labels keep this far from the screen's sides
    static constexpr float NoteSeconds = 1.6f;             // a refusal's word stays this long
    static constexpr float ShakeSeconds = 0.06f;           // one swing of a refused element's shake...
    static constexpr int ShakeSwings = 6;                  // ...and how many (even: it ends where it began)
    static constexpr float ShakePixels = 14.0f;            // reference pixels each side
    static constexpr float BannerSeconds = 2.6f;           // a banner shows this long, pop included
    static constexpr int BurstCoins = 8;
    static constexpr float PulseScale = 1.1f;  // the gold counter's pulse when money lands

    Ref<GameObject> noteBox;  // the refusal's pill (a top element of the HUD, off while unused)
    Ref<UiText> noteText;
    Ref<GameObject> bannerBox;  // the banner's pill
    Ref<UiText> bannerText;
    std::vector<Ref<GameObject>> burstCoins;  // top elements; flown out of the gold counter
    std::string lastRefusal;                  // the word of the latest refusal (empty: none yet)
    int refusalCount = 0;                     // refusals answered in this run

    void UpdateGold();         // goldText <- the wallet's gold
    void UpdateEngineParts();  // enginePartText <- the wallet's engine parts

    // A "+count" popup rising from above the worker. worldPositon is the caller's point; the
    // popup does not use it while there is a worker (it starts there only when there is none).
    // NOTE: worldPositon (and InputManager's xSensivity / ySensivity) are spelt as the game's
    // data model spells them.
    void SpawnPartGained(glm::vec3 worldPositon, int count);
    void SpawnMoneyGained(glm::vec3 worldPositon, int count);

    // The first hidden popup and its position in the pool, or a new clone at the end of it;
    // nullptr (index -1) only when there is no template.
    GameObject* GetPartGainedFromPool(int& index);
    GameObject* GetMoneyGainedFromPool(int& index);

    // The screen less the safe-area insets, the band under the counters and the open panels,
    // in screen pixels: where overlay that rides on the world may go. Never inverted (an
    // overfull screen leaves a line).
    UiPixelRect FreeArea() const;
    // The same without a HUD: the safe area.
    static UiPixelRect FreeAreaOf(Scene& scene);
    // Where labels riding on the world may go: the free area less the lane under the counters
    // where the popups land, and a margin along the sides. Without a HUD: the safe area.
    UiPixelRect LabelArea() const;
    static UiPixelRect LabelAreaOf(Scene& scene);
    // Where a popup of that kind lands: its pivot's screen point, under its counter's pill.
    glm::vec2 LandingPoint(bool isMoney);
    // The worker's outline on the screen (a box from its feet to above its head, projected), or
    // an empty rect when there is no worker or no camera.
    UiPixelRect WorkerScreenRect();

    // The answer to a press the game refused: element shakes, a low tap, the word above it.
    void Refuse(GameObject& element, std::string_view why);
    static void RefuseOn(GameObject& element, std::string_view why);  // through the instance, if any
    // The UI toolkit's refused press (a greyed-out button pressed and released): answered with
    // the button's RefusalWord.
    static void AnswerRefusedPress(UiButton& button);
    void ShowBanner(std::string_view title);

    void Awake() override;       // registers the instance
    void Start() override;       // shows the wallet
    void Update() override;      // keeps the developer panel under the band
    void LateUpdate() override;  // rising popups follow their world point, or hide

private:
    // Which template, parent, pool, label list and counter a kind of popup uses: the two kinds
    // share one code path.
    struct PopupKind {
        Ref<GameObject> UIManager::*prefab;
        Ref<GameObject> UIManager::*parent;
        std::vector<Ref<GameObject>> UIManager::*pool;
        std::vector<Ref<UiText>> UIManager::*texts;
        Ref<UiText> UIManager::*counter;
        std::vector<PopupState> UIManager::*states;
    };
    static const PopupKind PartKind;
    static const PopupKind MoneyKind;

    void Spawn(const PopupKind& kind, glm::vec3 callerPoint, int count);
    bool MergeInto(const PopupKind& kind, glm::vec2 startPixels, int count);
    int FirstRisingOver(const PopupKind& kind, glm::vec2 pivotPixels);  // a rising popup a new one there would cover, or -1
    void FollowWorld(const PopupKind& kind);
    void EndRise(bool isMoney, std::size_t index);
    GameObject* TakePopup(const PopupKind& kind, int& index);
    void FlyToCounter(GameObject& popup, bool isMoney);
    void Cheer();                                  // the gold counter pulses, coins burst out of it
    glm::vec3 AnchorPoint(glm::vec3 callerPoint);  // one unit above the worker (or the caller's point)
    glm::vec3 StartPoint(glm::vec3 above);         // screen pixels, depth in z
    static float RisenPixels(bool isMoney, std::size_t slot);
    GameObject* FindWorker();
    glm::vec3 LocalPositionAt(GameObject& element, glm::vec2 screenPixels, float depth) const;
    glm::vec2 ScreenPoint(GameObject& element) const;

    std::vector<PopupState> partStates_;  // entry i: popup i of partGainedPool
    std::vector<PopupState> moneyStates_;
    Ref<GameObject> worker_;
    std::vector<Component*> search_;  // reused while looking for the worker
    std::uint32_t noteChain_ = 0;     // the latest refusal's word: older hide timers do nothing
    std::uint32_t bannerChain_ = 0;
};
