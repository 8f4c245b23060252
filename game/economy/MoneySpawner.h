#pragma once
// MoneySpawner — a money stack: a pile of bills on a flat spawn area, paid into one bill at a
// time by customers and collected whole when the player walks in, each bill worth moneyMult gold.
//
//   stack.SpawnMoney(customer.position() + glm::vec3(0, 1, 0));  // one bill hops onto the pile
//   stack.moneyMult = parkedValue;                               // the owning track, every frame
//
// Bills fill a grid from the area's minimum-x, minimum-z corner: along +x, then +z, then the next
// level up. The pile holds at most capacity + 1 bills (a payment is refused only once the count
// is above capacity). The number of bills is saved under "<component id>moneyCount" and the pile
// is rebuilt 0.75 s after the stack starts; a saved count below 0 reads as 0, one above
// capacity + 1 as capacity + 1.
//
// Safe edges:
//   - The grid counts are computed whenever a bill is placed without them, and are at least 1
//     each, so a payment before the rebuild, or a spawn area narrower than one spacing (or a
//     spacing of 0), never divides by zero.
//   - A payment that arrives before the rebuild rebuilds the saved pile first: the saved bills
//     keep their slots and the new bill goes on top, never a bill counted twice.
//
// Scene data: spawnArea, spawnMesh, spacing, the trigger volume, the bill template (MoneyPool).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"

class MeshRenderer;

class MoneySpawner : public Component {
public:
    static constexpr float RebuildDelaySeconds = 0.75f;
    static constexpr float PayJumpHeight = 3.0f;
    static constexpr float PayJumpSeconds = 0.5f;
    static constexpr float CollectJumpHeight = 2.5f;
    static constexpr float CollectJumpSeconds = 0.26f;
    static constexpr float CollectStagger = 0.25f;  // seconds between bill 0 and bill `capacity`
    static constexpr float CollectScaleSeconds = 0.125f;
    static constexpr float CollectPopScale = 1.2f;
    static constexpr float SpawnIntervalSeconds = 0.25f;
    static constexpr int PayCameraIndex = 5;
    static constexpr int CollectCameraIndex = 0;
    static constexpr float CollectCameraDelay = 3.0f;

    Ref<GameObject> spawnArea;            // its world position anchors the grid
    Ref<MeshRenderer> spawnMesh;          // its world box gives the size of the area
    glm::vec3 spacing{0.5f, 0.2f, 0.5f};  // between bills along x, levels along y, rows along z
    int capacity = 50;
    int moneyMult = 1;                    // gold per bill at collection
    std::vector<Ref<GameObject>> moneys;  // the bills on the stack, in the order placed
    bool isWorking = false;               // written by the owning track; not read here

    // Saved bill count (no copy in memory).
    int moneyCount() const;  // 0 .. capacity + 1, whatever the save holds
    void SetMoneyCount(int value);

    void CalculateRowsAndColumns();
    void InitializeMoney(int index);      // one saved bill at its slot (the rebuild)
    void SpawnMoney(glm::vec3 position);  // a payment: a bill hops from position to its slot
    void SpawnMoney();                    // a bill straight at its slot: no hop, no camera cut
    Sequence Spawn();                     // SpawnMoney() every 0.25 s, for ever

    glm::vec3 SlotPosition(int index);  // world position of bill number index

    void Awake() override;                          // reserves the pile and the pool
    void Start() override;                          // the rebuild after 0.75 s
    void OnTriggerEnter(Collider& other) override;  // collection by the player

private:
    Sequence StartRoutine();
    void RebuildSavedBills();
    GameObject* TakeBill();
    int rowCount = 0;
    int columnCount = 0;
    bool isRebuilt_ = false;
};
