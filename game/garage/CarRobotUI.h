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
// While the car panel shows, each button tells whether the engine parts carried cover its price:
// its coverage bar fills to the share carried and its mark shows once the price is covered; the
// hint says what a partial build means (the robot takes what is carried and waits for the rest).
// Button i stands for catalogue model i.
//
// Scene data: both panels, the buttons (bound to CarRobot::SetCar with catalogue indexes), the bar
// and its label; for coverage, a bar (x scale = share covered) and a mark per button and the
// hint. The second bar and label stay as the scene made them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"

class CarRobot;

class CarRobotUI : public Component {
public:
    static constexpr float OpenStepSeconds = 0.5f;       // each of the two opening tweens
    static constexpr std::size_t CoverHintRoom = 96;     // characters: more than the longest hint
    static constexpr float CarCloseStepSeconds = 0.15f;  // each closing tween of the car panel
    static constexpr float FillCloseStepSeconds = 0.5f;  // each closing tween of the fill panel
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
    std::vector<Ref<GameObject>> coverFills;    // entry i: button i's coverage bar
    std::vector<Ref<GameObject>> coveredMarks;  // entry i: shown while the parts carried cover model i
    Ref<UiText> coverHint;                      // what the parts carried buy
    Ref<UiText> fillHint;                       // the fill panel's word on what is still to bring

    void OpenCarUI();
    void CloseCarUI();
    void OpenFillUI();
    void CloseFillUI();
    // enginePartAmount: parts still needed; totalEnginePartAmount: the price.
    void SetFill(int enginePartAmount, int totalEnginePartAmount);

    void Start() override;  // room for the coverage's prices and hint, made before play
    // A press on car button index: the robot starts that car, or the HUD says why it does not
    // (a car already on the turntable, no room left among the owned cars).
    bool PressCar(int index);

    void Update() override;  // which buttons can be pressed; what the parts carried cover

    // The hint for carried parts against the catalogue's prices (cheapest first or not).
    static std::string CoverHint(int carried, const std::vector<int>& prices);
    // The same hint written into out, in the room it has (no allocation once it has held one).
    static void WriteCoverHint(int carried, const std::vector<int>& prices, std::string& out);
    // The fill panel's hint for parts still needed.
    static std::string FillHint(int enginePartAmount);

private:
    void ShowCoverage();
    int shownCarried_ = -1;  // the parts the coverage was last drawn for
    std::vector<int> prices_;
    struct PopState {
        std::uint32_t chain = 0;  // the open / close chain that may still take its next step
        bool closing = false;     // on its way shut
    };
    void Open(GameObject* panel, PopState& pop);
    void Close(GameObject* panel, PopState& pop, float stepSeconds);
    PopState carPop_;
    PopState fillPop_;
};
