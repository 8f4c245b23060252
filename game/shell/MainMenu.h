#pragma once
// MainMenu — the boot scene's one component: brings up the social and analytics services, then
// replaces the boot scene with the game scene (index 1), which is never left again.
//
//   wakes            social already up: activate-app; otherwise start its initialisation
//   first frame end  analytics initialised
//   second frame end the game scene is requested (loaded at the end of that frame)
//
// The game scene never waits for the social service: its callback may arrive during or after
// the change of scene, and it holds nothing of this component, so it stays valid.
// A runtime without either service keeps the same timing.
#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"

class MainMenu : public Component {
public:
    static constexpr int GameSceneIndex = 1;

    void Awake() override;  // social: activate-app, or initialise with the shared callback
    void Start() override;  // starts the boot sequence

private:
    Sequence Boot();
};
