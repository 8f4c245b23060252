#pragma once
// CarRobot — turns engine parts into cars. The player walks in while it is idle and picks a model
// on its car panel; a clone of the model appears at the build spot with its pieces hidden, and
// every visit hands over the parts the player carries (up to what is still needed), popping in
// the pieces those parts have earned. Once the price is paid the car grows, shrinks away and
// joins the owned-car list, and the robot is idle again.
//
//   robot.SetCar(1);                // a car button: build model 1 (and take a first delivery)
//   robot.GetParts();               // a later visit
//
// Progress is saved per robot under its object's identifier: "<id>carIndex" (-1 when idle) and
// "<id>enginePartAmount" (parts still needed), read and written on every use.
//
// Relaunch:
//   - building: the car comes back with exactly the earned pieces showing, no animation, no
//     delivery; the fill panel shows the same progress.
//   - paid in full (the game closed during the completion's animation): the car is complete. It
//     is finished at once, as a completion would finish it (log line, owned list, milestone),
//     and the robot is idle. The player never pays for it twice. Its analytics event was sent
//     when the last part was paid, so it is not sent again: one "Car Built" event per car.
//   - more parts still needed than the model's price: the full price is needed (and saved).
//   - a saved index that names no model: the robot is idle, but the saved progress is left alone
//     (a later build with that model restored keeps it) until the player picks a new car, which
//     always starts at its full price.
//
// Scene data: the trigger volume on the robot's object, carSpawnPosition, the panel, the
// animator with its bool "isWorking", and the car buttons bound to SetCar(int).
#include <vector>

#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"

class Animator;
class CarData;
class CarRobotUI;

class CarRobot : public Component {
public:
    static constexpr float PiecePopSeconds = 0.25f;  // each half of a piece's pop, and the gap between pops
    static constexpr float PiecePopScale = 1.5f;
    static constexpr float GrowSeconds = 0.5f;  // the finished car grows, then shrinks as long
    static constexpr float GrowScale = 1.2f;
    static constexpr int PopCheckFrames = 5;  // frames between checks that the pops have ended
    static constexpr float DoneBuzzSeconds = 0.06f;

    Ref<CarRobotUI> ui;
    Ref<Animator> anim;
    int totalEnginePartAmount = 0;  // price of the car under construction: the fill display
    int totalPartCount = 0;         // the same price: the reveal of pieces
    Ref<CarData> car;               // the clone under construction; none when idle
    Ref<GameObject> carSpawnPosition;
    std::vector<Ref<GameObject>> carParts;  // the clone's model pieces
    bool isWorking = false;                 // a car is under construction (or completing)
    bool isDone = true;                     // no car is waiting to be completed
    SequenceHandle doneCoroutine;           // the completion, from its start until the reset

    // Saved progress (no copy in memory).
    int carIndex() const;  // -1 when idle
    void SetCarIndex(int value);
    int enginePartAmount() const;  // parts still needed, 0 when absent
    void SetEnginePartAmount(int value);

    void SetCar(int index);         // a car button
    void InitializeCar(int index);  // the relaunch: the saved car, no delivery
    // Starts (isInitial: restores) building the template _car. Nothing happens for a model that
    // is not in the catalogue, while a car is already under construction, or (a new car) while
    // the owned-car list is full.
    void SetCar(CarData* _car, bool isInitial = false);
    void SetCarParts();   // shows exactly the earned pieces, no animation
    void GetParts();      // a delivery from the player
    void Done();          // starts the completion once per car
    void ResetMachine();  // back to idle

    void Start() override;  // restores the saved progress
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Sequence DoneCoroutine();
    void ReportCarBuilt(int index, bool sendEvent);  // the log line, and the analytics event if sendEvent
    void FinishCar();                                // the end of a completion
    void SetWorkingAnimation(bool working);
    bool IsEarned(int pieceIndex, int remaining) const;
    bool PiecesSettled() const;
};
