// The game scene (index 1): the whole game, loaded once and never left. Every component wakes
// before any starts, so the builders below may hand references to each other in any order.
#include "engine/core/Core.h"
#include "game/content/GameSceneParts.h"
#include "game/content/Scenes.h"
#include "game/content/Tuning.h"
#include "game/player/InputManager.h"
#include "game/shell/Inventory.h"
#include "game/shell/PoolingSystem.h"

namespace {

void BuildSystems(Scene& scene) {
    GameObject& systems = scene.CreateObject("Game Systems");
    systems.AddComponent<PoolingSystem>();
    systems.AddComponent<Inventory>();
    InputManager& input = systems.AddComponent<InputManager>();
    input.controlMode = InputManager::ControlMode::Drag;
    input.xSensivity = tuning::XSensitivity;
    input.ySensivity = tuning::YSensitivity;
}

}  // namespace

void BuildGameScene(Scene& scene) {
    const ContentKit kit = MakeKit();
    BuildSystems(scene);
    BuildWorld(scene, kit);
    GameObject& enginePart = BuildEnginePartTemplate(scene, kit);
    const WorkerObjects worker = BuildWorker(scene, kit, enginePart);
    BuildScrapyard(scene, kit);
    BuildCameras(scene, *worker.worker);
    BuildHud(scene);
    BuildEmotes(scene);
    BuildGarage(scene, kit);
    const TrackObjects tracks = BuildTracks(scene, kit);
    BuildEconomy(scene, kit, tracks);
    BuildHints(scene, kit, *worker.worker);
}
