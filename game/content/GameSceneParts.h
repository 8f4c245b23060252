#pragma once
// The builders the game scene is made from, one file each (GameScene.cpp runs them in order).
#include "game/content/Models.h"

class GameObject;
class Scene;
class Stack;

// WorldContent.cpp: light and sky, the asphalt lot, the yard's dirt, fence and dressing.
void BuildWorld(Scene& scene, const ContentKit& kit);
// SceneryContent.cpp: the country round the lot, out to the hills (BuildWorld calls it).
void BuildScenery(Scene& scene, const ContentKit& kit);

// ScrapyardContent.cpp: the engine-part template (pool members and pickups are its clones)...
GameObject& BuildEnginePartTemplate(Scene& scene, const ContentKit& kit);
// ...and the yard: the spawner, its 8 spots and the three pile templates.
void BuildScrapyard(Scene& scene, const ContentKit& kit);

// WorkerContent.cpp: the worker with its body, animation, reach, pack and carried column.
struct WorkerObjects {
    GameObject* worker = nullptr;
    Stack* stack = nullptr;
};
WorkerObjects BuildWorker(Scene& scene, const ContentKit& kit, GameObject& enginePartTemplate);

// CameraContent.cpp: the main camera, the follow camera and the six event cameras.
void BuildCameras(Scene& scene, GameObject& worker);

// HudContent.cpp: the overlay's counters and the gain popup templates.
void BuildHud(Scene& scene);

// EffectsContent.cpp: the seven emote templates and their manager.
void BuildEmotes(Scene& scene);

// GarageContent.cpp: the car catalogue (five models), the car robot with its build spot, pad,
// car panel and fill panel, and the owned-car inventory panel.
void BuildGarage(Scene& scene, const ContentKit& kit);

// TrackContent.cpp: the shared bill pool, the three show tracks (drag strip, donut arena,
// circuit) with their slots, panels, money stacks and viewing points.
struct TrackObjects {
    GameObject* dragStrip = nullptr;
    GameObject* donutArena = nullptr;
    GameObject* circuit = nullptr;
};
TrackObjects BuildTracks(Scene& scene, const ContentKit& kit);

// EconomyContent.cpp: the gate, the customers and their manager, the shops, the unlockable
// buildings (the donut arena and the circuit open behind two of them) and the guidance arrow.
void BuildEconomy(Scene& scene, const ContentKit& kit, const TrackObjects& tracks);

// HintsContent.cpp: the trail to the guidance arrow's target, and the cues that show what has
// become possible (a building to buy, a lane to fill, a full money stack, a car to park).
void BuildHints(Scene& scene, const ContentKit& kit, GameObject& worker);
