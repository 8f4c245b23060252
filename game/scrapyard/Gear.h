#pragma once
// Gear — an engine part object: a pickup on the ground, and an item of the carried stack.
//
// Walking the worker over a pickup hands it to the stack (Stack::AddItem: +2 engine parts, and
// the part flies onto the column); isPickedUp keeps it from being collected twice. A part
// object switched off goes back to the pool and is collectable again when it is next used.
//
// Scene data: a trigger collider on the part object.
#include "engine/core/Core.h"

class Gear : public Component {
public:
    bool isPickedUp = false;  // on the column or on its way there (or to the robot)

    void OnTriggerEnter(Collider& other) override;
    void OnDisable() override;
};
