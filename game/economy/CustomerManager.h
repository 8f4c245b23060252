#pragma once
// CustomerManager — releases customers in waves at the entry point and keeps every viewing
// point of the world, which tracks and shops register when they start.
//
//   CustomerManager::instance->customerPoints.push_back(point);   // a track's Start
//   Point* free = manager.GetCustomerPoint();                      // random free point, or null
//
// Waves: 5–9 customers at once, then for ever: a wait s drawn from [5, 9] s, then
// (points / 5) + 3 + (s - 5) * 0.75 customers (truncated), skipped while no point exists.
// Customers are pooled: switched off and reused (scanned from a random start); a new clone is
// made only when every pooled customer is out. The pool is filled ahead (WarmPool) to what the
// world's points can keep busy, once every Start of the scene has run and after each wave (a
// building that opens brings points), so customers coming and going in steady play clone
// nothing.
//
// Scene data: customerPrefabs (each with a Customer), entryPoint, exitPoint; customersParent
// is made ("Customers") when the scene leaves it empty.
#include <vector>

#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"
#include "game/economy/Customer.h"
#include "game/economy/Point.h"
#include "game/shell/SingleInstance.h"

class CustomerManager : public Component {
public:
    static constexpr int FirstWaveMin = 5;      // inclusive
    static constexpr int FirstWaveMax = 9;      // inclusive
    static constexpr float WaveWaitMin = 5.0f;  // seconds
    static constexpr float WaveWaitMax = 9.0f;  // seconds
    static constexpr int PointsPerExtraCustomer = 5;
    static constexpr float SpawnJitter = 1.0f;  // new clones: random x offset, either way
    static constexpr int EmoteRoom = 4;         // effects that may hang on a customer at once

    static inline SingleInstance<CustomerManager> instance;  // set when it wakes

    std::vector<Ref<GameObject>> customerPrefabs;
    std::vector<Ref<Customer>> customerPool;  // every customer made, creation order
    std::vector<Ref<Point>> customerPoints;   // every registered point, registration order
    Ref<GameObject> entryPoint;
    Ref<GameObject> exitPoint;
    // What the crowd did since the scene started, for the balance figures (not saved): points
    // claimed, and claims given up because the point could not be reached.
    long long claimCount = 0;
    long long giveUpCount = 0;

    Point* GetCustomerPoint();  // a free point from a random start, or nullptr
    void SpawnCustomer(int count);
    void SpawnCustomer();       // switches on GetCustomer()
    GameObject* GetCustomer();  // a switched-off customer, reused or new; null without templates
    void InitiateCustomers();   // one switched-off customer per template
    // Clones switched-off customers, templates in turn, until the pool holds PoolCapacity().
    // The emote pools too (ParticleManager): a tenth of the customers cheer at any moment.
    void WarmPool();
    // What the registered points keep out at once, at most: two per point (one there, one on
    // its way in or out) and the largest wave at the gate.
    int PoolCapacity() const;
    Sequence SpawnCoroutine();

    // Customers in a wave after a wait of waitSeconds with pointCount points registered.
    static int WaveCount(int pointCount, float waitSeconds);

    void Awake() override;
    void Start() override;

private:
    GameObject& MakeCustomer(const GameObject& prefab);
    Ref<GameObject> customersParent;
};
