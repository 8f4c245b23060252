#include "app/scrapworks/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Core.h"
#include "engine/platform/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "game/content/Layout.h"
#include "game/content/ShowTuning.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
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
#include "game/tracks/DragTrack.h"
#include "game/tracks/TrackUI.h"

namespace {

constexpr glm::vec2 FingerDown{540.0f, 760.0f};  // mid-screen, clear of the counters
constexpr float DragPixels = 230.0f;             // most of full speed
constexpr double PanelSettleSeconds = 1.1;       // a panel's pop-up animation
constexpr double LegLimitSeconds = 15.0;         // a waypoint not reached by then is skipped

float GroundDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

bool InGame(Runtime& runtime) { return runtime.scenes.currentIndex() == 1 && PlayerController::instance != nullptr; }

glm::vec3 WorkerPosition() { return PlayerController::instance->gameObject().transform().position(); }

float FenceZ() { return layout::YardCentre.z - layout::YardSize.y * 0.5f; }

GameObject* NearestStandingPile() {
    GameObject* best = nullptr;
    for (const Ref<GameObject>& entry : ScrapyardSpawner::instance->scraps) {
        GameObject* pile = entry.Get();
        if (pile == nullptr || pile->isDestroyed() || pile->GetComponent<Interactable>()->isDead) continue;
        if (best == nullptr || GroundDistance(pile->transform().position(), WorkerPosition()) <
                                   GroundDistance(best->transform().position(), WorkerPosition())) {
            best = pile;
        }
    }
    return best;
}

GameObject* NearestLoosePart() {
    GameObject* best = nullptr;
    for (const Ref<GameObject>& member : PoolingSystem::instance->pools["EnginePart"]) {
        GameObject* part = member.Get();
        if (part == nullptr || !part->activeInHierarchy() || Stack::instance->Contains(*part)) continue;
        if (part->GetComponent<Gear>()->isPickedUp) continue;
        if (best == nullptr || GroundDistance(part->transform().position(), WorkerPosition()) <
                                   GroundDistance(best->transform().position(), WorkerPosition())) {
            best = part;
        }
    }
    return best;
}

glm::vec2 ScreenCentre(Runtime& runtime, const GameObject& element) {
    const UiRect* rect = element.GetComponent<UiRect>();
    return rect != nullptr ? runtime.scene().Service<UiSystem>().ScreenRect(*rect).center() : FingerDown;
}

int CarPrice() { return std::max(Bot::PartsToCollect, show::Cars[0].price); }

}  // namespace

void Bot::Record(Runtime& runtime, double now) {
    KeyValueStore& store = *runtime.store;
    if (firstCarSeconds < 0 && store.GetInt(SaveKeys::FirstCarBuilt, 0) == 1) firstCarSeconds = now;
    if (firstParkingSeconds < 0 && store.GetInt(SaveKeys::FirstCarPlaced, 0) == 1) firstParkingSeconds = now;
    if (firstMoneySeconds < 0 && store.GetInt(SaveKeys::FirstMoneyCollected, 0) == 1) firstMoneySeconds = now;
    std::vector<Building*> buildings;
    runtime.scene().FindComponents(buildings, true);
    for (const Building* building : buildings) {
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

void Bot::SetRoute(std::vector<glm::vec3> waypoints, float tolerance) {
    route_ = std::move(waypoints);
    tolerance_ = tolerance;
    legStarted_ = now_;
}

bool Bot::FollowRoute(Runtime& runtime, bool liftAtEnd) {
    while (!route_.empty() && (GroundDistance(WorkerPosition(), route_.front()) < tolerance_ || now_ - legStarted_ > LegLimitSeconds)) {
        route_.erase(route_.begin());
        legStarted_ = now_;
    }
    if (route_.empty()) return !liftAtEnd || Lift(runtime);
    Drive(runtime, route_.front());
    return false;
}

void Bot::CollectStep(Runtime& runtime) {
    const float fenceZ = FenceZ();
    const glm::vec3 gate{layout::YardCentre.x, 0.0f, fenceZ + 1.2f};
    if (WorkerPosition().z <= fenceZ + 0.8f) enteringYard_ = true;
    if (enteringYard_) {
        if (GroundDistance(WorkerPosition(), gate) < 0.8f) {
            enteringYard_ = false;
        } else {
            Drive(runtime, gate);
            return;
        }
    }
    if (const GameObject* part = NearestLoosePart()) {
        Drive(runtime, part->transform().position());
        return;
    }
    const Interactable* current = InteractableDetection::instance->currentInteractable.Get();
    if (current != nullptr && !current->isDead) {
        Lift(runtime);  // standing still, the worker works on it
        return;
    }
    if (const GameObject* pile = NearestStandingPile()) {
        Drive(runtime, pile->transform().position());
    } else {
        Lift(runtime);
    }
}

void Bot::EarnStep(Runtime& runtime, double now) {
    Scene& scene = runtime.scene();
    DragTrack* strip = scene.FindComponent<DragTrack>();
    MoneySpawner* stack = strip != nullptr ? strip->moneyStack.Get() : nullptr;
    if (errand_ == Errand::Bills) {
        const bool paid = Inventory::gold() > goldBefore_ && stack != nullptr && stack->moneys.empty();
        if (paid || now - errandStarted_ > 20.0 || stack == nullptr) {
            errand_ = Errand::None;
        } else if (FollowRoute(runtime, false)) {
            Drive(runtime, stack->transform().position());  // onto the stack itself
        }
        return;
    }
    if (errand_ == Errand::Building) {
        if (target_->isOpened() || Inventory::gold() < goldBefore_ || now - errandStarted_ > 40.0) {
            errand_ = Errand::None;
            Lift(runtime);
        } else if (FollowRoute(runtime, false)) {
            Drive(runtime, target_->transform().position());
        }
        return;
    }
    // The cheapest closed building, bought as soon as the wallet covers what is left of it.
    std::vector<Building*> buildings;
    scene.FindComponents(buildings, true);
    Building* cheapest = nullptr;
    for (Building* building : buildings) {
        if (building->isOpened() || building->remainingCost() <= 0) continue;
        if (cheapest == nullptr || building->remainingCost() < cheapest->remainingCost()) cheapest = building;
    }
    if (cheapest != nullptr && Inventory::gold() >= cheapest->remainingCost()) {
        const glm::vec3 plot = cheapest->transform().position();
        if (plot.z < -25.0f) {  // along the gate side, past the planters
            const float side = plot.x < 0.0f ? -1.0f : 1.0f;
            SetRoute({{side * 10.0f, 0.0f, -36.5f}, {plot.x, 0.0f, -36.5f}}, 0.9f);
        } else {  // between the yard's fence and the robot, up the lot
            SetRoute({{3.0f, 0.0f, -23.0f}, {3.0f, 0.0f, plot.z - 4.0f}, {plot.x, 0.0f, plot.z - 4.0f}}, 0.9f);
        }
        errand_ = Errand::Building;
        target_ = cheapest;
        goldBefore_ = Inventory::gold();
        errandStarted_ = now;
        return;
    }
    if (stack != nullptr && static_cast<int>(stack->moneys.size()) >= BillsBeforeCollecting) {
        SetRoute({show::DragPad + glm::vec3(0.0f, 0.0f, -2.0f)}, 0.9f);
        errand_ = Errand::Bills;
        goldBefore_ = Inventory::gold();
        errandStarted_ = now;
        return;
    }
    Lift(runtime);
}

void Bot::Update(Runtime& runtime) {
    if (!InGame(runtime)) return;
    const double now = runtime.context.time.timeAsDouble();
    now_ = now;
    if (!started_) {
        started_ = true;
        waitUntil_ = now + 0.5;  // the scene settles
        // A save with a car already parked goes straight on to earning.
        if (runtime.store->GetInt(SaveKeys::FirstCarPlaced, 0) == 1) goal_ = Goal::Earn;
    }
    Record(runtime, now);
    if (tapping_ || now < waitUntil_) {
        if (tapping_ && Tap(runtime, FingerDown)) goal_ = afterTap_;
        return;
    }
    Scene& scene = runtime.scene();
    CarRobot* robot = scene.FindComponent<CarRobot>();
    DragTrack* strip = scene.FindComponent<DragTrack>();
    const glm::vec3 robotPad = layout::Robot + show::RobotPadOffset;
    switch (goal_) {
        case Goal::Collect:
            if (Inventory::enginePartCount() >= CarPrice() && NearestLoosePart() == nullptr) {
                const float fenceZ = FenceZ();
                SetRoute({{layout::YardCentre.x, 0.0f, fenceZ + 1.2f},
                          {layout::YardCentre.x, 0.0f, fenceZ - 2.0f},
                          {layout::Robot.x - 3.0f, 0.0f, layout::Robot.z - 9.0f},
                          robotPad},
                         0.5f);
                if (WorkerPosition().z < fenceZ - 0.8f) route_.erase(route_.begin(), route_.begin() + 2);
                goal_ = Goal::ToRobot;
                Lift(runtime);
                waitUntil_ = now + 2.5;  // the last part settles on the carried column
            } else {
                CollectStep(runtime);
            }
            break;
        case Goal::ToRobot:
            if (FollowRoute(runtime)) {
                goal_ = Goal::TapCar;
                waitUntil_ = now + PanelSettleSeconds;
            }
            break;
        case Goal::TapCar:
            if (robot == nullptr || robot->ui->carButtons.empty() || !robot->ui->carPanel->activeInHierarchy()) {
                // Not on the pad after all: step off and on again.
                SetRoute({robotPad + glm::vec3(0.0f, 0.0f, -4.0f), robotPad}, 0.5f);
                goal_ = Goal::ToRobot;
            } else {
                Tap(runtime, ScreenCentre(runtime, robot->ui->carButtons[0]->gameObject()));
                afterTap_ = Goal::WaitCar;
            }
            break;
        case Goal::WaitCar:
            if (CarInventory::instance != nullptr && !CarInventory::instance->cars.empty() && robot != nullptr && !robot->isWorking) {
                SetRoute({{layout::Robot.x + 7.0f, 0.0f, layout::Robot.z - 3.0f}, show::DragPad}, 0.5f);
                goal_ = Goal::ToStrip;
            } else if (robot != nullptr && !robot->isWorking && Inventory::enginePartCount() >= show::Cars[0].price) {
                goal_ = Goal::TapCar;  // the tap did not take
            }
            break;
        case Goal::ToStrip:
            if (FollowRoute(runtime)) {
                goal_ = Goal::TapCard;
                waitUntil_ = now + PanelSettleSeconds;
            }
            break;
        case Goal::TapCard:
            if (strip == nullptr || strip->inventoryPanel->cards.empty() || !strip->ui->panel->activeInHierarchy()) {
                SetRoute({show::DragPad + glm::vec3(0.0f, 0.0f, -3.0f), show::DragPad}, 0.5f);
                goal_ = Goal::ToStrip;
            } else {
                Tap(runtime, ScreenCentre(runtime, strip->inventoryPanel->cards[0]->gameObject()));
                afterTap_ = Goal::Earn;
            }
            break;
        case Goal::Earn:
            EarnStep(runtime, now);
            break;
    }
}

std::vector<std::string> Bot::Report() const {
    std::vector<std::string> lines;
    const auto line = [&lines](const std::string& what, double seconds) {
        char text[160];
        if (seconds < 0) {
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
