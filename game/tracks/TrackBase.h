#pragma once
// TrackBase — a show track: a fixed number of parking slots, each a dolly cart on the track's
// path, the cars parked in them, their saved catalogue indexes, the track's viewing points and
// its money stack.
//
//   track.slotCount = 3;                          // scene data: slots, carts, panel, stack...
//   track.dollies = {cart0, cart1, cart2};
//   track.SetCar(card);                           // an owned-car card tap: park into selectedSlot
//   int billValue = track.GetActiveCarCount();    // summed money values of the parked cars
//
// Slot i is dollies[i], cars[i] (the parked clone, a child of the cart, or none) and
// carIndexes[i] (its catalogue index, -1 when empty), saved under SaveKeys::ForSlot(id(), i)
// on every parking. The show tracks extend the parking step (SetCar with a car template).
//
// Choices that keep the save whole:
//   - A saved index that names no catalogue model leaves the slot empty on screen (cars[i] none)
//     but keeps carIndexes[i], so the next save writes the key back unchanged; it is given up
//     only when the player parks another car in that slot.
//   - A card tap does nothing unless the selected slot is a real slot, the card's model exists
//     and the owned-car list really holds one of it: a car never leaves the list unparked, and
//     a stale card cannot park a car the player does not own.
//   - The displaced car goes back to the owned-car list only when its index names a model, so
//     the list never gets an entry of -1.
//   - A parking whose template is not in the catalogue is refused: it could not be saved.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"

class CarData;
class CarInventoryPanel;
class CarUICard;
class DollyCart;
class MoneySpawner;
class Point;
class TrackUI;

class TrackBase : public Component {
public:
    Ref<MoneySpawner> moneyStack;           // fed every frame with the bill value
    int slotCount = 0;                      // number of slots
    int selectedSlot = 0;                   // where the next parking goes
    std::vector<Ref<DollyCart>> dollies;    // entry i: the cart of slot i
    std::vector<Ref<CarData>> cars;         // entry i: the car parked in slot i, or none
    std::vector<int> carIndexes;            // entry i: catalogue index in slot i, -1 when empty
    std::vector<Ref<Point>> points;         // the track's viewing points
    std::vector<bool> isPointAvailable;     // one flag per viewing point
    Ref<TrackUI> ui;                        // the track's panel
    Ref<CarInventoryPanel> inventoryPanel;  // the owned-car cards inside the panel

    // The restore path (no owned-car list change): parks the model `index` in selectedSlot.
    virtual void SetCar(int index);
    // The parking step: clones the template onto selectedSlot's cart and saves the slots.
    virtual void SetCar(GameObject& _car);
    // An owned-car card tap: the card's car leaves the owned-car list and is parked. When the
    // selected slot holds a car, no slot was tapped since the panel opened and another slot is
    // empty, the car goes to the first empty slot (which the panel then selects): that is what
    // the player meant. A tap that parks nothing is answered by the HUD (UIManager::Refuse on
    // the card) with its reason. Returns whether a car was parked.
    bool SetCar(CarUICard& card);
    int FirstEmptySlot() const;  // -1 when every slot holds a car
    bool slotChosen = false;     // a slot card was tapped since the panel opened

    // A slot card tap: the player chose where the next car goes (a full slot included: its car
    // is then swapped out). Unchecked; a parking into a bad slot does nothing.
    void SelectSlot(int slotIndex);
    void SaveCars();                // every slot's index under its key
    void LoadCars();                // carIndexes from the keys, -1 when absent
    int GetActiveCarCount() const;  // summed moneyCount of the parked cars (a money sum)
    Ref<Point> GetPoint();          // first free viewing point, now taken; none when all are

    bool IsValidSlot(int slot) const;  // 0 <= slot < slotCount, with a cart and a car entry

    void Start() override;
    void Update() override;     // the stack's bill value and working flag; the engines' sound
    void OnDisable() override;  // the engines fall silent
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

protected:
    // The base parking step. Returns the new car (cars[selectedSlot]), or nullptr when nothing
    // was parked; the show tracks dress the car only when one was.
    CarData* ParkCar(GameObject& _car);
    // Called just before a displaced car is removed. NOTE: removal takes the children the car
    // has at that call as well as later ones, so anything to keep must leave the car here.
    virtual void BeforeCarRemoved(int slot, CarData& car);
    // The slot card of selectedSlot shows what the slot now holds.
    void ShowSelectedCar();
    // The parked cars (with a cart): how many, the middle of them, and their carts' mean speed.
    int ParkedCars(glm::vec3& centre, float& meanSpeed) const;

private:
    // One engine loop for the whole track, where its cars are, higher and louder as they speed up.
    void UpdateEngineSound();
    VoiceHandle engineVoice_;
};
