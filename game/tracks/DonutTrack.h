#pragma once
// DonutTrack — the donut arena: parked cars slide sideways round a closed path, rear tyres
// smoking, exhausts running, front wheels steered 30 degrees and all wheels spinning for ever.
//
//   arena.tyreSmokeParticlePrefab = tyreSmoke;   // both loop while they exist
//   arena.exhaustParticlesPrefab = exhaust;
//
// Every parking re-spaces all carts (cart i at 5 x i, speed 8). Each car faces the cart's
// forward - 2 x right (63.43 degrees to the cart's left), so it drifts as the cart drives.
// Its smoke and exhaust clones are its children and go with it.
//
// ResetMachine empties the selected slot the way the player would want it emptied: the car
// goes back to the owned-car list (when it names a model), its clone is removed, its entry in
// cars and carIndexes is cleared and the slots are saved, so memory and save agree and no car is
// lost; the slot's card on the panel shows it empty. Other slots are left alone. While the
// owned-car list is full the car stays parked.
#include "game/tracks/TrackBase.h"

class DonutTrack : public TrackBase {
public:
    static constexpr float DollySpacing = 5.0f;
    static constexpr float DollySpeed = 8.0f;
    static constexpr float FrontWheelSteerDegrees = 30.0f;
    static constexpr float WheelTurnSeconds = 0.5f;  // one whole turn

    Ref<GameObject> frontLeftWheel;  // wheels of the car parked last
    Ref<GameObject> frontRightWheel;
    Ref<GameObject> rearLeftWheel;
    Ref<GameObject> rearRightWheel;
    Ref<GameObject> tyreSmokeParticlePrefab;
    Ref<GameObject> exhaustParticlesPrefab;

    void SetCar(int index) override;
    void SetCar(GameObject& _car) override;  // parks, then dresses the car for the show
    using TrackBase::SetCar;
    void SetupCar(CarData& _car, Ref<GameObject> _frontLeftWheel, Ref<GameObject> _frontRightWheel,
                  Ref<GameObject> _rearRightWheel, Ref<GameObject> _rearLeftWheel);
    void SetDollies();    // logs "Dolly"; every cart back to its spaced start at speed 8
    void ResetMachine();  // empties selectedSlot, the car back to the owned-car list

    void Update() override;  // the track's update, and the tyres' squeal while cars drift
    void OnDisable() override;

private:
    VoiceHandle tyreVoice_;
};
