#pragma once
// The worlds the game is measured in (bench/game) and guarded in (the steady-frame test):
//
//   fresh   a new save: the drag strip, the yard, the first customers
//   late    every building open, every slot filled with the best car, every stack full, the
//           carried column full — written straight into the save (WriteLateSave)
//   played  the late save with every stack part-full (PlayedStackBills), played by the scripted
//           player: customers pay, bills land on the stacks and the player collects them, so
//           the save changes and commits as in a real late game
//   stress  the late world ten times as busy (BuildStressScene): six more copies of each show
//           track, so about 60 cars drive and about 20 full stacks stand, the crowd that their
//           viewing points draw (some 200 customers), and every emote effect playing
//
//   runtime.UseMemorySave();
//   WriteLateSave(*runtime.store);
//   runtime.scenes.Add(BuildBootScene);
//   runtime.scenes.Add(BuildStressScene);   // or BuildGameScene
#include <string_view>

class KeyValueStore;
class Scene;

enum class World {
    Fresh,
    Late,
    Played,
    Stress
};

// Bills on each stack of the played world's save: the stacks fill as customers pay, and the
// scripted player fetches one when it is nearly full.
inline constexpr int PlayedStackBills = 30;

// Whether a world is meant to be played by the scripted player (app/scrapworks/Bot.h).
bool WorldPlayed(World world);

std::string_view WorldName(World world);  // "fresh", "late", "played", "stress"

// The keys of a late game, written into store (its other keys are left alone); each money stack
// holds stackBills (full by default).
void WriteLateSave(KeyValueStore& store, int stackBills = -1);

// The game scene with six more copies of each show track (opened, filled and stacked like the
// late save says of the originals) and a component that plays every emote effect round the lot.
// The store must hold the late save.
void BuildStressScene(Scene& scene);

// Everything a world needs on a fresh runtime's store before its scenes are added, and the
// builder of its game scene.
using SceneBuilder = void (*)(Scene&);
SceneBuilder PrepareWorld(World world, KeyValueStore& store);
