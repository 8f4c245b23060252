#include "game/scrapyard/Stack.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Tween.h"
#include "game/scrapyard/Gear.h"
#include "game/shell/Inventory.h"
#include "game/shell/PoolingSystem.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"

namespace {

constexpr float Pi = 3.14159265358979f;

// A carrier scaled flat on an axis would divide by zero; the spacing then stays as it is.
float SafeScale(float scale) { return std::abs(scale) > 1e-6f ? scale : 1.0f; }

bool IsPartObject(const GameObject& object) { return object.GetComponent<Gear>() != nullptr; }

// Where a part that leapt off the column ends: back under the carrier, switched off (pooled).
void ReturnToCarrier(const Ref<GameObject>& carrier, GameObject& item) {
    if (GameObject* home = carrier.Get()) item.transform().SetParent(&home->transform(), true);
    item.SetActive(false);
}

}  // namespace

void Stack::Awake() {
    instance = this;
    stackPool.reserve(static_cast<std::size_t>(std::max(stackHeight, 0)));
}

void Stack::Start() {
    PoolingSystem* pools = PoolingSystem::instance;
    GameObject* prefab = stackObjectPrefab.Get();
    GameObject* carrier = parent.Get();
    if (pools != nullptr && prefab != nullptr && carrier != nullptr) pools->CreatePool(*prefab, stackName, *carrier);
}

glm::vec3 Stack::GetPosition(int index) const {
    // NOTE: a stackHeight of 0 or less would divide by zero; everything then sits in row 0.
    const int row = stackHeight > 0 ? index / stackHeight : 0;
    const int level = index - row * stackHeight;
    const glm::vec3 scale = parent ? parent->transform().lossyScale() : glm::vec3(1.0f);
    return {0.0f, spacing.y * static_cast<float>(level) / SafeScale(scale.y),
            -(spacing.z * static_cast<float>(row) / SafeScale(scale.z))};
}

GameObject* Stack::ItemAt(int index) const {
    if (index < 0 || index >= ItemCount()) return nullptr;
    return stackPool[static_cast<std::size_t>(index)].Get();
}

int Stack::IndexOf(const GameObject& object) const {
    for (std::size_t i = 0; i < stackPool.size(); ++i) {
        if (stackPool[i] == &object) return static_cast<int>(i);
    }
    return -1;
}

bool Stack::Contains(const GameObject& object) const { return IndexOf(object) >= 0; }

glm::vec3 Stack::WorldStackPosition(int index) const {
    const glm::vec3 local = GetPosition(index);
    return parent ? parent->transform().TransformPoint(local) : local;
}

GameObject* Stack::TakeFromPool() {
    PoolingSystem* pools = PoolingSystem::instance;
    return pools != nullptr ? &pools->GetObjectFromPool(stackName) : nullptr;
}

GameObject* Stack::GetObject(bool isPickedUp) {
    GameObject* object = TakeFromPool();
    if (object == nullptr) return nullptr;
    // NOTE: the pool does not mark what it hands out, so a retry only helps when something has
    // changed meanwhile; the bound keeps a carrier that is switched off from looping for ever.
    for (int retries = 0; retries < 10 && Contains(*object); ++retries) {
        scene().log().Info("Contains");
        object = TakeFromPool();
        if (object == nullptr) return nullptr;
    }
    if (Gear* gear = object->GetComponent<Gear>()) gear->isPickedUp = isPickedUp;
    return object;
}

void Stack::SpawnItem() {
    if (ItemCount() >= stackHeight) return;
    GameObject* item = GetObject(true);
    // Never the pool's placeholder, and never an item twice: both would corrupt the column.
    if (item == nullptr || !IsPartObject(*item) || Contains(*item)) return;
    stackPool.emplace_back(item);
    // A member that vanished on top of a full column was left detached; bring it home.
    if (GameObject* carrier = parent.Get(); carrier != nullptr && item->transform().parent() != &carrier->transform()) {
        item->transform().SetParent(&carrier->transform(), true);
    }
    item->transform().SetLocalPosition(GetPosition(ItemCount() - 1));
    item->SetActive(true);
}

void Stack::SetItems(int count) {
    const int target = std::clamp(count, 0, std::max(stackHeight, 0));
    while (ItemCount() < target) {
        scene().log().Info("Spawn");
        const int before = ItemCount();
        SpawnItem();
        if (ItemCount() == before) break;  // no part object to be had: stop rather than spin
    }
    while (ItemCount() > target) RemoveItem();
}

void Stack::RemoveItem() {
    if (stackPool.empty()) return;
    GameObject* item = stackPool.back().Get();
    stackPool.pop_back();
    if (item != nullptr) item->SetActive(false);
}

void Stack::SpawnItem(glm::vec3 position, int count) {
    if (count > 0) sound::PlayAt(SoundType::PartsBurst, position);
    for (int i = 0; i < count; ++i) SpawnItem(position);
}

void Stack::SpawnItem(glm::vec3 position) {
    GameObject* object = ItemCount() < stackHeight ? GetObject(false) : TakeFromPool();
    if (object == nullptr || !IsPartObject(*object) || Contains(*object)) return;
    object->transform().SetParent(nullptr, true);
    object->transform().SetPosition(position);

    Random& random = scene().random();
    TweenEngine& tweens = scene().tweens();
    const glm::vec3 spin = random.InsideUnitSphere() * 360.0f;
    tweens.Rotate(*object, spin, ScatterSeconds, RotateMode::Shortest);
    const float u = random.Range(-ScatterRadius, ScatterRadius);
    const float w = random.Range(-ScatterRadius, ScatterRadius);
    tweens.Jump(*object, {position.x + u, position.y + 0.25f, position.z + w}, 3.0f, 1, ScatterSeconds);
    object->SetActive(true);
}

void Stack::AddItem(GameObject& item) {
    if (Contains(item)) return;  // already ours: counting it again would mint parts
    const int parts = Inventory::enginePartCount();
    Inventory::SetEnginePartCount(parts > INT_MAX - 2 ? INT_MAX : parts + 2);
    if (UIManager* hud = UIManager::instance) hud->SpawnPartGained(transform().position(), 2);
    sound::Pickup(transform().position());

    item.transform().SetParent(nullptr, true);
    if (ItemCount() < stackHeight) {
        stackPool.emplace_back(&item);
        StartFlight(item);
    } else {
        StartFlightToTop(item, GetPosition(ItemCount() - 1));
    }
    item.SetActive(true);
}

void Stack::FlightStep(GameObject& item, glm::vec3 worldTarget, float a) {
    const float lift = FlightArcHeight * std::sin(Pi * std::min(3.0f * a, 1.0f));
    const glm::vec3 target = worldTarget + glm::vec3(0.0f, 1.0f, 0.0f) * lift;
    Transform& t = item.transform();
    const glm::vec3 here = t.position();
    t.SetPosition(here + (target - here) * std::clamp(a, 0.0f, 1.0f));
    if (const GameObject* carrier = parent.Get()) t.SetRotation(glm::slerp(t.rotation(), carrier->transform().rotation(), a));
}

void Stack::StartFlight(GameObject& item) {
    const Ref<Stack> self(this);
    const Ref<GameObject> flying(&item);
    // The target is the item's current place on the column, looked up at every step, so it
    // follows the walking worker and drops when parts below it leave.
    scene()
        .tweens()
        .Value([] { return 0.0f; },
               [self, flying](float a) {
                   Stack* stack = self.Get();
                   GameObject* object = flying.Get();
                   if (stack == nullptr || object == nullptr) return;
                   const int index = stack->IndexOf(*object);
                   // NOTE: gone from the column mid-flight (handed to the robot): its new owner
                   // moves it now; this flight must not drag it back.
                   if (index < 0) return;
                   stack->FlightStep(*object, stack->WorldStackPosition(index), a);
               },
               1.0f, FlightSeconds)
        .SetTarget(item)
        .OnComplete([self, flying] {
            Stack* stack = self.Get();
            GameObject* object = flying.Get();
            if (stack == nullptr || object == nullptr) return;
            const int index = stack->IndexOf(*object);
            if (index < 0) return;
            Transform& t = object->transform();
            if (GameObject* carrier = stack->parent.Get()) {
                t.SetParent(&carrier->transform(), true);
                t.SetRotation(carrier->transform().rotation());
            }
            t.SetPosition(stack->WorldStackPosition(index));
        });
}

void Stack::StartFlightToTop(GameObject& item, glm::vec3 localTarget) {
    const Ref<Stack> self(this);
    const Ref<GameObject> flying(&item);
    scene()
        .tweens()
        .Value([] { return 0.0f; },
               [self, flying, localTarget](float a) {
                   Stack* stack = self.Get();
                   GameObject* object = flying.Get();
                   if (stack == nullptr || object == nullptr) return;
                   const GameObject* carrier = stack->parent.Get();
                   const glm::vec3 target = carrier != nullptr ? carrier->transform().TransformPoint(localTarget) : localTarget;
                   stack->FlightStep(*object, target, a);
               },
               1.0f, FlightSeconds)
        .SetTarget(item)
        .OnComplete([self, flying] {
            const Stack* stack = self.Get();
            GameObject* object = flying.Get();
            if (object == nullptr) return;
            if (const GameObject* carrier = stack != nullptr ? stack->parent.Get() : nullptr) {
                object->transform().SetRotation(carrier->transform().rotation());
            }
            object->SetActive(false);  // no room on the column: back to the pool, still detached
        });
}

void Stack::GiveColumnItem(int index, glm::vec3 position, float delaySeconds) {
    GameObject* item = stackPool[static_cast<std::size_t>(index)].Get();
    // Off the column at once, before its leap begins: the wallet is lowered right after.
    stackPool.erase(stackPool.begin() + index);
    if (item == nullptr) return;
    item->transform().SetParent(nullptr, true);
    item->SetActive(true);
    const Ref<GameObject> carrier = parent;
    scene()
        .tweens()
        .Jump(*item, position, 2.0f, 1, GiveSeconds)
        .SetDelay(delaySeconds)
        .OnComplete([carrier, item] { ReturnToCarrier(carrier, *item); });
}

void Stack::GiveItems(glm::vec3 position, int amount) {
    if (amount <= 0) return;
    const int owned = Inventory::enginePartCount();  // P
    const int shown = ItemCount();                   // C
    const int given = std::min(shown, amount);       // m
    int lowestIndex = 0;                             // column items from the top down to this one

    if (owned <= shown) {
        lowestIndex = shown - amount;
    } else {
        // The wallet holds parts the column does not show: they appear on top and leap first.
        const glm::vec3 top = WorldStackPosition(shown - 1);
        const Ref<GameObject> carrier = parent;
        int k = 0;
        for (int a = owned; a >= shown && a > owned - amount && k < MaxSurplusItems; --a, ++k) {
            const float delay = std::min(static_cast<float>(k + 1) * 0.05f, 1.0f);
            // Marked picked up: they sit on the worker's back on their way out and must not be
            // collected (and counted) again.
            GameObject* object = GetObject(true);
            if (object == nullptr || !IsPartObject(*object) || Contains(*object)) continue;
            object->SetActive(true);
            object->transform().SetPosition(top);
            scene()
                .tweens()
                .Jump(*object, position, 2.0f, 1, GiveSeconds)
                .SetDelay(delay)
                .OnComplete([carrier, object] { ReturnToCarrier(carrier, *object); });
        }
        lowestIndex = owned - amount;
    }

    // NOTE: the caller promises amount <= enginePartCount; if it asks for more than the column
    // holds, the column simply empties instead of reading below its bottom.
    lowestIndex = std::max(lowestIndex, 0);
    sound::PlayAt(SoundType::PartsLeap, position);
    for (int i = shown - 1; i >= lowestIndex; --i) {
        GiveColumnItem(i, position, 0.5f * static_cast<float>(i) / static_cast<float>(given));
    }
}
