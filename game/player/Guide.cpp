#include "game/player/Guide.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarList.h"
#include "game/garage/CarRobot.h"
#include "game/player/Arrow.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/UIManager.h"
#include "game/tracks/TrackBase.h"

namespace {

bool Open(const GameObject& object) { return object.activeInHierarchy(); }

// The model in a slot, -1 for none (a saved index that names no model counts as none).
int ParkedModel(const TrackBase& track, int slot) {
    if (!track.IsValidSlot(slot) || !track.cars[static_cast<std::size_t>(slot)]) return -1;
    const int saved = slot < static_cast<int>(track.carIndexes.size()) ? track.carIndexes[static_cast<std::size_t>(slot)] : -1;
    return saved >= 0 && saved < CarList::ModelCount() ? saved : -1;
}

// The weakest slot of an open track: the model in it (-1 empty) and its track's lane, or none
// when no track is open.
struct Weakest {
    const Guide::LaneGoal* lane = nullptr;
    int model = 1 << 30;
};
Weakest WeakestSlot(const std::vector<Guide::LaneGoal>& lanes) {
    Weakest weakest;
    for (const Guide::LaneGoal& lane : lanes) {
        const TrackBase* track = lane.track.Get();
        if (track == nullptr || !lane.pad || !Open(track->gameObject())) continue;
        for (int slot = 0; slot < track->slotCount; ++slot) {
            if (!track->IsValidSlot(slot)) continue;
            const int parked = ParkedModel(*track, slot);
            if (parked < weakest.model) weakest = {&lane, parked};
        }
    }
    return weakest;
}

// The best model parked on an open track, -1 for none.
int BestParked(const std::vector<Guide::LaneGoal>& lanes) {
    int best = -1;
    for (const Guide::LaneGoal& lane : lanes) {
        const TrackBase* track = lane.track.Get();
        if (track == nullptr || !Open(track->gameObject())) continue;
        for (int slot = 0; slot < track->slotCount; ++slot) best = std::max(best, ParkedModel(*track, slot));
    }
    return best;
}

long long WorthOf(const MoneySpawner& stack) { return static_cast<long long>(stack.moneys.size()) * std::max(stack.moneyMult, 1); }

// The open stacks holding bills: the first full one (nothing else is looked at then), else the
// one with the most gold among those nearly full, and the one with the most gold.
struct StackScan {
    MoneySpawner* full = nullptr;
    MoneySpawner* filling = nullptr;
    MoneySpawner* richest = nullptr;
};
StackScan ScanStacks(const std::vector<Ref<MoneySpawner>>& stacks) {
    StackScan scan;
    for (const Ref<MoneySpawner>& entry : stacks) {
        MoneySpawner* stack = entry.Get();
        if (stack == nullptr || !Open(stack->gameObject()) || stack->moneys.empty()) continue;
        if (static_cast<int>(stack->moneys.size()) >= stack->capacity) {
            scan.full = stack;
            return scan;
        }
        if (static_cast<float>(stack->moneys.size()) >= static_cast<float>(stack->capacity) * Guide::StackFill) {
            if (scan.filling == nullptr || WorthOf(*stack) > WorthOf(*scan.filling)) scan.filling = stack;
        }
        if (scan.richest == nullptr || WorthOf(*stack) > WorthOf(*scan.richest)) scan.richest = stack;
    }
    return scan;
}

// The parts carried finish the car under way, or build one worth parking: an empty slot takes
// any car at once; a full one is worth replacing only by a car as good as the best parked (a
// step between would be replaced again soon).
bool PartsBuildACar(const CarRobot& builder, int parts, const Weakest& weakest, const std::vector<Guide::LaneGoal>& lanes) {
    if (builder.isWorking) return builder.enginePartAmount() > 0 && parts > 0;
    if (weakest.lane == nullptr) return false;  // a car waiting that beats a parked one was goal 2
    const int from = weakest.model < 0 ? 0 : std::max(weakest.model + 1, BestParked(lanes));
    for (int model = from; model < CarList::ModelCount(); ++model) {
        if (CarList::PriceOf(model) > 0 && CarList::PriceOf(model) <= parts) return true;
    }
    return false;
}

Building* CheapestClosed(const std::vector<Ref<Building>>& buildings) {
    Building* cheapest = nullptr;
    for (const Ref<Building>& entry : buildings) {
        Building* building = entry.Get();
        if (building == nullptr || building->isOpened() || !Open(building->gameObject()) || building->remainingCost() <= 0) continue;
        if (cheapest == nullptr || building->remainingCost() < cheapest->remainingCost()) cheapest = building;
    }
    return cheapest;
}

// The bills on `richest` buy the cheapest building with the gold on hand, or pay a good part of
// it; with everything bought, once the stack is half full.
bool StackWorthTheWalk(const MoneySpawner& richest, const Building* cheapest) {
    if (cheapest == nullptr) return static_cast<int>(richest.moneys.size()) * 2 >= richest.capacity;
    const long long worth = WorthOf(richest);
    return worth + Inventory::gold() >= cheapest->remainingCost() ||
           worth >= std::max<long long>(Guide::BillsWorthAWalk, static_cast<long long>(static_cast<float>(cheapest->remainingCost()) * Guide::StackShare));
}

// The standing pile nearest to `from`, or none.
GameObject* NearestStandingPile(glm::vec3 from) {
    const ScrapyardSpawner* yard = ScrapyardSpawner::instance;
    if (yard == nullptr) return nullptr;
    GameObject* nearestPile = nullptr;
    float nearest = 1e9f;
    for (const Ref<GameObject>& entry : yard->scraps) {
        GameObject* candidate = entry.Get();
        const Interactable* pile = candidate != nullptr && !candidate->isDestroyed() ? candidate->GetComponent<Interactable>() : nullptr;
        if (pile == nullptr || pile->isDead) continue;
        const float distance = glm::distance(candidate->transform().position(), from);
        if (distance < nearest) {
            nearest = distance;
            nearestPile = candidate;
        }
    }
    return nearestPile;
}

}  // namespace

bool Guide::Speaks() const {
    KeyValueStore& store = scene().store();
    if (!SaveKeys::ReadFlag(store, SaveKeys::FirstCarBuilt) || !SaveKeys::ReadFlag(store, SaveKeys::FirstCarPlaced)) return false;
    const Arrow* lead = arrow.Get();
    return lead == nullptr || !lead->rend || !lead->rend->enabled();  // hidden: the tutorial is over
}

void Guide::ChooseGoal() {
    goal_ = nullptr;
    reason_ = Reason::None;
    if (!Speaks()) return;
    const auto choose = [this](GameObject* object, Reason why) {
        goal_ = object;
        reason_ = why;
    };

    // 1. A full stack.
    const StackScan bills = ScanStacks(stacks);
    if (bills.full != nullptr) return choose(&bills.full->gameObject(), Reason::FullStack);

    // 2. A car waiting: an empty lane, else the lane of a weaker car.
    const Weakest weakest = WeakestSlot(lanes);
    const CarInventory* owned = CarInventory::instance;
    if (owned != nullptr && !owned->cars.empty() && weakest.lane != nullptr) {
        const int best = *std::max_element(owned->cars.begin(), owned->cars.end());
        if (best > weakest.model) return choose(weakest.lane->pad.Get(), Reason::Lane);
    }

    // 3. The robot, when the parts carried make a better car (or finish the one under way).
    const CarRobot* builder = robot.Get();
    if (builder != nullptr && robotPad && Open(builder->gameObject()) && PartsBuildACar(*builder, Inventory::enginePartCount(), weakest, lanes)) {
        return choose(robotPad.Get(), Reason::Robot);
    }

    // 4. The cheapest closed building the gold pays a good part of.
    Building* cheapest = CheapestClosed(buildings);
    if (cheapest != nullptr) {
        const int share = std::max(1, static_cast<int>(std::ceil(static_cast<float>(cheapest->cost) * PartShare)));
        if (Inventory::gold() >= std::min(cheapest->remainingCost(), share)) return choose(&cheapest->gameObject(), Reason::Building);
    }

    // 5. Bills worth the walk: a stack nearly full (it will soon turn bills away), else the
    // richest when its bills are worth it.
    if (bills.filling != nullptr) return choose(&bills.filling->gameObject(), Reason::Stack);
    if (bills.richest != nullptr && StackWorthTheWalk(*bills.richest, cheapest)) return choose(&bills.richest->gameObject(), Reason::Stack);

    // 6. Parts for a better car (or the one under way): a pile in the yard, kept until it breaks.
    const bool wantParts = builder != nullptr && Open(builder->gameObject()) &&
                           ((builder->isWorking && builder->enginePartAmount() > 0) ||
                            (!builder->isWorking && weakest.lane != nullptr && weakest.model + 1 < CarList::ModelCount()));
    if (wantParts) {
        const Interactable* kept = pile_ ? pile_->GetComponent<Interactable>() : nullptr;
        if (kept == nullptr || kept->isDead || pile_->isDestroyed()) {
            pile_ = NearestStandingPile(worker ? worker->transform().position() : glm::vec3(0.0f));
        }
        if (pile_) return choose(pile_.Get(), Reason::Pile);
    }
}

bool Guide::markerShown() const { return marker && marker->gameObject().activeSelf(); }

void Guide::PlaceMarker(GameObject* aim) {
    UiRect* rect = marker.Get();
    if (rect == nullptr) return;
    GameObject& element = rect->gameObject();
    ViewSystem& view = scene().Service<ViewSystem>();
    const Camera* camera = view.mainCamera();
    if (aim == nullptr || aim->isDestroyed() || camera == nullptr) {
        if (element.activeSelf()) element.SetActive(false);
        return;
    }
    UiSystem& ui = scene().Service<UiSystem>();
    const UiPixelRect free = UIManager::FreeAreaOf(scene());
    const glm::vec3 s = camera->WorldToScreenPoint(aim->transform().position());
    const glm::vec2 point{s.x, s.y};
    const bool onScreen = s.z > 0.0f && point.x > free.min.x && point.x < free.max.x && point.y > free.min.y && point.y < free.max.y;
    if (onScreen) {
        if (element.activeSelf()) element.SetActive(false);  // the trail shows the way
        return;
    }
    // On the free area's rim (less the marker's half diagonal), in the goal's direction from the
    // middle; a point behind the camera projects mirrored, so its direction turns round.
    const float scale = ui.scaleFactor() > 0.0f ? ui.scaleFactor() : 1.0f;
    const float keep = (MarkerSide * 0.71f + MarkerInset) * scale;
    const glm::vec2 low = free.min + glm::vec2(keep);
    const glm::vec2 high = free.max - glm::vec2(keep);
    const glm::vec2 middle = (free.min + free.max) * 0.5f;
    glm::vec2 direction = point - middle;
    if (s.z <= 0.0f) direction = -direction;
    if (glm::length(direction) < 1e-3f) direction = {0.0f, -1.0f};
    direction = glm::normalize(direction);
    const glm::vec2 half = glm::max(high - low, glm::vec2(0.0f)) * 0.5f;
    const float reachX = std::fabs(direction.x) > 1e-4f ? half.x / std::fabs(direction.x) : 1e9f;
    const float reachY = std::fabs(direction.y) > 1e-4f ? half.y / std::fabs(direction.y) : 1e9f;
    const glm::vec2 at = middle + direction * std::min(reachX, reachY);
    if (!element.activeSelf()) element.SetActive(true);
    ui.SetScreenPosition(*rect, at);
    // The picture points along its negative up axis: up is away from the goal.
    const glm::vec2 up = -direction;
    element.transform().SetLocalRotation(glm::angleAxis(std::atan2(-up.x, up.y), glm::vec3(0.0f, 0.0f, 1.0f)));
}

void Guide::LateUpdate() {
    ChooseGoal();
    PlaceMarker(goal_.Get());
}
