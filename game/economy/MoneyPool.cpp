/*
 * Lends out bills and takes them back purely by their active flag. Reserve gathers the stacks'
 * wishes, Fill clones up to their sum, and GetMoney searches for a free bill before it clones
 * another.
 */
#include "game/economy/MoneyPool.h"

#include <cassert>

#include "engine/tween/Tween.h"

void MoneyPool::Awake() {
    instance = this;
    moneyPool.reserve(64);  // more than a full stack: steady play never grows the list
}

void MoneyPool::Start() {
    (void)Root();
    started_ = true;
    Fill();
}

void MoneyPool::Reserve(int count) {
    if (count <= 0) return;
    // Requests add up: two stacks asking for 26 each lead to 52 bills. Before Start they are only
    // counted.
    reserved_ += count;
    if (started_) Fill();
}

void MoneyPool::Fill() {
    if (!moneyPrefab) return;
    moneyPool.reserve(static_cast<std::size_t>(reserved_));
    // Bills already cloned on demand count too, so only the shortfall is made.
    while (static_cast<int>(moneyPool.size()) < reserved_) {
        GameObject& bill = scene().Clone(*moneyPrefab, &Root());
        bill.SetActive(false);
        moneyPool.emplace_back(&bill);
    }
}

GameObject& MoneyPool::Root() {
    // Also made on demand: a stack may ask for a bill before this component's start step.
    if (!moneyParent) {
        GameObject& root = scene().CreateObject("Money Pool");
        root.transform().SetLocalScale(glm::vec3(RootScale));
        moneyParent = &root;
    }
    return *moneyParent;
}

GameObject& MoneyPool::GetMoney() {
    for (const Ref<GameObject>& member : moneyPool) {
        GameObject* bill = member.Get();
        // Callers must switch a bill on before asking for the next, or the same one is returned
        // again.
        if (bill == nullptr || bill->activeSelf() || bill->isDestroyed()) continue;
        scene().tweens().KillAll(*bill);
        return *bill;
    }
    assert(moneyPrefab && "MoneyPool needs its bill template");
    GameObject& bill = moneyPrefab ? scene().Clone(*moneyPrefab, &Root()) : scene().CreateObject("Money", &Root());
    moneyPool.emplace_back(&bill);
    return bill;
}
