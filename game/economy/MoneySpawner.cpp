#include "game/economy/MoneySpawner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "game/economy/MoneyPool.h"
#include "game/shell/CameraController.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"
#include "game/shell/Worker.h"

namespace {

// Bills that fit along one axis: at least 1, so a narrow area or a zero spacing still has a slot.
int FitCount(float size, float step) {
    // Written as negated comparisons so that a NaN also ends at 1.
    if (!(step > 0.0f) || !(size > 0.0f)) return 1;
    const float fit = std::floor(size / step);
    if (!(fit >= 1.0f)) return 1;
    // Capped before the cast, because converting a float too large for an int is undefined. In the
    // normal case 2.4 over a step of 0.5 gives 4.8, so 4 bills.
    return fit >= static_cast<float>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(fit);
}

// The camera director is a single instance of the scene; a stack may exist without one (tests).
void Cut(int index, float delay) {
    if (CameraController* cameras = CameraController::instance) cameras->ActivateCam(index, delay);
}

}  // namespace

int MoneySpawner::moneyCount() const {
    // NOTE: the pile never holds more than capacity + 1 bills and never fewer than none, so a
    // saved count outside that (an edited save) reads as the nearest end: the start-up rebuild
    // places no more than the pile can hold, and payments still stop at the capacity.
    const int saved = scene().store().GetInt(SaveKeys::ForObject(id(), SaveKeys::MoneyCountSuffix), 0);
    // The + 1 would overflow at INT_MAX, so that case is split off. With a capacity of 25, a saved
    // 40 reads as 26.
    const int most = capacity < INT_MAX ? std::max(capacity + 1, 0) : INT_MAX;
    return std::clamp(saved, 0, most);
}

void MoneySpawner::SetMoneyCount(int value) {
    scene().store().SetInt(SaveKeys::ForObject(id(), SaveKeys::MoneyCountSuffix), value);
}

void MoneySpawner::Awake() {
    moneys.reserve(static_cast<std::size_t>(std::clamp(capacity + 1, 1, 1024)));
    if (MoneyPool* pool = MoneyPool::instance) pool->Reserve(std::clamp(capacity + 1, 1, 1024));
    // A full stack's collection runs three tweens a bill (the hop and two scales) beside the
    // scene's others: room for them now, not in the frame the player walks in.
    scene().tweens().Reserve(TweenEngine::FirstSlots + static_cast<std::size_t>(std::clamp(capacity + 1, 1, 1024)) * 3);
}

void MoneySpawner::Start() { scene().sequences().Start(*this, StartRoutine()); }

Sequence MoneySpawner::StartRoutine() {
    co_await wait::seconds(RebuildDelaySeconds);
    RebuildSavedBills();
}

void MoneySpawner::RebuildSavedBills() {
    // Reached from the delayed start or from the first payment, whichever comes first. The flag
    // makes the other one do nothing, so the saved bills are placed once.
    if (isRebuilt_) return;
    isRebuilt_ = true;
    CalculateRowsAndColumns();
    const int count = moneyCount();
    for (int index = 0; index < count; ++index) InitializeMoney(index);
}

void MoneySpawner::CalculateRowsAndColumns() {
    const glm::vec3 size = spawnMesh ? spawnMesh->bounds().size() : glm::vec3(0.0f);
    rowCount = FitCount(size.x, spacing.x);
    columnCount = FitCount(size.z, spacing.z);
}

// Fills along x, then z, then upward. With 3 rows and 2 columns, index 7 gives x 1, z 0 and level
// 1, the second bill of the second layer.
glm::vec3 MoneySpawner::SlotPosition(int index) {
    if (rowCount < 1 || columnCount < 1) CalculateRowsAndColumns();
    const int k = std::max(index, 0);
    const int xIndex = k % rowCount;
    const int zIndex = (k / rowCount) % columnCount;
    // The product is taken in 64 bits, because each factor can be as large as INT_MAX / 2.
    const int level = static_cast<int>(static_cast<std::int64_t>(k) / (static_cast<std::int64_t>(rowCount) * columnCount));
    const glm::vec3 anchor = spawnArea ? spawnArea->transform().position() : transform().position();
    const glm::vec3 extents = spawnMesh ? spawnMesh->bounds().extents() : glm::vec3(0.0f);
    return {anchor.x - extents.x + spacing.x * static_cast<float>(xIndex),
            anchor.y + spacing.y * static_cast<float>(level),
            anchor.z - extents.z + spacing.z * static_cast<float>(zIndex)};
}

GameObject* MoneySpawner::TakeBill() {
    MoneyPool* pool = MoneyPool::instance;
    if (pool == nullptr) return nullptr;
    GameObject& bill = pool->GetMoney();
    // A reused bill may still have the scale its last use left it with. It is also still switched
    // off here, so the caller has to place it and switch it on before another bill is taken.
    bill.transform().SetLocalScale(glm::vec3(1.0f));
    moneys.emplace_back(&bill);
    return &bill;
}

void MoneySpawner::InitializeMoney(int index) {
    // The saved count is not touched, since these bills are already part of it.
    if (index > capacity) return;
    const glm::vec3 slot = SlotPosition(index);
    GameObject* bill = TakeBill();
    if (bill == nullptr) return;
    bill->transform().SetPosition(slot);
    bill->SetActive(true);
}

void MoneySpawner::SpawnMoney(glm::vec3 position) {
    if (moneyMult == 0) return;
    // Before the start-up rebuild has run, the saved bills are not on the pile yet: put them there
    // first, or the rebuild would count this bill's slot twice.
    RebuildSavedBills();
    const int count = moneyCount();
    // Slots run from 0 to capacity: with 25, a count of 25 still takes a bill and makes 26, and
    // the next one is refused.
    if (count > capacity) return;
    Cut(PayCameraIndex, 0.0f);
    const glm::vec3 slot = SlotPosition(count);
    GameObject* bill = TakeBill();
    // Without a pool the count stays as it was, so the store records no bill that was never
    // placed.
    if (bill == nullptr) return;
    bill->transform().SetPosition(position);
    // The slot is captured by value, so the landing sound does not depend on this stack still
    // being there.
    scene().tweens().Jump(*bill, slot, PayJumpHeight, 1, PayJumpSeconds).OnComplete([slot] { sound::PlayAt(SoundType::BillLand, slot); });
    bill->SetActive(true);
    // Saved at once and not on landing, so a game closed during the jump keeps the payment.
    SetMoneyCount(count + 1);
}

// The silent form: the bill appears on its slot with no jump, sound or camera change.
void MoneySpawner::SpawnMoney() {
    if (moneyMult == 0) return;
    RebuildSavedBills();
    const int count = moneyCount();
    if (count > capacity) return;
    const glm::vec3 slot = SlotPosition(count);
    GameObject* bill = TakeBill();
    if (bill == nullptr) return;
    bill->transform().SetPosition(slot);
    bill->SetActive(true);
    SetMoneyCount(count + 1);
}

Sequence MoneySpawner::Spawn() {
    // Runs without end; at a full pile SpawnMoney simply returns, and bills appear again once the
    // pile is collected.
    for (;;) {
        co_await wait::seconds(SpawnIntervalSeconds);
        SpawnMoney();
    }
}

void MoneySpawner::OnTriggerEnter(Collider& other) {
    GameObject* player = Worker::FromCollider(other);
    if (player == nullptr || moneys.empty()) return;
    scene().store().SetInt(SaveKeys::FirstMoneyCollected, 1);
    sound::PlayAt(SoundType::BillsCollect, player->transform().position());
    Cut(CollectCameraIndex, CollectCameraDelay);

    const glm::vec3 destination = player->transform().position();
    TweenEngine& tweens = scene().tweens();
    int taken = 0;
    for (std::size_t i = 0; i < moneys.size(); ++i) {
        GameObject* bill = moneys[i].Get();
        if (bill == nullptr) continue;
        ++taken;
        // NOTE: a capacity of 0 would make every delay infinite; the bills then leave together.
        const float delay = capacity > 0 ? static_cast<float>(i) / static_cast<float>(capacity) * CollectStagger : 0.0f;
        const Ref<GameObject> target = bill;
        tweens.Jump(*bill, destination, CollectJumpHeight, 1, CollectJumpSeconds)
            .SetDelay(delay)
            .OnStart([target, delay] {
                GameObject* flying = target.Get();
                if (flying == nullptr) return;
                TweenEngine& engine = flying->scene().tweens();
                engine.Scale(*flying, CollectPopScale, CollectScaleSeconds).SetDelay(delay);
                engine.Scale(*flying, 0.0f, CollectScaleSeconds).SetDelay(delay + CollectScaleSeconds);
            })
            .OnComplete([target] {
                if (GameObject* landed = target.Get()) {
                    landed->SetActive(false);
                    landed->transform().SetLocalScale(glm::vec3(1.0f));
                }
            });
    }

    const std::int64_t paid = static_cast<std::int64_t>(taken) * moneyMult;
    const std::int64_t total = std::clamp<std::int64_t>(Inventory::gold() + paid, INT_MIN, INT_MAX);
    const int amount = static_cast<int>(std::clamp<std::int64_t>(paid, INT_MIN, INT_MAX));
    Inventory::SetGold(static_cast<int>(total));
    if (UIManager* hud = UIManager::instance) hud->SpawnMoneyGained(transform().position(), amount);
    moneys.clear();
    SetMoneyCount(0);
}
