#pragma once
// Building — a place bought with gold: a closed look with a price label until it is paid, then
// an open look whose money stack starts working.
//
//   Walking in pays min(remainingCost, gold); when nothing remains the building opens.
//
// Saved under the building object's identifier: "<id>remainingCost" (default cost) and
// "<id>isOpened" (1 once open). Both live only in the store. A saved remaining price reads
// within 0 .. cost, and any isOpened other than 0 counts as open.
//
// NOTE: the payment is one step. The gold and the remaining price are both written in the frame
// of the entry, so a game closed at any moment keeps them in agreement. The 0.5 s count-down is
// only what the label shows (and when the opening plays); after a relaunch the label shows
// everything paid. A relaunch that finds the price fully paid but the opening never stored
// opens the building at once: the player has paid for it.
//
// Scene data: closedObject (with the label), openObject (may hold a MoneySpawner, on or off),
// particles, costText, cost, the trigger volume on this object.
#include <functional>
#include <memory>

#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

class Mesh;

class UiText;

// A mesh of a building's open look made when the building opens (or when its opening starts), not
// with the scene: it sits beside a MeshRenderer that has none until then. Most buildings stay
// closed for a long while, and their open looks would only sit in memory.
class OpenLookMesh : public Component {
public:
    std::function<std::shared_ptr<Mesh>()> make;  // empty once made
};

class Building : public Component {
public:
    static constexpr float CountDownSeconds = 0.5f;
    static constexpr int GoldPerBill = 5;
    static constexpr int MaxBills = 25;
    static constexpr float BillStagger = 0.1f;
    static constexpr float BillLift = 2.0f;
    static constexpr float BillJumpHeight = 3.0f;
    static constexpr float BillJumpSeconds = 0.25f;
    static constexpr float BillPopScale = 1.2f;
    static constexpr float BillScaleSeconds = 0.125f;
    static constexpr float OpenPopScale = 1.2f;
    static constexpr float OpenStepSeconds = 0.2f;  // four steps: 0.8 s in all

    Ref<GameObject> closedObject;
    Ref<GameObject> openObject;
    int cost = 0;
    Ref<GameObject> particles;
    Ref<UiText> costText;

    // Saved (no copy in memory).
    int remainingCost() const;
    void SetRemainingCost(int value);
    bool isOpened() const;
    void SetIsOpened(bool value);

    void Open();                      // the opening sequence (with the HUD's banner of its name); once per run
    void SetCostText(int remaining);  // "Cost:<paid>/<cost>"

    int shownRemaining() const { return shownRemaining_; }  // what the label counts down

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Pay(glm::vec3 from);
    void FlyBills(glm::vec3 from, int amount);
    void SwitchOnMoneyStack();
    void MakeOpenLook();  // the open look's OpenLookMesh meshes, before it is first shown
    int shownRemaining_ = 0;
    bool isOpening_ = false;
    TweenHandle countDown_;
};
