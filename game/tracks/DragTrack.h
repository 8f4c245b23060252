#pragma once
// DragTrack — the drag strip: two lanes (slots 0 and 1), each a cart on a straight path, racing
// side by side for ever: red, yellow and green start lamps, a launch with tyre smoke, a run to
// the finish mark (the path's second waypoint), braking, a pause, the next race.
//
//   strip.slotCount = 2;
//   strip.dollies = {lane0Cart, lane1Cart};
//   strip.red = redLamp; strip.yellow = yellowLamp; strip.green = greenLamp;  // shared materials
//   strip.carLaunchSmokePrefab = smoke;   // plays when switched on, ends by itself
//
// One race, from its start: 4 s to red, 1 s to yellow, 1 s to green and the launch, the first
// finish check 2 s later, then a check every few frames until every parked car has passed the
// mark; once both carts stand still, 2 s, lamps out, the next race. A lit lamp stays lit until
// the lamps go out together. Every parking on the strip starts a fresh race.
//
// Braking: 2.25 s from the check that sees the car past the mark, shortened when the rest of the
// lane is too short for it (a fast car that passed the mark long before the first check), so
// every car stops on its lane's run-off instead of dead at its end.
//
// Launch smokes: four objects made at the first parking, two per lane (2L at the car's rear-left
// smoke anchor, 2L+1 at its rear-right one), hung under the anchors and moved onto each new car
// of the lane; a lane's two are switched on at each launch of its car (an empty lane's stay
// off) and never off here.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sequence/Sequence.h"
#include "game/tracks/TrackBase.h"

class Material;

class DragTrack : public TrackBase {
public:
    static constexpr int LaneCount = 2;
    static constexpr int SmokeCount = 4;                   // two per lane
    static constexpr float TopAccelerationFigure = 11.5f;  // figure of a car that launches at once
    static constexpr float BrakeSeconds = 2.25f;           // from the mark to a stop, given the room

    std::vector<bool> isFinished;                  // per lane: passed the mark in this race
    Ref<GameObject> carLaunchSmokePrefab;          // one launch smoke
    std::vector<Ref<GameObject>> carLaunchSmokes;  // the four smokes, two per lane
    std::shared_ptr<Material> red;                 // start lamp materials, lit by "_EMISSION"
    std::shared_ptr<Material> yellow;
    std::shared_ptr<Material> green;

    using TrackBase::SetCar;
    void SetCar(GameObject& _car) override;  // parks, then dresses the car and restarts the race
    // Stages two templates on the lanes for a show, touching no saved or owned car; see the .cpp.
    void SetCars(GameObject& car1, GameObject& car2);
    Sequence Race();  // the endless race sequence

    // Seconds to top speed for an acceleration figure (never below zero).
    static float AccelerationSeconds(float acceleration);
    // Seconds of a brake from speed (m/s) to a stop within roomMetres under the default ease:
    // BrakeSeconds, or less when that would run too far.
    static float BrakeSecondsWithin(float speed, float roomMetres);

protected:
    void BeforeCarRemoved(int slot, CarData& car) override;  // the lane's smokes leave the car

private:
    void MakeSmokes();
    void PlaceSmokes(int lane, CarData& car);
    void AttachMovement(CarData& car, int lane);
    void StartRace();
    bool Launch(int lane);      // false when the lane has no car (or no cart) to launch
    void PuffSmokes(int lane);  // the lane's two smokes play
    bool CheckFinish();
    bool LanesMoving() const;
    void SetLamps(bool lit);

    std::uint32_t launchSerial_[LaneCount] = {};  // per lane: the launch whose speed tween may still drive
};
