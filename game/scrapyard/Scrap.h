#pragma once
// Scrap — the kind of pile the scrapyard spawns (ordinary and gold piles alike).
#include "game/scrapyard/Interactable.h"

class Scrap : public Interactable {
public:
    void Interact() override;  // the base's, which does nothing
};
