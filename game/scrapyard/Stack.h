#pragma once
// Stack — the column of engine parts on the worker's back, and every flight of a part object:
// parts bursting out of a broken pile, a collected part flying onto the column, parts leaping
// off it into the car robot.
//
//   Stack::instance->AddItem(pickup);                       // +2 engine parts, it flies on top
//   stack.SpawnItem(pile.position(), 6);                    // six pickups burst out
//   stack.GiveItems(robotPad, amount);                      // before the caller lowers the wallet
//   Inventory::SetEnginePartCount(Inventory::enginePartCount() - amount);
//
// The column is a picture of the wallet, not its record: enginePartCount is the saved truth,
// every collected part adds 2 to it, and the column stops at stackHeight items while the count
// goes on. It is never saved: the worker rebuilds it from the wallet at start (SetItems).
// Invariant: the column never holds more items than enginePartCount.
//
// Every part object comes from the pool stackName (PoolingSystem), made under parent, and
// carries Gear. Tweens use the game-wide default ease.
//
// Scene data: stackObjectPrefab (a part object with Gear and a trigger collider), parent (the
// carrier on the worker's back; the column is laid out in its local space), spacing (world
// units: y between levels, z between columns).
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Core.h"
#include "game/shell/SingleInstance.h"

class Stack : public Component {
public:
    static constexpr float FlightSeconds = 2.0f;  // a collected part's way onto the column
    static constexpr float FlightArcHeight = 2.0f;
    static constexpr float ScatterSeconds = 0.25f;  // a part bursting out of a pile
    static constexpr float ScatterRadius = 2.0f;
    static constexpr float GiveSeconds = 0.25f;  // a part leaping into the robot
    static constexpr int MaxSurplusItems = 100;

    static inline SingleInstance<Stack> instance;

    Ref<GameObject> stackObjectPrefab;    // the part object the pool clones
    Ref<GameObject> parent;               // the carrier: the column lives in its local space
    glm::vec3 spacing{0.0f, 0.3f, 0.3f};  // world units: y between levels, z between columns
    int stackHeight = 50;                 // most items on the column
    std::string stackName;                // the pool of part objects

    // Local position (in parent's space) of stack index `index`, in world-unit spacing whatever
    // the carrier's scale. Index -1 is one spacing below the base.
    glm::vec3 GetPosition(int index) const;
    // A pool member that is not on the column, its Gear's isPickedUp set to the argument; after
    // 10 retries the last member offered (logging "Contains" for each retry). nullptr when
    // there is no pooling system.
    GameObject* GetObject(bool isPickedUp = false);
    // One item placed on top of the column, no animation (the start-up rebuild).
    void SpawnItem();
    // Grows or shrinks the column to min(count, stackHeight) items without animation; a count
    // below 0 reads as 0.
    void SetItems(int count);
    // Takes the top item off the column and switches it off (back to the pool).
    void RemoveItem();
    // count pickups burst out of position and land scattered around it.
    void SpawnItem(glm::vec3 position, int count);
    void SpawnItem(glm::vec3 position);
    // A collected pickup: +2 engine parts, a "+2" popup, and it flies onto the column (or, when
    // the column is full, to its top, where it vanishes).
    void AddItem(GameObject& item);
    // amount parts leap from the column to position. Reads enginePartCount and never changes
    // it: call it before lowering the wallet by amount. amount 0 (or less) does nothing.
    void GiveItems(glm::vec3 position, int amount);

    int ItemCount() const { return static_cast<int>(stackPool.size()); }  // items on the column
    GameObject* ItemAt(int index) const;                                  // stack index 0 is the bottom; nullptr out of range
    bool Contains(const GameObject& object) const;                        // the object is on the column

    void Awake() override;  // registers the instance
    void Start() override;  // creates the pool

private:
    std::vector<Ref<GameObject>> stackPool;  // the column; index 0 is the bottom

    int IndexOf(const GameObject& object) const;
    glm::vec3 WorldStackPosition(int index) const;
    GameObject* TakeFromPool();
    void StartFlight(GameObject& item);
    void StartFlightToTop(GameObject& item, glm::vec3 localTarget);
    void FlightStep(GameObject& item, glm::vec3 worldTarget, float a);
    void GiveColumnItem(int index, glm::vec3 position, float delaySeconds);
};
