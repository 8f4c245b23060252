#pragma once
// MoneyPool — the one pool of bill objects, shared by every money stack and by the buildings'
// payment animations.
//
//   GameObject& bill = MoneyPool::instance->GetMoney();   // a free bill, or a new clone
//   bill.transform().SetLocalScale(glm::vec3(1.0f));      // the caller places it...
//   bill.SetActive(true);                                 // ...and switches it on
//   bill.SetActive(false);                                // given back
//
// A bill is free while its own active flag is off. The pool never shrinks and never destroys a
// bill. Every bill is a child of "Money Pool", a root at scale 0.25, so a bill at local scale 1
// shows at a quarter of its template's size.
//
// NOTE: a bill is often given back while the tweens of its last use still run (a collected bill's
// shrink ends after the bill is off). A bill handed out again has those tweens ended first, so
// nothing of its old use moves it in its new place.
#include <vector>

#include "engine/core/Core.h"
#include "game/shell/SingleInstance.h"

class MoneyPool : public Component {
public:
    static constexpr float RootScale = 0.25f;
    static inline SingleInstance<MoneyPool> instance;  // set when it wakes

    Ref<GameObject> moneyPrefab;             // the bill template
    std::vector<Ref<GameObject>> moneyPool;  // every bill made so far, in creation order

    // The first bill whose own active flag is off (its old tweens ended), or a new clone of the
    // template, as cloned. Changes neither the scale, the position nor the active flag of a
    // reused bill.
    GameObject& GetMoney();

    // Room for count more bills at once (a stack's capacity, asked when the stack wakes): the
    // pool clones them ahead, at its start or at once if it has started, so payments in steady
    // play take bills instead of cloning them.
    void Reserve(int count);

    void Awake() override;  // registers the instance
    void Start() override;  // makes the root of the bills

private:
    GameObject& Root();
    void Fill();
    Ref<GameObject> moneyParent;
    int reserved_ = 0;
    bool started_ = false;
};
