/*
 * Dresses a newly parked car for the drift show, keeps one tyre sound going for the whole arena,
 * and empties a slot on request. Parking runs from SetCar through ParkCar to SetupCar, which works
 * on selectedSlot and so needs that slot to be valid and to have a cart. SetupCar also calls
 * SetDollies, so a new car puts the carts already driving back to their start. ResetMachine works
 * on the same selectedSlot and changes cars and carIndexes together before saving.
 */
#include "game/tracks/DonutTrack.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/view/View.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/shell/SoundManager.h"
#include "game/tracks/TrackUI.h"

void DonutTrack::SetCar(int index) { TrackBase::SetCar(index); }

void DonutTrack::Update() {
    TrackBase::Update();
    constexpr float TyreVolume = 0.6f;
    glm::vec3 centre;
    float speed = 0.0f;
    if (ParkedCars(centre, speed) == 0 || speed <= 0.0f) {
        sound::StopLoop(tyreVoice_);
        return;
    }
    // The last argument follows the speed relative to DollySpeed: 8 gives 1.0, while 2 gives 0.25
    // and is raised to 0.5. The returned handle is kept so that the next frame continues the same
    // loop.
    tyreVoice_ = sound::KeepLoop(tyreVoice_, SoundType::Tyres, centre, TyreVolume, std::clamp(speed / DollySpeed, 0.5f, 1.5f));
}

void DonutTrack::OnDisable() {
    TrackBase::OnDisable();
    sound::StopLoop(tyreVoice_);
}

void DonutTrack::SetCar(GameObject& _car) {
    CarData* car = ParkCar(_car);
    if (car == nullptr) return;
    SetupCar(*car, car->wheel_FL, car->wheel_FR, car->wheel_RR, car->wheel_RL);
}

void DonutTrack::SetupCar(CarData& _car, Ref<GameObject> _frontLeftWheel, Ref<GameObject> _frontRightWheel,
                          Ref<GameObject> _rearRightWheel, Ref<GameObject> _rearLeftWheel) {
    if (!IsValidSlot(selectedSlot) || !dollies[selectedSlot]) return;
    frontLeftWheel = _frontLeftWheel;
    frontRightWheel = _frontRightWheel;
    rearRightWheel = _rearRightWheel;
    rearLeftWheel = _rearLeftWheel;
    cars[selectedSlot] = &_car;

    GameObject& car = _car.gameObject();
    const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
    // The effects are placed at the wheels while the car is still where it was parked; as its
    // children they follow when it is moved and turned below.
    if (tyreSmokeParticlePrefab) {
        for (const Ref<GameObject>* wheel : {&rearLeftWheel, &rearRightWheel}) {
            if (*wheel) scene().Clone(*tyreSmokeParticlePrefab, (*wheel)->transform().position(), level, &car);
        }
    }
    if (exhaustParticlesPrefab) {
        for (const Ref<GameObject>& point : _car.exhaustPoints) {
            if (!point) continue;
            const Transform& at = point->transform();
            scene().Clone(*exhaustParticlesPrefab, at.position(), at.rotation(), &car);
        }
    }
    SetDollies();

    Transform& cart = dollies[selectedSlot]->transform();
    car.transform().SetParent(&cart, true);
    car.transform().SetLocalPosition(glm::vec3(0.0f));
    car.transform().SetForward(cart.forward() - 2.0f * cart.right());

    for (const Ref<GameObject>* wheel : {&frontLeftWheel, &frontRightWheel}) {
        if (*wheel) (*wheel)->transform().SetLocalEulerAngles({0.0f, FrontWheelSteerDegrees, 0.0f});
    }
    TweenEngine& tweens = scene().tweens();
    for (const Ref<GameObject>* wheel : {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel}) {
        if (!*wheel) continue;
        // A full 360 degree turn ends in the pose it began with, so restarting shows no jump, and
        // linear easing keeps the spin even across the seam. At 0.5 s a turn the wheels make two
        // turns a second, whatever the cart's speed.
        tweens.RotateAroundLocalAxis(**wheel, {1.0f, 0.0f, 0.0f}, 360.0f, WheelTurnSeconds)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart);
    }
}

void DonutTrack::SetDollies() {
    scene().log().Info("Dolly");
    for (std::size_t i = 0; i < dollies.size(); ++i) {
        if (!dollies[i]) continue;
        // Spacing goes by slot index, so a missing cart leaves its gap: with slot 1 empty, slots 0
        // and 2 start at 0 and 10.
        dollies[i]->position = DollySpacing * static_cast<float>(i);
        dollies[i]->speed = DollySpeed;
    }
}

void DonutTrack::ResetMachine() {
    if (!IsValidSlot(selectedSlot)) return;
    const int slot = selectedSlot;
    // NOTE: a slot whose saved model no longer exists has no car here; it keeps its saved index,
    // which only a parking gives up.
    if (!cars[slot]) return;
    if (carIndexes[slot] >= 0) {
        CarInventory* owned = CarInventory::instance;
        // This check comes before any change, so a refusal leaves the car, its index and the save
        // as they were.
        if (owned != nullptr && owned->isFull()) return;  // no room to take it back: it stays parked
        if (owned != nullptr) owned->AddCar(carIndexes[slot]);
    }
    scene().Destroy(cars[slot]->gameObject());
    cars[slot] = nullptr;
    // Cleared only after AddCar has used the index, and before SaveCars, so that the slot is saved
    // as empty.
    carIndexes[slot] = -1;
    SaveCars();
    if (inventoryPanel) inventoryPanel->SetUI();
    if (ui) ui->SetSlotEmpty(slot);
}
