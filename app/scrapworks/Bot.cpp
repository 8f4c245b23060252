#include "app/scrapworks/Bot.h"

#include "app/scrapworks/BotRoutes.h"
#include "app/scrapworks/YardView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "game/content/Layout.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarList.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/garage/CarUICard.h"
#include "game/player/InteractableDetection.h"
#include "game/player/PlayerController.h"
#include "game/scrapyard/Gear.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/Inventory.h"
#include "game/shell/PoolingSystem.h"
#include "game/shell/SaveKeys.h"
#include "game/tracks/TrackBase.h"
#include "game/tracks/TrackUI.h"

namespace {

constexpr glm::vec2 FingerDown{540.0f, 760.0f};  // mid-screen, clear of the counters
constexpr float DragPixels = 230.0f;             // most of full speed
constexpr double PanelSettleSeconds = 1.1;       // a panel's pop-up animation
constexpr double LegLimitSeconds = 15.0;         // a waypoint not reached by then is skipped
constexpr double StackErrandSeconds = 25.0;      // give up a walk to a stack after this long
constexpr double BuildingErrandSeconds = 40.0;
constexpr double SceneSettleSeconds = 0.5;  // the first look waits this long
constexpr double PartSettleSeconds = 2.5;   // the last part settles on the carried column
constexpr float WaypointTolerance = 0.9f;   // a waypoint this near counts as passed
constexpr float PadTolerance = 0.5f;        // a pad's middle this near: on the pad
constexpr float YardEntryDepth = 0.8f;      // this far past the fence the worker is entering
constexpr float StepOffRobot = 4.0f;        // off the robot's pad (south) before stepping back on
constexpr float StepOffTrack = 3.0f;        // off a track's pad (south) before stepping back on

using yard_view::GroundDistance;

bool InGame(Runtime& runtime) { return runtime.scenes.currentIndex() == 1 && PlayerController::instance != nullptr; }

glm::vec3 WorkerPosition() { return PlayerController::instance->gameObject().transform().position(); }

glm::vec3 RobotPad() { return layout::Robot + show::RobotPadOffset; }

bool Ignored(const std::map<const GameObject*, double>& ignored, const GameObject* object, double now) {
    const auto entry = ignored.find(object);
    return entry != ignored.end() && entry->second > now;
}

// The nearest of the objects not given up.
GameObject* NearestKept(std::vector<GameObject*> objects, const std::map<const GameObject*, double>& ignored, double now) {
    std::erase_if(objects, [&](const GameObject* object) { return Ignored(ignored, object, now); });
    return yard_view::Nearest(objects, WorkerPosition());
}

glm::vec2 ScreenCentre(Runtime& runtime, const GameObject& element) {
    const UiRect* rect = element.GetComponent<UiRect>();
    return rect != nullptr ? runtime.scene().Service<UiSystem>().ScreenRect(*rect).center() : FingerDown;
}

// The page button that brings owned card `card` nearer, or none when it shows already.
const UiButton* PageButtonTowards(const CarInventoryPanel& panel, int card) {
    const CarUICard* shown = panel.cards[static_cast<std::size_t>(card)].Get();
    const UiRect* rect = shown != nullptr ? shown->gameObject().GetComponent<UiRect>() : nullptr;
    if (rect == nullptr || !rect->isPagedOut() || panel.cardsPerPage <= 0) return nullptr;
    const bool forward = panel.page() < card / panel.cardsPerPage;
    const UiButton* button = forward ? panel.nextPageButton.Get() : panel.previousPageButton.Get();
    return button != nullptr && button->gameObject().activeInHierarchy() && button->interactable ? button : nullptr;
}

// The best owned model not parked, -1 for none.
int BestOwnedModel() {
    const CarInventory* owned = CarInventory::instance;
    if (owned == nullptr || owned->cars.empty()) return -1;
    return *std::max_element(owned->cars.begin(), owned->cars.end());
}

template <class T>
void FindAll(const Scene& scene, std::vector<Ref<T>>& out) {
    std::vector<T*> found;
    scene.FindComponents(found, true);
    out.assign(found.begin(), found.end());
}

// The first of them on an active object, as Scene::FindComponent finds it.
template <class T>
T* FirstActive(const std::vector<Ref<T>>& candidates) {
    for (const Ref<T>& candidate : candidates) {
        T* component = candidate.Get();
        if (component != nullptr && component->gameObject().activeInHierarchy()) return component;
    }
    return nullptr;
}

// The tracks open to the player (a show inside a closed building is switched off).
std::vector<TrackBase*> OpenTracks(const Bot::Lookups& look) {
    std::vector<TrackBase*> tracks;
    for (const Ref<TrackBase>& entry : look.tracks) {
        TrackBase* track = entry.Get();
        if (track != nullptr && track->gameObject().activeInHierarchy()) tracks.push_back(track);
    }
    return tracks;
}

// The slot a car of `model` would improve most, over every open track: an empty one (a saved
// index that names no model shows as empty, too), else the one with the weakest car below
// `model`; no track when every slot holds `model` or better.
struct Slot {
    TrackBase* track = nullptr;
    int index = -1;
};
Slot SlotFor(const Bot::Lookups& look, int model) {
    Slot best;
    int weakest = model;
    for (TrackBase* track : OpenTracks(look)) {
        for (int slot = 0; slot < static_cast<int>(track->carIndexes.size()); ++slot) {
            const int saved = track->carIndexes[slot];
            const int parked = saved >= 0 && saved < CarList::ModelCount() ? saved : -1;
            if (parked < weakest) {
                weakest = parked;
                best = {track, slot};
            }
        }
    }
    return best;
}

// The next model worth building: one better than the best parked anywhere, or the best there is.
int NextModel(const Bot::Lookups& look) {
    int next = 0;
    for (const TrackBase* track : OpenTracks(look)) {
        for (const int parked : track->carIndexes) {
            if (parked >= 0 && parked < CarList::ModelCount()) next = std::max(next, parked + 1);  // a saved index may name no model
        }
    }
    return std::min(next, CarList::ModelCount() - 1);
}

// Where the worker stands to open a track's panel: the middle of its pad (the track's trigger).
glm::vec3 PadOf(const TrackBase& track) {
    glm::vec3 pad = track.transform().position();
    if (const BoxCollider* volume = track.gameObject().GetComponent<BoxCollider>()) pad += volume->center;
    pad.y = 0.0f;
    return pad;
}

// The cheapest closed building, or none.
Building* CheapestClosedBuilding(const Bot::Lookups& look) {
    Building* cheapest = nullptr;
    for (const Ref<Building>& entry : look.buildings) {
        Building* building = entry.Get();
        if (building == nullptr || building->isOpened() || building->remainingCost() <= 0) continue;
        if (cheapest == nullptr || building->remainingCost() < cheapest->remainingCost()) cheapest = building;
    }
    return cheapest;
}

// Gold lying on the active money stacks, and the fullest of them.
int GoldOnStacks(const Bot::Lookups& look, MoneySpawner** fullest) {
    long long gold = 0;
    *fullest = nullptr;
    for (const Ref<MoneySpawner>& entry : look.stacks) {
        MoneySpawner* stack = entry.Get();
        if (stack == nullptr || !stack->gameObject().activeInHierarchy()) continue;
        gold += static_cast<long long>(stack->moneys.size()) * stack->moneyMult;
        if (*fullest == nullptr || stack->moneys.size() > (*fullest)->moneys.size()) *fullest = stack;
    }
    if (*fullest != nullptr && (*fullest)->moneys.empty()) *fullest = nullptr;
    return static_cast<int>(std::min<long long>(gold, 1'000'000'000));
}

// A building the wallet covers once the bills lying about are collected.
bool BuildingInReach(const Bot::Lookups& look) {
    const Building* cheapest = CheapestClosedBuilding(look);
    MoneySpawner* fullest = nullptr;
    return cheapest != nullptr && static_cast<long long>(Inventory::gold()) + GoldOnStacks(look, &fullest) >= cheapest->remainingCost();
}

}  // namespace

void Bot::Look(Runtime& runtime, double now) {
    const Scene& scene = runtime.scene();
    if (lookups_.scene == &scene && now - lookups_.foundAt < RefreshSeconds) return;
    lookups_.scene = &scene;
    lookups_.foundAt = now;
    FindAll(scene, lookups_.buildings);
    FindAll(scene, lookups_.stacks);
    FindAll(scene, lookups_.robots);
    FindAll(scene, lookups_.tracks);
}

void Bot::Record(Runtime& runtime, double now) {
    KeyValueStore& store = *runtime.store;
    // A milestone already in the save at the first look was reached in an earlier run.
    const double at = looked_ ? now : EarlierRun;
    looked_ = true;
    if (firstCarSeconds == NotYet && store.GetInt(SaveKeys::FirstCarBuilt, 0) == 1) firstCarSeconds = at;
    if (firstParkingSeconds == NotYet && store.GetInt(SaveKeys::FirstCarPlaced, 0) == 1) firstParkingSeconds = at;
    if (firstMoneySeconds == NotYet && store.GetInt(SaveKeys::FirstMoneyCollected, 0) == 1) firstMoneySeconds = at;
    for (const Ref<Building>& entry : lookups_.buildings) {
        const Building* building = entry.Get();
        if (building == nullptr) continue;
        const bool opened = building->isOpened();
        const auto seen = wasOpened_.find(building);
        if (seen != wasOpened_.end() && opened && !seen->second) buildingsOpened.emplace_back(building->gameObject().name(), now);
        wasOpened_[building] = opened;
    }
}

void Bot::Drive(Runtime& runtime, glm::vec3 target) {
    if (tapping_) return;
    if (!held_) {
        // A frame of its own, or the first move would become the point the drag is measured from.
        runtime.input.PressPointer(FingerDown);
        held_ = true;
        return;
    }
    glm::vec3 to = target - WorkerPosition();
    to.y = 0.0f;
    const float length = glm::length(to);
    const glm::vec3 way = length > 1e-3f ? to / length : glm::vec3(0.0f);
    runtime.input.MovePointer(FingerDown + glm::vec2(way.x, way.z) * DragPixels);
}

bool Bot::Lift(Runtime& runtime) {
    if (!held_) return true;
    runtime.input.ReleasePointer();
    held_ = false;
    return false;
}

bool Bot::Tap(Runtime& runtime, glm::vec2 at) {
    if (tapping_) {
        runtime.input.ReleasePointer();
        tapping_ = false;
        return true;
    }
    if (!Lift(runtime)) return false;
    runtime.input.PressPointer(at);
    tapping_ = true;
    return false;
}

void Bot::RouteTo(glm::vec3 destination, float tolerance) {
    route_ = bot_routes::Route(*scene_, WorkerPosition(), destination);
    tolerance_ = tolerance;
    legStarted_ = now_;
}

bool Bot::FollowRoute(Runtime& runtime) {
    while (!route_.empty()) {
        const bool last = route_.size() == 1;
        const float tolerance = last ? tolerance_ : std::max(tolerance_, WaypointTolerance);
        if (GroundDistance(WorkerPosition(), route_.front()) >= tolerance && now_ - legStarted_ <= LegLimitSeconds) break;
        route_.erase(route_.begin());
        legStarted_ = now_;
    }
    if (route_.empty()) return true;
    Drive(runtime, route_.front());
    return false;
}

void Bot::CollectStep(Runtime& runtime) {
    const glm::vec3 door = bot_routes::YardDoorInside();
    if (WorkerPosition().z <= bot_routes::YardFenceZ() + YardEntryDepth) enteringYard_ = true;
    if (enteringYard_) {
        if (GroundDistance(WorkerPosition(), door) < YardEntryDepth) {
            enteringYard_ = false;
        } else {
            Drive(runtime, door);
            return;
        }
    }
    if (GameObject* part = NearestKept(yard_view::LooseEngineParts(), ignored_, now_)) {
        Chase(part);
        Drive(runtime, part->transform().position());
        return;
    }
    const Interactable* current = InteractableDetection::instance->currentInteractable.Get();
    if (current != nullptr && !current->isDead) {
        progressAt_ = now_;
        Lift(runtime);  // standing still, the worker works on it
        return;
    }
    if (GameObject* pile = NearestKept(yard_view::StandingPiles(), ignored_, now_)) {
        Chase(pile);
        Drive(runtime, pile->transform().position());
    } else {
        Lift(runtime);
    }
}

void Bot::Chase(const GameObject* target) {
    if (Inventory::enginePartCount() != partsAtProgress_) {
        partsAtProgress_ = Inventory::enginePartCount();
        progressAt_ = now_;
    } else if (now_ - progressAt_ > ChaseLimitSeconds) {
        // Wedged behind something (or torn between two parts): leave it for a while.
        ignored_[target] = now_ + IgnoreSeconds;
        progressAt_ = now_;
    }
}

void Bot::Decide(Runtime& runtime) {
    const Lookups& look = lookups_;
    const CarRobot* robot = FirstActive(lookups_.robots);

    // 1. The cheapest closed building, bought as soon as the wallet covers what is left of it.
    Building* cheapest = CheapestClosedBuilding(look);
    if (cheapest != nullptr && Inventory::gold() >= cheapest->remainingCost()) {
        RouteTo(cheapest->transform().position());
        building_ = cheapest;
        stack_ = nullptr;
        goldBefore_ = Inventory::gold();
        errandStarted_ = now_;
        goal_ = Goal::Errand;
        return;
    }

    // 2. The fullest money stack, once it is worth the walk (any bill when it buys a building).
    // With every building bought the gold has nothing left to buy: the cars come first, and a
    // stack is fetched only before it is full and turns customers' bills away.
    MoneySpawner* fullest = nullptr;
    GoldOnStacks(look, &fullest);
    const int worthBills = cheapest != nullptr ? BillsBeforeCollecting : fullest != nullptr ? fullest->capacity - BillsShortOfFull
                                                                                            : 0;
    if (fullest != nullptr && (static_cast<int>(fullest->moneys.size()) >= worthBills || BuildingInReach(look))) {
        RouteTo(fullest->transform().position());
        stack_ = fullest;
        building_ = nullptr;
        goldBefore_ = Inventory::gold();
        errandStarted_ = now_;
        goal_ = Goal::Errand;
        return;
    }
    if (robot == nullptr) {
        Lift(runtime);
        return;
    }

    // 3. An owned car with a slot to improve: park it.
    if (const int owned = BestOwnedModel(); owned >= 0) {
        if (const Slot slot = SlotFor(look, owned); slot.track != nullptr) {
            model_ = owned;
            track_ = slot.track;
            slot_ = slot.index;
            RouteTo(PadOf(*track_), PadTolerance);
            goal_ = Goal::ToTrack;
            return;
        }
    }

    // 4. A car half built at the robot: bring the rest.
    if (robot->isWorking) {
        const int remaining = robot->enginePartAmount();
        if (remaining <= 0) {  // completing: it joins the owned list in a moment
            Lift(runtime);
            return;
        }
        model_ = robot->carIndex();
        partsNeeded_ = remaining;
        goal_ = Goal::Collect;
        if (!bot_routes::InYard(WorkerPosition())) RouteTo(bot_routes::YardDoorInside());
        return;
    }

    // 5. The next model for the slot it improves most: collect its price.
    const int next = NextModel(look);
    if (next >= 0 && SlotFor(look, next).track != nullptr) {
        model_ = next;
        partsNeeded_ = CarList::PriceOf(next);
        goal_ = Goal::Collect;
        if (!bot_routes::InYard(WorkerPosition())) RouteTo(bot_routes::YardDoorInside());
        return;
    }
    Lift(runtime);  // nothing to do but wait for the customers
}

void Bot::ErrandStep(Runtime& runtime) {
    bool done = now_ - errandStarted_ > (building_ != nullptr ? BuildingErrandSeconds : StackErrandSeconds);
    glm::vec3 target{0.0f};
    if (building_ != nullptr) {
        done = done || building_->isOpened() || Inventory::gold() < goldBefore_;
        target = building_->transform().position();
    } else if (stack_ != nullptr) {
        done = done || !stack_->gameObject().activeInHierarchy() || (Inventory::gold() > goldBefore_ && stack_->moneys.empty());
        target = stack_->transform().position();
    } else {
        done = true;
    }
    if (done) {
        building_ = nullptr;
        stack_ = nullptr;
        goal_ = Goal::Decide;
        Lift(runtime);
    } else if (FollowRoute(runtime)) {
        Drive(runtime, target);  // onto the plot or the stack itself
    }
}

void Bot::Update(Runtime& runtime) {
    if (!InGame(runtime)) return;
    const double now = runtime.context.time.timeAsDouble();
    now_ = now;
    scene_ = &runtime.scene();
    if (!started_) {
        started_ = true;
        waitUntil_ = now + SceneSettleSeconds;
    }
    Look(runtime, now);
    Record(runtime, now);
    if (tapping_ || now < waitUntil_) {
        if (tapping_ && Tap(runtime, FingerDown)) goal_ = afterTap_;
        return;
    }
    switch (goal_) {
        case Goal::Decide: Decide(runtime); break;
        case Goal::Collect: CollectGoal(runtime); break;
        case Goal::ToRobot: ToRobotGoal(runtime); break;
        case Goal::TapCar: TapCarGoal(runtime); break;
        case Goal::WaitCar: WaitCarGoal(); break;
        case Goal::ToTrack: ToTrackGoal(runtime); break;
        case Goal::TapSlot: TapSlotGoal(runtime); break;
        case Goal::TapCard: TapCardGoal(runtime); break;
        case Goal::Errand: ErrandStep(runtime); break;
    }
}

TrackBase* Bot::ShownTrack() const {
    return track_ != nullptr && track_->gameObject().activeInHierarchy() ? track_.Get() : nullptr;
}

void Bot::StepOffAndOn(glm::vec3 pad, float stepOff, Goal walking) {
    route_ = {pad + glm::vec3(0.0f, 0.0f, -stepOff), pad};
    legStarted_ = now_;
    goal_ = walking;
}

void Bot::CollectGoal(Runtime& runtime) {
    if (BuildingInReach(lookups_)) {
        // The money for a building is lying on the stacks: fetch it first.
        route_.clear();
        goal_ = Goal::Decide;
        Lift(runtime);
    } else if (!route_.empty()) {
        FollowRoute(runtime);
    } else if (Inventory::enginePartCount() >= partsNeeded_ && NearestKept(yard_view::LooseEngineParts(), ignored_, now_) == nullptr) {
        Lift(runtime);
        RouteTo(RobotPad(), PadTolerance);
        goal_ = Goal::ToRobot;
        waitUntil_ = now_ + PartSettleSeconds;
    } else {
        CollectStep(runtime);
    }
}

void Bot::ToRobotGoal(Runtime& runtime) {
    if (FollowRoute(runtime) && Lift(runtime)) {
        // Walking in hands over the parts to a car under way; an idle robot opens its panel.
        const CarRobot* robot = FirstActive(lookups_.robots);
        goal_ = robot != nullptr && robot->isWorking ? Goal::WaitCar : Goal::TapCar;
        waitUntil_ = now_ + PanelSettleSeconds;
    }
}

void Bot::TapCarGoal(Runtime& runtime) {
    const CarRobot* robot = FirstActive(lookups_.robots);
    if (robot == nullptr || model_ >= static_cast<int>(robot->ui->carButtons.size()) || !robot->ui->carPanel->activeInHierarchy()) {
        StepOffAndOn(RobotPad(), StepOffRobot, Goal::ToRobot);  // not on the pad after all
    } else {
        Tap(runtime, ScreenCentre(runtime, robot->ui->carButtons[model_]->gameObject()));
        afterTap_ = Goal::WaitCar;
    }
}

void Bot::WaitCarGoal() {
    const CarRobot* robot = FirstActive(lookups_.robots);
    if (robot == nullptr) {
        goal_ = Goal::Decide;
    } else if (!robot->isWorking) {
        const int owned = BestOwnedModel();
        // Built (or the tap did not take and the parts are still carried: tap again).
        goal_ = owned >= model_ || Inventory::enginePartCount() < CarList::PriceOf(model_) ? Goal::Decide : Goal::TapCar;
    } else if (robot->enginePartAmount() > 0) {
        if (Inventory::enginePartCount() > 0) {
            StepOffAndOn(RobotPad(), StepOffRobot, Goal::ToRobot);  // the hand-over did not happen
        } else {
            goal_ = Goal::Decide;  // more parts to fetch
        }
    }
}

void Bot::ToTrackGoal(Runtime& runtime) {
    if (FollowRoute(runtime) && Lift(runtime)) {
        goal_ = Goal::TapSlot;
        waitUntil_ = now_ + PanelSettleSeconds;
    }
}

void Bot::TapSlotGoal(Runtime& runtime) {
    TrackBase* track = ShownTrack();
    if (track == nullptr) {
        goal_ = Goal::Decide;
    } else if (slot_ >= static_cast<int>(track->ui->selectedCards.size()) || !track->ui->panel->activeInHierarchy()) {
        StepOffAndOn(PadOf(*track), StepOffTrack, Goal::ToTrack);  // not on the pad after all
    } else {
        Tap(runtime, ScreenCentre(runtime, track->ui->selectedCards[slot_]->gameObject()));
        afterTap_ = Goal::TapCard;
    }
}

void Bot::TapCardGoal(Runtime& runtime) {
    TrackBase* track = ShownTrack();
    const CarInventory* owned = CarInventory::instance;
    int card = -1;
    if (owned != nullptr) {
        // The first card of the model (its page is turned to below if need be).
        for (int i = 0; i < static_cast<int>(owned->cars.size()) && card < 0; ++i) {
            if (owned->cars[i] == model_) card = i;
        }
    }
    if (track == nullptr || card < 0 || card >= static_cast<int>(track->inventoryPanel->cards.size())) {
        goal_ = Goal::Decide;
    } else if (const UiButton* turn = PageButtonTowards(*track->inventoryPanel, card)) {
        // Many cars: the card is on another page; turn to it as a player would.
        Tap(runtime, ScreenCentre(runtime, turn->gameObject()));
        afterTap_ = Goal::TapCard;
    } else {
        Tap(runtime, ScreenCentre(runtime, track->inventoryPanel->cards[card]->gameObject()));
        afterTap_ = Goal::Decide;
    }
}

std::vector<std::string> Bot::Report() const { return MilestoneLines(); }

std::vector<std::string> BotMilestones::MilestoneLines() const {
    std::vector<std::string> lines;
    const auto line = [&lines](const std::string& what, double seconds) {
        char text[160];
        if (seconds == EarlierRun) {
            std::snprintf(text, sizeof text, "%s: in an earlier run", what.c_str());
        } else if (seconds < 0) {
            std::snprintf(text, sizeof text, "%s: not reached", what.c_str());
        } else {
            std::snprintf(text, sizeof text, "%s at %.1f s", what.c_str(), seconds);
        }
        lines.emplace_back(text);
    };
    line("first car", firstCarSeconds);
    line("first parking", firstParkingSeconds);
    line("first money", firstMoneySeconds);
    for (const auto& [name, seconds] : buildingsOpened) line(name + " opened", seconds);
    return lines;
}
