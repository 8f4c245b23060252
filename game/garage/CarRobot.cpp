#include "game/garage/CarRobot.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Sinks.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarList.h"
#include "game/garage/CarRobotUI.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "game/shell/Worker.h"

int CarRobot::carIndex() const {
    return scene().store().GetInt(SaveKeys::ForObject(gameObject().id(), SaveKeys::CarIndexSuffix), -1);
}

void CarRobot::SetCarIndex(int value) {
    scene().store().SetInt(SaveKeys::ForObject(gameObject().id(), SaveKeys::CarIndexSuffix), value);
}

int CarRobot::enginePartAmount() const {
    return scene().store().GetInt(SaveKeys::ForObject(gameObject().id(), SaveKeys::EnginePartAmountSuffix), 0);
}

void CarRobot::SetEnginePartAmount(int value) {
    scene().store().SetInt(SaveKeys::ForObject(gameObject().id(), SaveKeys::EnginePartAmountSuffix), value);
}

void CarRobot::Start() {
    const int saved = carIndex();
    const CarList* catalogue = CarList::instance;
    CarData* model = saved != -1 && catalogue != nullptr ? catalogue->GetCar(saved) : nullptr;
    if (model != nullptr && enginePartAmount() <= 0) {
        // Paid in full before the game closed (during the completion's animation): the car
        // exists. Finish it now, once, rather than charge the player its price again. Its
        // analytics event went out with the last payment (the same step that saved the 0 left
        // to pay), so this run only logs it: one event per car, whatever the relaunches.
        ReportCarBuilt(saved, false);
        FinishCar();
        model = nullptr;
    }
    if (model == nullptr) {
        // NOTE: a saved index that names no model stays saved (nothing is lost should that model
        // come back); picking a new car overwrites it.
        SetWorkingAnimation(false);
        isWorking = false;
        isDone = true;
        if (CarRobotUI* panel = ui.Get()) {
            panel->CloseCarUI();
            panel->CloseFillUI();
        }
        return;
    }
    InitializeCar(saved);
    isWorking = true;
    isDone = false;
    SetWorkingAnimation(true);
    if (CarRobotUI* panel = ui.Get()) {
        panel->OpenFillUI();
        panel->SetFill(enginePartAmount(), totalEnginePartAmount);
    }
}

void CarRobot::OnTriggerEnter(Collider& other) {
    if (Worker::FromCollider(other) == nullptr) return;
    if (isWorking) {
        GetParts();
    } else if (CarRobotUI* panel = ui.Get()) {
        panel->OpenCarUI();
    }
}

void CarRobot::OnTriggerExit(Collider& other) {
    if (Worker::FromCollider(other) == nullptr) return;
    if (CarRobotUI* panel = ui.Get()) panel->CloseCarUI();
}

void CarRobot::SetCar(int index) {
    const CarList* catalogue = CarList::instance;
    SetCar(catalogue != nullptr ? catalogue->GetCar(index) : nullptr, false);
}

void CarRobot::InitializeCar(int index) {
    const CarList* catalogue = CarList::instance;
    SetCar(catalogue != nullptr ? catalogue->GetCar(index) : nullptr, true);
}

void CarRobot::SetCar(CarData* _car, bool isInitial) {
    const CarList* catalogue = CarList::instance;
    const int index = catalogue != nullptr ? catalogue->GetIndex(_car) : -1;
    // NOTE: the car buttons stay pressable while the panel closes; a second press must not make a
    // second clone (the first would be left behind) or restart the price.
    if (index == -1 || car) return;
    // A new car needs room in the owned-car list; otherwise its parts would pay for nothing.
    if (const CarInventory* owned = CarInventory::instance; !isInitial && owned != nullptr && owned->isFull()) return;

    SetCarIndex(index);
    const Transform* spot = carSpawnPosition ? &carSpawnPosition->transform() : &transform();
    _car->MakeLook();
    GameObject& clone = scene().Clone(_car->gameObject(), spot->position(), spot->rotation(), &gameObject());
    car = clone.GetComponent<CarData>();
    CarData& built = *car;
    carParts = built.parts;
    isWorking = true;
    isDone = false;
    totalPartCount = built.enginePartAmount;
    totalEnginePartAmount = built.enginePartAmount;
    // A restored car keeps what is still needed. A new one always costs its full price, even when
    // the save still holds the progress of a model that no longer exists. A saved need above the
    // price (an edited save) would show a negative count and a bar running backwards: it is the
    // full price.
    const int saved = enginePartAmount();
    if (!isInitial || saved <= 0 || saved > built.enginePartAmount) SetEnginePartAmount(built.enginePartAmount);
    SetWorkingAnimation(true);
    if (CarRobotUI* panel = ui.Get()) {
        panel->CloseCarUI();
        panel->OpenFillUI();
    }
    SetCarParts();
    if (!isInitial) GetParts();
}

bool CarRobot::IsEarned(int pieceIndex, int remaining) const {
    const int pieces = static_cast<int>(carParts.size());
    if (pieces == 0) return false;
    // NOTE: a price of 0 is a content error; everything counts as earned rather than divide by 0.
    if (totalPartCount <= 0) return true;
    const float delivered = 1.0f - static_cast<float>(remaining) / static_cast<float>(totalPartCount);
    return delivered > static_cast<float>(pieceIndex) / static_cast<float>(pieces);
}

void CarRobot::SetCarParts() {
    const int remaining = enginePartAmount();
    for (std::size_t i = 0; i < carParts.size(); ++i) {
        if (GameObject* piece = carParts[i].Get()) piece->SetActive(IsEarned(static_cast<int>(i), remaining));
    }
}

void CarRobot::GetParts() {
    const int needed = enginePartAmount();
    const int amount = std::max(0, std::min(needed, Inventory::enginePartCount()));
    // The column on the worker's back is the one Stack of the game.
    if (Stack* column = Stack::instance) column->GiveItems(transform().position(), amount);
    const int remaining = needed - amount;
    SetEnginePartAmount(remaining);
    Inventory::SetEnginePartCount(Inventory::enginePartCount() - amount);

    int popped = 0;
    for (std::size_t i = 0; i < carParts.size(); ++i) {
        GameObject* piece = carParts[i].Get();
        if (piece == nullptr || piece->activeSelf() || !IsEarned(static_cast<int>(i), remaining)) continue;
        piece->transform().SetLocalScale(glm::vec3(0.0f));
        ++popped;
        const Ref<GameObject> target = piece;
        scene()
            .tweens()
            .Scale(*piece, PiecePopScale, PiecePopSeconds)
            .SetDelay(static_cast<float>(popped) * PiecePopSeconds)
            .OnStart([target] {
                if (const GameObject* p = target.Get()) sound::PlayAt(SoundType::PiecePop, p->transform().position());
            })
            .OnComplete([target] {
                if (GameObject* p = target.Get()) p->scene().tweens().Scale(*p, 1.0f, PiecePopSeconds);
            });
        piece->SetActive(true);
    }

    if (remaining <= 0 && !isDone) Done();
    if (CarRobotUI* panel = ui.Get()) panel->SetFill(remaining, totalEnginePartAmount);
}

void CarRobot::Done() {
    if (doneCoroutine != SequenceHandle{}) return;
    doneCoroutine = scene().sequences().Start(*this, DoneCoroutine());
}

bool CarRobot::PiecesSettled() const {
    for (const Ref<GameObject>& piece : carParts) {
        if (piece && piece->transform().localScale() != glm::vec3(1.0f)) return false;
    }
    return true;
}

Sequence CarRobot::DoneCoroutine() {
    ReportCarBuilt(carIndex(), true);
    for (;;) {
        const bool settled = PiecesSettled();
        for (int i = 0; i < PopCheckFrames; ++i) co_await wait::endOfFrame();
        if (settled) break;
    }
    GameObject* built = car ? &car->gameObject() : nullptr;
    if (built == nullptr) {
        // The clone went some other way: the car is still the player's.
        FinishCar();
        co_return;
    }
    sound::PlayAt(SoundType::CarDone, built->transform().position());
    sound::Buzz(DoneBuzzSeconds);
    const Ref<CarRobot> self = this;
    const Ref<GameObject> target = built;
    scene().tweens().Scale(*built, GrowScale, GrowSeconds).OnComplete([self, target] {
        GameObject* shrinking = target.Get();
        if (shrinking == nullptr) return;
        shrinking->scene().tweens().Scale(*shrinking, 0.0f, GrowSeconds).OnComplete([self] {
            if (CarRobot* robot = self.Get()) robot->FinishCar();
        });
    });
}

void CarRobot::ReportCarBuilt(int index, bool sendEvent) {
    const std::string text = std::to_string(index);
    scene().log().Info("CarBuilt" + text);
    if (!sendEvent) return;
    if (AnalyticsSink* analytics = scene().context().analytics) analytics->DesignEvent("Car Built" + text, 1);
}

void CarRobot::FinishCar() {
    isDone = true;
    if (CarInventory* inventory = CarInventory::instance) inventory->AddCar(carIndex());
    if (CarRobotUI* panel = ui.Get()) panel->CloseFillUI();
    ResetMachine();
    scene().store().SetInt(SaveKeys::FirstCarBuilt, 1);
}

void CarRobot::ResetMachine() {
    if (car) scene().Destroy(car->gameObject());
    car = nullptr;
    carParts.clear();
    SetCarIndex(-1);
    SetEnginePartAmount(0);
    isWorking = false;
    SetWorkingAnimation(false);
    doneCoroutine = {};
}

void CarRobot::SetWorkingAnimation(bool working) {
    if (Animator* animator = anim.Get()) animator->SetBool("isWorking", working);
}
