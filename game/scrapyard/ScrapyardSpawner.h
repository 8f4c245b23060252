#pragma once
// ScrapyardSpawner — keeps up to scrapCount scrap piles standing on the yard's spawn positions.
//
//   GameObject* pile = ScrapyardSpawner::instance->GetRandomScrap();   // the guidance arrow
//
// Every 5 s (the first pass at start) it tops the yard up: one SpawnScrap attempt per missing
// pile. An attempt draws up to five random positions and takes the first free one (no pile, or
// its pile destroyed; a broken pile still holds its place until it is gone); five occupied
// draws end the attempt with nothing. New piles pop up from scale 0 to 1 in 0.25 s. Templates
// 0 and 1 are the ordinary kinds, taken with equal chance; template 2, the gold pile, comes on
// the 20th attempt of a run and then every 11 to 20 attempts (spawnCount climbs from -10 .. -1
// to goldScrapSpawnCount; failed attempts count too).
//
// Scene data: spawnPositions, the three templates (each carrying an Interactable), scrapCount.
#include <vector>

#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"
#include "game/shell/SingleInstance.h"

class ScrapyardSpawner : public Component {
public:
    static constexpr float PassSeconds = 5.0f;  // between two top-ups
    static constexpr float PopSeconds = 0.25f;  // a new pile growing from nothing
    static constexpr int DrawsPerAttempt = 5;

    static inline SingleInstance<ScrapyardSpawner> instance;

    std::vector<Ref<GameObject>> spawnPositions;  // a pile takes the position and rotation
    std::vector<Ref<GameObject>> scraps;          // entry i: the pile on spawn position i, or none
    std::vector<Ref<GameObject>> scrapPrefabs;    // 0, 1: ordinary kinds; 2: the gold pile
    int scrapCount = 5;                           // piles the yard keeps standing
private:
    int spawnCount = -10;  // counts attempts towards the next gold pile
public:
    int goldScrapSpawnCount = 10;  // spawnCount at which the gold pile comes

    // Entries of scraps holding a pile that still exists (broken ones until destroyed).
    int GetSpawnedScrapCount() const;
    void SpawnScrap();           // one attempt
    void SpawnScrap(int count);  // count attempts
    // A standing, unbroken pile, searched from a random entry onwards (wrapping round); nullptr
    // when there is none. Valid for the current call only.
    GameObject* GetRandomScrap();

    void Awake() override;  // registers the instance
    void Start() override;  // one empty entry per spawn position, then the endless passes

private:
    Sequence SpawnRoutine();
    bool IsFree(int index) const;
    GameObject* ChooseTemplate();
};
