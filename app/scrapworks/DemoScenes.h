#pragma once
// Stand-in scenes until the game's own content lands: a boot scene that hands over to a small
// scene showing the engine's services at work (saved launches, input, sequences, tweens, clones).
class Scene;

void BuildDemoBoot(Scene& scene);   // index 0
void BuildDemoGame(Scene& scene);   // index 1
