/*
 * Sends customers out at the entry point in timed waves, drawing them from a pool of switched-off
 * objects. Start makes one clone per template, then SpawnCoroutine loops without end through a
 * wait, a wave and a top-up of the pool. Spawning and warming both clone through MakeCustomer, so
 * every clone joins customerPool. The length of customerPoints drives the later waves and the pool
 * size.
 */
#include "game/economy/CustomerManager.h"

#include <glm/common.hpp>

#include "game/shell/ParticleManager.h"

void CustomerManager::Awake() {
    instance = this;
    customerPool.reserve(32);  // more than a few waves out at once: steady play does not grow it
    customerPoints.reserve(32);
}

void CustomerManager::Start() {
    // The parent must exist before InitiateCustomers, since MakeCustomer hangs every clone under
    // it.
    if (!customersParent) customersParent = &scene().CreateObject("Customers");
    InitiateCustomers();
    scene().sequences().Start(*this, SpawnCoroutine());
}

GameObject& CustomerManager::MakeCustomer(const GameObject& prefab) {
    const Transform& entry = entryPoint->transform();
    GameObject& clone = scene().Clone(prefab, entry.position(), entry.rotation(), customersParent.Get());
    clone.transform().ReserveChildren(clone.transform().childCount() + EmoteRoom);
    Customer* customer = clone.GetComponent<Customer>();
    // A customer notes each stack it visits once: room for one per point means it never grows.
    if (customer != nullptr) customer->interactedPoints.reserve(customerPoints.size());
    customerPool.emplace_back(customer);
    clone.SetActive(false);
    return clone;
}

void CustomerManager::InitiateCustomers() {
    for (const Ref<GameObject>& prefab : customerPrefabs) {
        if (prefab) MakeCustomer(*prefab);
    }
}

int CustomerManager::WaveCount(int pointCount, float waitSeconds) {
    const int base = pointCount / PointsPerExtraCustomer;
    // 0.25 is 1 / (WaveWaitMax - WaveWaitMin), so change them together. With 12 points and a 7 s
    // wait, t is 0.5 and the count runs from 5 to 8: 6.5, cut to 6.
    const float t = glm::clamp((waitSeconds - WaveWaitMin) * 0.25f, 0.0f, 1.0f);
    const float from = static_cast<float>(base + 3);
    const float to = static_cast<float>(base + 6);
    return static_cast<int>(from + (to - from) * t);
}

int CustomerManager::PoolCapacity() const {
    const int points = static_cast<int>(customerPoints.size());
    // 12 points give 24 + 8 = 32 customers; no points still give 6.
    return 2 * points + WaveCount(points, WaveWaitMax);
}

void CustomerManager::WarmPool() {
    const int templates = static_cast<int>(customerPrefabs.size());
    // Only a full round of empty templates in a row ends the loop early. With no templates the
    // condition fails at once, so the modulo by zero is never reached.
    for (int next = 0, misses = 0; static_cast<int>(customerPool.size()) < PoolCapacity() && misses < templates; next = (next + 1) % templates) {
        const GameObject* prefab = customerPrefabs[next].Get();
        if (prefab == nullptr) {
            ++misses;  // every template gone: nothing to clone
            continue;
        }
        misses = 0;
        MakeCustomer(*prefab);
    }
    // Customers cloned before later points registered have too little room, so the whole pool is
    // gone through again.
    for (const Ref<Customer>& entry : customerPool) {
        if (Customer* customer = entry.Get()) customer->interactedPoints.reserve(customerPoints.size());
    }
    if (ParticleManager* emotes = ParticleManager::instance) emotes->WarmPools(PoolCapacity() / 10 + 2);
}

Sequence CustomerManager::SpawnCoroutine() {
    SpawnCustomer(scene().random().Range(FirstWaveMin, FirstWaveMax + 1));
    // By the end of the first frame every track and shop has registered its points.
    co_await wait::endOfFrame();
    WarmPool();
    for (;;) {
        const float wait = scene().random().Range(WaveWaitMin, WaveWaitMax);
        // The size is fixed before the wait: points registered during it count from the next wave
        // on.
        const int count = WaveCount(static_cast<int>(customerPoints.size()), wait);
        co_await wait::seconds(wait);
        if (!customerPoints.empty()) SpawnCustomer(count);
        WarmPool();
    }
}

void CustomerManager::SpawnCustomer(int count) {
    for (int i = 0; i < count; ++i) SpawnCustomer();
}

void CustomerManager::SpawnCustomer() {
    // Switching on is what takes a customer out of the free ones; a second GetCustomer before it
    // could return the same one.
    if (GameObject* customer = GetCustomer()) customer->SetActive(true);
}

GameObject* CustomerManager::GetCustomer() {
    const int m = static_cast<int>(customerPool.size());
    const int start = m > 0 ? scene().random().Range(0, m) : 0;
    for (int i = 0; i < m; ++i) {
        Customer* customer = customerPool[(start + i) % m].Get();
        if (customer == nullptr || customer->gameObject().activeInHierarchy()) continue;
        // Moved while still off, because a reused customer lies where its last walk ended.
        customer->transform().SetPosition(entryPoint->transform().position());
        return &customer->gameObject();
    }
    if (customerPrefabs.empty()) return nullptr;
    const GameObject* prefab = customerPrefabs[scene().random().Range(0, static_cast<int>(customerPrefabs.size()))].Get();
    if (prefab == nullptr) return nullptr;
    GameObject& clone = MakeCustomer(*prefab);
    glm::vec3 at = clone.transform().position();
    at.x += scene().random().Range(-SpawnJitter, SpawnJitter);
    clone.transform().SetPosition(at);
    return &clone;
}

Point* CustomerManager::GetCustomerPoint() {
    const int n = static_cast<int>(customerPoints.size());
    if (n == 0) return nullptr;
    const int start = scene().random().Range(0, n);
    for (int i = 0; i < n; ++i) {
        // The scan wraps round: with 5 points and start 3 it tries 3, 4, 0, 1, 2. Nothing is
        // claimed here, so the caller must claim the point before anyone asks again.
        Point* point = customerPoints[(start + i) % n].Get();
        if (point != nullptr && point->isAvailable()) return point;
    }
    return nullptr;
}
