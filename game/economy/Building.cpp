#include "game/economy/Building.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "game/economy/MoneyPool.h"
#include "game/economy/MoneySpawner.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"
#include "game/shell/Worker.h"

int Building::remainingCost() const {
    // Nothing but the price is ever owed and nothing below 0: an edited value outside reads as
    // the nearest end (0 opens the building at start, as a full payment does).
    const int saved = scene().store().GetInt(SaveKeys::ForObject(gameObject().id(), SaveKeys::RemainingCostSuffix), cost);
    return std::clamp(saved, 0, std::max(cost, 0));
}

void Building::SetRemainingCost(int value) {
    scene().store().SetInt(SaveKeys::ForObject(gameObject().id(), SaveKeys::RemainingCostSuffix), value);
}

bool Building::isOpened() const {
    return SaveKeys::ReadFlag(scene().store(), SaveKeys::ForObject(gameObject().id(), SaveKeys::IsOpenedSuffix));
}

void Building::SetIsOpened(bool value) {
    scene().store().SetInt(SaveKeys::ForObject(gameObject().id(), SaveKeys::IsOpenedSuffix), value ? 1 : 0);
}

void Building::SetCostText(int remaining) {
    if (!costText) return;
    char text[48];
    std::snprintf(text, sizeof text, "Cost:%d/%d", cost - remaining, cost);
    costText->text = text;
}

void Building::SwitchOnMoneyStack() {
    if (!openObject) return;
    if (MoneySpawner* stack = openObject->GetComponentInChildren<MoneySpawner>(true)) stack->gameObject().SetActive(true);
}

void Building::MakeOpenLook() {
    if (!openObject) return;
    std::vector<OpenLookMesh*> pending;
    openObject->GetComponentsInChildren<OpenLookMesh>(pending, true);
    for (OpenLookMesh* late : pending) {
        if (!late->make) continue;
        MeshRenderer* look = late->gameObject().GetComponent<MeshRenderer>();
        if (look != nullptr) look->mesh = late->make();
        late->make = nullptr;
    }
}

void Building::Start() {
    if (cost <= 0) SetIsOpened(true);
    // Paid in full but closed before the opening was stored: it is the player's.
    if (!isOpened() && remainingCost() <= 0) SetIsOpened(true);
    if (isOpened()) {
        if (closedObject) closedObject->SetActive(false);
        MakeOpenLook();
        if (openObject) openObject->SetActive(true);
        SwitchOnMoneyStack();
        return;
    }
    shownRemaining_ = remainingCost();
    SetCostText(shownRemaining_);
    if (closedObject) closedObject->SetActive(true);
    if (openObject) openObject->SetActive(false);
}

void Building::OnTriggerEnter(Collider& other) {
    if (isOpened() || isOpening_ || Worker::FromCollider(other) == nullptr) return;
    Pay(other.transform().position());
}

void Building::Pay(glm::vec3 from) {
    const int before = remainingCost();
    const int amount = std::max(0, std::min(before, Inventory::gold()));
    const int after = before - amount;
    // One step: both values change in this frame, so no close of the game can split them.
    SetRemainingCost(after);
    Inventory::SetGold(Inventory::gold() - amount);

    if (amount > 0) sound::PlayAt(SoundType::PriceTick, transform().position());
    // A count-down still running gives way to this one, which goes on from what the label shows.
    countDown_.Kill();
    countDown_ = scene()
                     .tweens()
                     .Value([this] { return shownRemaining_; },
                            [this](int value) {
                                shownRemaining_ = value;
                                SetCostText(value);
                            },
                            after, CountDownSeconds)
                     .SetTarget(*this)
                     .OnComplete([this] {
                         if (remainingCost() <= 0) Open();
                     });
    FlyBills(from, amount);
}

void Building::FlyBills(glm::vec3 from, int amount) {
    MoneyPool* bills = MoneyPool::instance;
    if (bills == nullptr) return;
    const int count = std::clamp(amount / GoldPerBill, 0, MaxBills);
    TweenEngine& tweens = scene().tweens();
    const glm::vec3 to = transform().position();
    for (int i = 0; i < count; ++i) {
        GameObject& bill = bills->GetMoney();
        bill.transform().SetPosition(from + glm::vec3(0.0f, BillLift, 0.0f));
        bill.SetActive(true);
        const float delay = static_cast<float>(i) * BillStagger;
        tweens.Jump(bill, to, BillJumpHeight, 1, BillJumpSeconds).SetDelay(delay);
        Ref<GameObject> flying = &bill;
        tweens.Scale(bill, BillPopScale, BillScaleSeconds).SetDelay(delay).OnComplete([flying, &tweens] {
            if (GameObject* b = flying.Get()) {
                tweens.Scale(*b, 0.0f, BillScaleSeconds).OnComplete([flying] {
                    if (GameObject* done = flying.Get()) done->SetActive(false);
                });
            }
        });
    }
}

void Building::Open() {
    if (isOpening_) return;
    isOpening_ = true;
    TweenEngine& tweens = scene().tweens();
    MakeOpenLook();
    if (openObject) {
        openObject->SetActive(true);
        openObject->transform().SetLocalScale(glm::vec3(0.0f));
    }
    if (closedObject) {
        tweens.Scale(*closedObject, OpenPopScale, OpenStepSeconds).OnComplete([this] {
            TweenEngine& t = scene().tweens();
            t.Scale(*closedObject, 0.0f, OpenStepSeconds).OnComplete([this] {
                closedObject->SetActive(false);
                if (!openObject) return;
                TweenEngine& t2 = scene().tweens();
                t2.Scale(*openObject, OpenPopScale, OpenStepSeconds).OnComplete([this] {
                    scene().tweens().Scale(*openObject, 1.0f, OpenStepSeconds).OnComplete([this] {
                        // NOTE: the walkable area takes obstacles as they stand when it is built,
                        // and it was built with the open look still at scale 0: build it again
                        // now that the look (a kiosk's walls) stands at its full size.
                        scene().navigation().MarkDirty();
                        SwitchOnMoneyStack();
                    });
                });
            });
        });
    }
    SetIsOpened(true);
    sound::PlayAt(SoundType::BuildingOpen, transform().position());
    if (particles) particles->SetActive(true);
    scene().log().Info(gameObject().name() + " Built");
    // Its moment: the building's name on a banner.
    if (UIManager* hud = UIManager::instance; hud != nullptr && &hud->scene() == &scene()) hud->ShowBanner(gameObject().name() + " is open!");
}
