#pragma once
// RaceTrack — the circuit: every parked car laps the circuit's path on its slot's cart, evenly
// spaced, all at one speed, its wheels steered and spun by CarMovement.
//
//   circuit.speed = 6;      // distance units per second, every cart
//   circuit.spacing = 4;    // cart i starts at spacing x i
//
// Every parking puts all carts back to their start positions. The path is expected to be
// looped so the carts lap it without end; nothing here stops them.
#include "game/tracks/TrackBase.h"

class RaceTrack : public TrackBase {
public:
    float speed = 0.0f;    // speed of every cart, distance units per second
    float spacing = 0.0f;  // distance between neighbouring carts at their start positions

    using TrackBase::SetCar;
    void SetCar(GameObject& _car) override;  // parks, attaches CarMovement, re-spaces all carts
};
