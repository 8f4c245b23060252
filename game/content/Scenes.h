#pragma once
// The game's two scenes, registered in this order by the app:
//
//   runtime.scenes.Add(BuildBootScene);   // 0: brings up the outside services, then hands over
//   runtime.scenes.Add(BuildGameScene);   // 1: the whole game, loaded once and never left
class Scene;

void BuildBootScene(Scene& scene);
void BuildGameScene(Scene& scene);
