/*
 * Runs the robot's two panels, the car choice and the fill progress, for CarRobot, which opens and
 * closes them and reports deliveries through SetFill. Both panels share one pair of pop
 * animations, each with its own PopState, whose chain number tells a tween callback whether a
 * later open or close has replaced it. Button presses go the other way, through PressCar to the
 * robot's SetCar. Update unlocks the buttons and, while the car panel shows, redraws how far the
 * carried parts cover each price.
 */
#include "game/garage/CarRobotUI.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarList.h"
#include "game/garage/CarRobot.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"

void CarRobotUI::OpenCarUI() { Open(carPanel.Get(), carPop_); }
void CarRobotUI::CloseCarUI() { Close(carPanel.Get(), carPop_, CarCloseStepSeconds); }
void CarRobotUI::OpenFillUI() { Open(fillPanel.Get(), fillPop_); }
void CarRobotUI::CloseFillUI() { Close(fillPanel.Get(), fillPop_, FillCloseStepSeconds); }

// Grows the panel to PopScale, then settles it at 1. A panel already open or still opening is left
// alone, so repeated calls do not restart the pop.
void CarRobotUI::Open(GameObject* panel, PopState& pop) {
    if (panel == nullptr) return;
    // The flag counts only while the panel is active: one hidden by other means halfway through a
    // close opens afresh from zero.
    const bool closing = pop.closing && panel->activeInHierarchy();
    if (panel->activeInHierarchy() && !closing) return;
    // Each open or close that goes ahead takes a new number, and callbacks holding an older one do
    // nothing. Open as 4, close as 5: the open's settling step finds 5 and stops.
    const std::uint32_t chain = ++pop.chain;
    pop.closing = false;
    // NOTE: reopened on its way shut (the worker stepped off the pad and straight back), the
    // panel pops back from where it is, and the close's remaining steps are dropped: it would
    // otherwise end hidden while the worker stands on the pad.
    if (!closing) {
        sound::Play(SoundType::PanelOpen);
        panel->SetActive(true);
        panel->transform().SetLocalScale(glm::vec3(0.0f));
    }
    // Captures only handles: the callbacks stay small (no allocation) and outlive nothing.
    const Ref<GameObject> target = panel;
    const Ref<CarRobotUI> self = this;
    PopState* state = &pop;
    scene().tweens().Scale(*panel, PopScale, OpenStepSeconds).OnComplete([target, self, state, chain] {
        GameObject* p = target.Get();
        // self is tested before state is read, because state points into this component and
        // dangles once it is gone.
        if (p == nullptr || !self || state->chain != chain) return;
        p->scene().tweens().Scale(*p, 1.0f, OpenStepSeconds);
    });
}

// Swells the panel to PopScale, shrinks it to zero, then deactivates it. The robot may ask twice,
// on a new car and again when the worker steps off; the second call returns early.
void CarRobotUI::Close(GameObject* panel, PopState& pop, float stepSeconds) {
    if (panel == nullptr || !panel->activeInHierarchy() || pop.closing) return;
    const std::uint32_t chain = ++pop.chain;
    pop.closing = true;
    const Ref<GameObject> target = panel;
    const Ref<CarRobotUI> self = this;
    PopState* state = &pop;
    scene().tweens().Scale(*panel, PopScale, stepSeconds).OnComplete([target, self, state, chain, stepSeconds] {
        GameObject* p = target.Get();
        if (p == nullptr || !self || state->chain != chain) return;
        p->scene().tweens().Scale(*p, 0.0f, stepSeconds).OnComplete([target, self, state, chain] {
            GameObject* shut = target.Get();
            if (shut == nullptr || !self || state->chain != chain) return;
            state->closing = false;
            shut->SetActive(false);
        });
    });
}

// enginePartAmount is what is still needed, not what was delivered. With a price of 20 and 5
// needed, the bar moves to 0.75 and the label reads "15/20".
void CarRobotUI::SetFill(int enginePartAmount, int totalEnginePartAmount) {
    // NOTE: a price of 0 is a content error; read it as complete rather than divide by zero.
    const float share = totalEnginePartAmount > 0
                            ? 1.0f - static_cast<float>(enginePartAmount) / static_cast<float>(totalEnginePartAmount)
                            : 1.0f;
    if (GameObject* bar = engineFill.Get()) {
        const Ref<GameObject> target = bar;
        scene()
            .tweens()
            .Value([target] { return target ? target->transform().localScale().x : 0.0f; },
                   [target](float x) {
                       if (!target) return;
                       glm::vec3 scale = target->transform().localScale();
                       scale.x = x;
                       target->transform().SetLocalScale(scale);
                   },
                   share, FillSeconds)
            .SetTarget(*bar);
    }
    if (UiText* label = engineAmountText.Get()) {
        label->text = std::to_string(totalEnginePartAmount - enginePartAmount) + "/" + std::to_string(totalEnginePartAmount);
    }
    if (UiText* hint = fillHint.Get()) hint->text = FillHint(enginePartAmount);
}

void CarRobotUI::Start() {
    // The coverage is drawn again whenever the parts carried change while the panel is open:
    // its list and its hint get their room here, so those frames allocate nothing.
    prices_.reserve(carButtons.size());
    if (UiText* hint = coverHint.Get()) hint->text.reserve(CoverHintRoom);
}

// Returns true only when this press started a car; an index that names no model gives false
// without a message. SetCar refuses the two cases below silently, so they are tested here first to
// tell the player why.
bool CarRobotUI::PressCar(int index) {
    CarRobot* builder = robot.Get();
    if (builder == nullptr) return false;
    GameObject* pressed = index >= 0 && index < static_cast<int>(carButtons.size()) && carButtons[static_cast<std::size_t>(index)]
                              ? &carButtons[static_cast<std::size_t>(index)]->gameObject()
                              : nullptr;
    const auto refuse = [pressed](std::string_view why) {
        if (pressed != nullptr) UIManager::RefuseOn(*pressed, why);
        return false;
    };
    if (builder->car) return refuse("The robot is already building");
    if (const CarInventory* owned = CarInventory::instance; owned != nullptr && owned->isFull()) {
        return refuse("No room for more cars: park one first");
    }
    builder->SetCar(index);
    return static_cast<bool>(builder->car);
}

void CarRobotUI::Update() {
    // CarRobot sets this flag when it finishes a car; until then only button 0 can be pressed.
    const bool anyCarBuilt = SaveKeys::ReadFlag(scene().store(), SaveKeys::FirstCarBuilt);
    for (std::size_t i = 0; i < carButtons.size(); ++i) {
        if (UiButton* button = carButtons[i].Get()) button->interactable = anyCarBuilt || i == 0;
    }
    if (carPanel && carPanel->activeInHierarchy()) ShowCoverage();
}

void CarRobotUI::ShowCoverage() {
    const int carried = Inventory::enginePartCount();
    const CarList* catalogue = CarList::instance.Get();
    // Redraws only when the carried count has changed. Without a catalogue it returns before
    // storing the count, so the next frame tries again.
    if (carried == shownCarried_ || catalogue == nullptr) return;
    shownCarried_ = carried;
    prices_.clear();
    for (std::size_t i = 0; i < carButtons.size(); ++i) {
        const CarData* model = catalogue->GetCar(static_cast<int>(i));
        const int price = model != nullptr ? model->enginePartAmount : 0;
        prices_.push_back(price);
        // 12 parts carried against a price of 30 give 0.4, and 45 are capped at 1. A price of 0,
        // also used for a button with no model, reads as covered.
        const float share = price > 0 ? std::min(1.0f, static_cast<float>(carried) / static_cast<float>(price)) : 1.0f;
        if (i < coverFills.size() && coverFills[i]) {
            glm::vec3 scale = coverFills[i]->transform().localScale();
            scale.x = share;
            coverFills[i]->transform().SetLocalScale(scale);
        }
        if (i < coveredMarks.size() && coveredMarks[i]) coveredMarks[i]->SetActive(carried >= price);
    }
    if (UiText* hint = coverHint.Get()) WriteCoverHint(carried, prices_, hint->text);
}

std::string CarRobotUI::FillHint(int enginePartAmount) {
    if (enginePartAmount <= 0) return "All parts in!";
    return "Bring " + std::to_string(enginePartAmount) + (enginePartAmount == 1 ? " more part" : " more parts") +
           ": the robot waits for them";
}

std::string CarRobotUI::CoverHint(int carried, const std::vector<int>& prices) {
    std::string hint;
    WriteCoverHint(carried, prices, hint);
    return hint;
}

// With 25 carried and prices of 20 and 30, any is true and all is false, which picks the
// dearer-car line. An empty price list counts as neither.
void CarRobotUI::WriteCoverHint(int carried, const std::vector<int>& prices, std::string& out) {
    bool all = !prices.empty();
    bool any = false;
    for (const int price : prices) {
        all = all && carried >= price;
        any = any || carried >= price;
    }
    // Clearing keeps the string's capacity, so the room reserved in Start is used again.
    out.clear();
    if (carried <= 0 && !all) {
        out.append("Bring engine parts: the robot builds as they arrive");
        return;
    }
    char count[16];
    std::snprintf(count, sizeof count, "%d", carried);
    out.append("You carry ").append(count).append(carried == 1 ? " part" : " parts");
    if (all) {
        out.append(": enough for any car");
    } else if (any) {
        out.append(". A dearer car takes them all and waits for the rest");
    } else {
        out.append(". The robot takes them and waits for the rest");
    }
}
