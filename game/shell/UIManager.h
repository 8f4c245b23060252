#pragma once
// UIManager — the HUD: the gold and engine-part counters, and the "+N" gain popups that rise
// above the worker and fly into their counter.
//
//   UIManager::instance->SpawnPartGained(stack.position(), 2);      // "+2" into the parts counter
//   UIManager::instance->SpawnMoneyGained(pile.position(), 150);    // "+150" into the gold counter
//
// The counters show the wallet from the HUD's start on; the wallet refreshes them on every
// write. A popup starts one unit above the worker, projected through the main camera, rises 50
// screen pixels in 0.75 s, then flies to where its counter is at that moment in 0.75 s, and hides
// (free again). Every gain shows its own popup; part and money popups have separate pools, each
// reusing its first hidden popup and cloning its template only when all are flying. The tweens
// use the game-wide default ease and are never stopped.
//
// Scene data: the labels (UiText on an element with a UiRect), the two popup templates (a UiRect
// with a UiText on it or below it) and their parents on the overlay, a main camera, and the
// worker: the object tagged "Player".
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"
#include "game/shell/SingleInstance.h"

class UIManager : public Component {
public:
    static constexpr float RiseSeconds = 0.75f;      // popup floating up
    static constexpr float RisePixels = 50.0f;       // screen pixels
    static constexpr float FlightSeconds = 0.75f;    // popup flying into its counter

    static inline SingleInstance<UIManager> instance;

    Ref<UiText> goldText;             // the gold counter; money popups fly to it
    Ref<UiText> enginePartText;       // the engine-part counter; part popups fly to it
    Ref<UiText> suspensionPartText;   // a third counter; nothing sets it yet
    Ref<GameObject> partGainedPrefab;
    Ref<GameObject> partGainedParent;
    std::vector<Ref<GameObject>> partGainedPool;   // the part popups made so far
    std::vector<Ref<UiText>> partGainedTexts;      // entry i: the label of partGainedPool[i]
    Ref<GameObject> moneyGainedPrefab;
    Ref<GameObject> moneyGainedParent;
    std::vector<Ref<GameObject>> moneyGainedPool;
    std::vector<Ref<UiText>> moneyGainedTexts;

    void UpdateGold();         // goldText <- the wallet's gold
    void UpdateEngineParts();  // enginePartText <- the wallet's engine parts

    // A "+count" popup rising from above the worker. worldPositon is the caller's point; the
    // popup does not use it while there is a worker (it starts there only when there is none).
    void SpawnPartGained(glm::vec3 worldPositon, int count);
    void SpawnMoneyGained(glm::vec3 worldPositon, int count);

    // The first hidden popup and its position in the pool, or a new clone at the end of it;
    // nullptr (index -1) only when there is no template.
    GameObject* GetPartGainedFromPool(int& index);
    GameObject* GetMoneyGainedFromPool(int& index);

    void Awake() override;  // registers the instance; binds the save
    void Start() override;  // shows the wallet

private:
    // Which template, parent, pool, label list and counter a kind of popup uses: the two kinds
    // share one code path.
    struct PopupKind {
        Ref<GameObject> UIManager::*prefab;
        Ref<GameObject> UIManager::*parent;
        std::vector<Ref<GameObject>> UIManager::*pool;
        std::vector<Ref<UiText>> UIManager::*texts;
        Ref<UiText> UIManager::*counter;
    };
    static const PopupKind PartKind;
    static const PopupKind MoneyKind;

    void Spawn(const PopupKind& kind, glm::vec3 worldPositon, int count);
    GameObject* TakePopup(const PopupKind& kind, int& index);
    void FlyToCounter(GameObject& popup, bool isMoney);
    glm::vec3 StartPoint(glm::vec3 worldPositon);  // screen pixels, depth in z
    GameObject* FindWorker();
    glm::vec3 LocalPositionAt(GameObject& element, glm::vec2 screenPixels, float depth) const;
    glm::vec2 ScreenPoint(GameObject& element) const;

    Ref<GameObject> worker_;
    std::vector<Component*> search_;   // reused while looking for the worker
};
