#pragma once
// CarRobotUI — the robot's two panels: the car panel (a button per model, pressed to start a
// car) and the fill panel (a bar and "delivered/price" for the car under construction).
//
//   ui.OpenCarUI();          // pops 0 -> 1.2 -> 1, 0.5 s each
//   ui.CloseCarUI();         // 1.2 -> 0 in 0.15 s each, then hidden
//   ui.SetFill(13, 20);      // bar x scale to 0.35 in 0.2 s, label "7/20"
//
// A panel counts as open while its object is active in the hierarchy, closing animation
// included: opening an open panel and closing a closed (or closing) one do nothing. Opening a
// panel on its way shut takes over: it pops back to 1.2 and 1 from where it is, and the close's
// remaining steps (its second tween, the hide) are dropped, so stepping off the pad and straight
// back never leaves the panel shut while the player stands there. Running tweens are never
// stopped; the overtaken one ends on its own while the newer one wins each frame. All use the
// game-wide default ease.
//
// Every frame the buttons follow the milestone "FirstCarBuilt": before the first car only the
// first button can be pressed, afterwards all of them.
//
// Scene data: both panels, the buttons (bound to CarRobot::SetCar with catalogue indexes), the bar
// and its label. The second bar and label stay as the scene made them.
#include <cstdint>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"

class CarRobot;

class CarRobotUI : public Component {
public:
    static constexpr float OpenStepSeconds = 0.5f;      // each of the two opening tweens
    static constexpr float CarCloseStepSeconds = 0.15f; // each closing tween of the car panel
    static constexpr float FillCloseStepSeconds = 0.5f; // each closing tween of the fill panel
    static constexpr float PopScale = 1.2f;
    static constexpr float FillSeconds = 0.2f;

    Ref<CarRobot> robot;  // the robot this panel belongs to
    Ref<GameObject> carPanel;
    Ref<GameObject> fillPanel;
    std::vector<Ref<UiButton>> carButtons;  // in order; the first is the one offered before any car
    Ref<GameObject> engineFill;             // its local x scale is the share of the price delivered
    Ref<GameObject> suspensionFill;
    Ref<UiText> engineAmountText;
    Ref<UiText> suspensionAmountText;

    void OpenCarUI();
    void CloseCarUI();
    void OpenFillUI();
    void CloseFillUI();
    // enginePartAmount: parts still needed; totalEnginePartAmount: the price.
    void SetFill(int enginePartAmount, int totalEnginePartAmount);

    void Update() override;  // which buttons can be pressed

private:
    struct PopState {
        std::uint32_t chain = 0;  // the open / close chain that may still take its next step
        bool closing = false;     // on its way shut
    };
    void Open(GameObject* panel, PopState& pop);
    void Close(GameObject* panel, PopState& pop, float stepSeconds);
    PopState carPop_;
    PopState fillPop_;
};
