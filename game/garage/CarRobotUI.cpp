#include "game/garage/CarRobotUI.h"

#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"

void CarRobotUI::OpenCarUI() { Open(carPanel.Get()); }
void CarRobotUI::CloseCarUI() { Close(carPanel.Get(), CarCloseStepSeconds); }
void CarRobotUI::OpenFillUI() { Open(fillPanel.Get()); }
void CarRobotUI::CloseFillUI() { Close(fillPanel.Get(), FillCloseStepSeconds); }

void CarRobotUI::Open(GameObject* panel) {
    if (panel == nullptr || panel->activeInHierarchy()) return;
    sound::Play(SoundType::PanelOpen);
    panel->SetActive(true);
    panel->transform().SetLocalScale(glm::vec3(0.0f));
    // Captures only a handle: the callbacks stay small (no allocation) and outlive nothing.
    const Ref<GameObject> target = panel;
    scene().tweens().Scale(*panel, PopScale, OpenStepSeconds).OnComplete([target] {
        if (GameObject* p = target.Get()) p->scene().tweens().Scale(*p, 1.0f, OpenStepSeconds);
    });
}

void CarRobotUI::Close(GameObject* panel, float stepSeconds) {
    if (panel == nullptr || !panel->activeInHierarchy()) return;
    const Ref<GameObject> target = panel;
    scene().tweens().Scale(*panel, PopScale, stepSeconds).OnComplete([target, stepSeconds] {
        GameObject* p = target.Get();
        if (p == nullptr) return;
        p->scene().tweens().Scale(*p, 0.0f, stepSeconds).OnComplete([target] {
            if (GameObject* shut = target.Get()) shut->SetActive(false);
        });
    });
}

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
}

void CarRobotUI::Update() {
    const bool anyCarBuilt = scene().store().GetInt(SaveKeys::FirstCarBuilt, 0) != 0;
    for (std::size_t i = 0; i < carButtons.size(); ++i) {
        if (UiButton* button = carButtons[i].Get()) button->interactable = anyCarBuilt || i == 0;
    }
}
