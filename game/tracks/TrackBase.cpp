/*
 * Keeps a track's slots filled with car clones riding on carts, and keeps the saved slots, money
 * pile, engine sound and slot panel in step with them. Slot i means the same entry in cars,
 * carIndexes and dollies, and IsValidSlot guards that shared index. A tapped card, a saved index
 * and a direct call all end in the virtual SetCar(GameObject&), which parks into selectedSlot
 * through ParkCar, so the slot must be selected first. Start loads the saved indexes before it
 * parks anything, because each parking writes the slots back to the store.
 */
#include "game/tracks/TrackBase.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/store/KeyValueStore.h"
#include "engine/view/View.h"
#include "game/economy/CustomerManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarList.h"
#include "game/garage/CarUICard.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"
#include "game/shell/Worker.h"
#include "game/tracks/TrackUI.h"

void TrackBase::Start() {
    if (CustomerManager* customers = CustomerManager::instance) {
        for (const Ref<Point>& point : points) customers->customerPoints.push_back(point);
    }
    LoadCars();
    // Empty entries come first because IsValidSlot refuses a slot beyond the size of cars, and the
    // restore below would then park nothing.
    for (int i = 0; i < slotCount; ++i) cars.emplace_back();
    if (ui) ui->SetUI(slotCount);
    for (int i = 0; i < slotCount; ++i) {
        selectedSlot = i;
        // The restore takes the normal parking path, so a derived track dresses its cars here too.
        // A slot with no car in it yet hands nothing back to the owned-car list.
        if (carIndexes[i] != -1) SetCar(carIndexes[i]);
    }
    selectedSlot = 0;
    for (std::size_t i = 0; i < points.size(); ++i) isPointAvailable.push_back(true);
}

void TrackBase::Update() {
    UpdateEngineSound();
    if (!moneyStack) return;
    // Despite the name this is the sum of the parked cars' moneyCount, not how many there are: two
    // cars worth 2 and 3 give 5.
    moneyStack->moneyMult = GetActiveCarCount();
    moneyStack->isWorking = false;
    for (const Ref<CarData>& car : cars) {
        if (car) moneyStack->isWorking = true;
    }
}

void TrackBase::OnDisable() { sound::StopLoop(engineVoice_); }

int TrackBase::ParkedCars(glm::vec3& centre, float& meanSpeed) const {
    int count = 0;
    centre = glm::vec3(0.0f);
    meanSpeed = 0.0f;
    // Slots lacking a car or a cart are left out of both averages. With none left the centre stays
    // at the origin and the speed at 0, and the caller must go by the returned count.
    for (std::size_t i = 0; i < cars.size() && i < dollies.size(); ++i) {
        if (!cars[i] || !dollies[i]) continue;
        ++count;
        centre += cars[i]->transform().position();
        // The size of the speed counts, so a cart running backwards doesn't cancel one running
        // forwards.
        meanSpeed += std::abs(dollies[i]->speed);
    }
    if (count > 0) {
        centre /= static_cast<float>(count);
        meanSpeed /= static_cast<float>(count);
    }
    return count;
}

void TrackBase::UpdateEngineSound() {
    // Idling a little low and soft; a car at 20 m/s about half an octave up; more cars, louder.
    constexpr float IdlePitch = 0.75f;
    constexpr float PitchPerSpeed = 0.04f;
    constexpr float IdleVolume = 0.3f;
    constexpr float VolumePerSpeed = 0.02f;
    glm::vec3 centre;
    float speed = 0.0f;
    const int count = ParkedCars(centre, speed);
    if (count == 0) {
        sound::StopLoop(engineVoice_);
        return;
    }
    // Two cars averaging speed 8 give pitch 0.75 + 0.32 = 1.07 and volume (0.3 + 0.16) x 1.15 =
    // 0.529. The pitch reaches its cap of 2 at speed 31.25.
    const float pitch = std::min(IdlePitch + PitchPerSpeed * speed, 2.0f);
    const float volume = std::min((IdleVolume + VolumePerSpeed * speed) * (1.0f + 0.15f * static_cast<float>(count - 1)), 0.9f);
    engineVoice_ = sound::KeepLoop(engineVoice_, SoundType::Engine, centre, volume, pitch);
}

void TrackBase::OnTriggerEnter(Collider& other) {
    if (Worker::FromCollider(other) == nullptr) return;
    slotChosen = false;  // a fresh visit: the default selection is no choice of the player's
    if (ui) ui->OpenUI();
}

void TrackBase::OnTriggerExit(Collider& other) {
    if (Worker::FromCollider(other) != nullptr && ui) ui->CloseUI();
}

bool TrackBase::IsValidSlot(int slot) const {
    return slot >= 0 && slot < slotCount && slot < static_cast<int>(dollies.size()) &&
           slot < static_cast<int>(cars.size()) && slot < static_cast<int>(carIndexes.size());
}

// Parks the player's own car from a card. Every check comes before RemoveCar, so a refused tap
// leaves the owned-car list untouched; true means the car was taken from that list and handed on
// for parking.
bool TrackBase::SetCar(CarUICard& card) {
    CarInventory* owned = CarInventory::instance;
    CarList* catalogue = CarList::instance;
    const auto refuse = [&card](std::string_view why) {
        UIManager::RefuseOn(card.gameObject(), why);
        return false;
    };
    if (owned == nullptr || catalogue == nullptr) return false;
    if (!IsValidSlot(selectedSlot)) return refuse("Tap a slot first");
    const int carIndex = card.carIndex;
    CarData* model = catalogue->GetCar(carIndex);
    if (model == nullptr) return refuse("No such car");
    // NOTE: test before RemoveCar: a card left over from an older list must not park a car the
    // player no longer owns (RemoveCar would quietly remove nothing).
    if (std::find(owned->cars.begin(), owned->cars.end(), carIndex) == owned->cars.end()) return refuse("That car is gone");
    // The plain intent: a full slot selected by default while another stands empty.
    if (carIndexes[selectedSlot] != -1 && !slotChosen) {
        // With indexes {3, -1} and slot 0 selected only by default, the car goes to slot 1 and car
        // 3 stays parked.
        if (const int empty = FirstEmptySlot(); empty >= 0) {
            selectedSlot = empty;
            if (ui) ui->SelectCard(empty);
        }
    }
    // The same model into its own slot would change nothing.
    if (carIndexes[selectedSlot] == carIndex && cars[selectedSlot]) return refuse("Already in this slot");
    owned->RemoveCar(carIndex);
    SetCar(model->gameObject());
    ShowSelectedCar();
    return true;
}

int TrackBase::FirstEmptySlot() const {
    for (int i = 0; i < slotCount; ++i) {
        if (IsValidSlot(i) && carIndexes[i] == -1) return i;
    }
    return -1;
}

void TrackBase::SetCar(int index) {
    if (CarList::instance == nullptr) return;
    if (CarData* model = CarList::instance->GetCar(index)) SetCar(model->gameObject());
    ShowSelectedCar();
}

void TrackBase::SetCar(GameObject& _car) { ParkCar(_car); }

// Puts a clone of a catalogue model on the selected slot's cart and returns the clone's CarData,
// which derived tracks go on to dress. Null means a check failed before anything was changed.
CarData* TrackBase::ParkCar(GameObject& _car) {
    CarList* catalogue = CarList::instance;
    CarData* model = _car.GetComponent<CarData>();
    if (catalogue == nullptr || model == nullptr || !IsValidSlot(selectedSlot)) return nullptr;
    const int modelIndex = catalogue->GetIndex(model);
    if (modelIndex < 0) return nullptr;

    const int slot = selectedSlot;
    if (cars[slot]) {
        // Only a real model goes back: a slot whose saved index named no model has no car here.
        if (carIndexes[slot] >= 0 && CarInventory::instance != nullptr) {
            // Has to run while carIndexes still names the displaced car; the new index overwrites
            // it further down.
            CarInventory::instance->AddCar(carIndexes[slot]);
        }
        // The hook runs before Destroy so that a derived track can take its own objects off the
        // old car; DragTrack saves its launch smokes this way.
        BeforeCarRemoved(slot, *cars[slot]);
        scene().Destroy(cars[slot]->gameObject());
    }
    if (inventoryPanel) inventoryPanel->SetUI();

    Transform& cart = dollies[slot]->transform();
    model->MakeLook();
    // The clone is made a child of the cart, at the cart's position and rotation, so it is carried
    // along as the cart moves.
    GameObject& clone = scene().Clone(_car, cart.position(), cart.rotation(), &cart.gameObject());
    cars[slot] = clone.GetComponent<CarData>();
    carIndexes[slot] = modelIndex;
    SaveCars();
    scene().store().SetInt(SaveKeys::FirstCarPlaced, 1);
    return cars[slot].Get();
}

void TrackBase::BeforeCarRemoved(int /*slot*/, CarData& /*car*/) {}

void TrackBase::ShowSelectedCar() {
    if (ui && IsValidSlot(selectedSlot)) ui->SetSelectedCar(carIndexes[selectedSlot], selectedSlot);
}

// Stores the index unchecked; the parking paths test it with IsValidSlot. Setting slotChosen makes
// a card replace the car in this slot rather than move on to an empty one.
void TrackBase::SelectSlot(int slotIndex) {
    selectedSlot = slotIndex;
    slotChosen = true;
}

void TrackBase::SaveCars() {
    KeyValueStore& store = scene().store();
    const int count = std::min(slotCount, static_cast<int>(carIndexes.size()));
    for (int i = 0; i < count; ++i) store.SetInt(SaveKeys::ForSlot(id(), i), carIndexes[i]);
}

void TrackBase::LoadCars() {
    const KeyValueStore& store = scene().store();
    carIndexes.clear();
    // A slot with no stored value reads as -1, the mark for empty used throughout.
    for (int i = 0; i < slotCount; ++i) carIndexes.push_back(store.GetInt(SaveKeys::ForSlot(id(), i), -1));
}

int TrackBase::GetActiveCarCount() const {
    int sum = 0;
    for (const Ref<CarData>& car : cars) {
        if (car) sum += car->moneyCount;
    }
    return sum;
}

// Hands out the first free point and marks it taken, or returns null when none is free. Before
// Start has filled the flags the shorter length is 0, so the result is null then too.
Ref<Point> TrackBase::GetPoint() {
    const std::size_t count = std::min(points.size(), isPointAvailable.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!isPointAvailable[i]) continue;
        isPointAvailable[i] = false;
        return points[i];
    }
    return nullptr;
}
