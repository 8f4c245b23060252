// The boot scene (index 0): brings up the social and analytics services, then hands over to the
// game scene at the end of its second frame.
#include "engine/core/Core.h"
#include "game/content/Scenes.h"
#include "game/shell/MainMenu.h"

void BuildBootScene(Scene& scene) { scene.CreateObject("Boot").AddComponent<MainMenu>(); }
