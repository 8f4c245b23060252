/*
 * Sets up the saves and scenes for four benchmark worlds. PrepareWorld writes the late-game keys
 * into the store for every world but the fresh one, then returns the scene builder for the caller
 * to run. The stress builder starts from the ordinary game scene, clones its show tracks and
 * writes further keys for the clones through the scene's own store. So the save has to be written
 * before the builder runs, and both must use the same store.
 */
#include "bench/game/Worlds.h"

#include <vector>

#include "engine/core/Core.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/EconomyTuning.h"
#include "game/content/Scenes.h"
#include "game/content/ShowTuning.h"
#include "game/economy/MoneySpawner.h"
#include "game/shell/ParticleManager.h"
#include "game/shell/SaveKeys.h"
#include "game/tracks/TrackBase.h"

namespace {

constexpr int BestCar = show::CarCount - 1;
// Six copies of tracks with 2, 3 and 4 slots add 54 filled slots to the original 9, 63 in all.
constexpr int ExtraCopies = 6;          // of each show track in the stress world
constexpr int ShowSlots[] = {2, 3, 4};  // drag strip, donut arena, circuit

void FillTrack(KeyValueStore& store, int trackId, int slots) {
    for (int slot = 0; slot < slots; ++slot) store.SetInt(SaveKeys::ForSlot(trackId, slot), BestCar);
}

void FillStack(KeyValueStore& store, int stackId, int bills = show::StackCapacity) {
    store.SetInt(SaveKeys::ForObject(stackId, SaveKeys::MoneyCountSuffix), bills);
}

// Plays every emote type somewhere on the lot, a round every half second, as a crowd cheering
// at every track at once would.
class EffectShow final : public Component {
public:
    void Update() override {
        untilNextSeconds_ -= scene().time().deltaTime();
        // The countdown keeps running while there is no particle manager, so a round plays on the
        // first update that finds one.
        if (untilNextSeconds_ > 0.0f || ParticleManager::instance == nullptr) return;
        // Reset rather than added to, so any overshoot is dropped: with 0.2 s frames a round comes
        // every 0.6 s.
        untilNextSeconds_ = 0.5f;
        for (int type = 0; type < ParticleTypeCount; ++type) {
            const glm::vec3 at{scene().random().Range(-20.0f, 20.0f), 2.0f, scene().random().Range(-30.0f, 25.0f)};
            ParticleManager::instance->PlayParticle(at, static_cast<ParticleType>(type));
        }
    }

private:
    float untilNextSeconds_ = 0.0f;
};

// Copies of a show track beside the original (same place, same building), each with its own
// saved slots and stack.
void CopyTrack(Scene& scene, int trackId, int slots) {
    GameObject* original = nullptr;
    std::vector<TrackBase*> tracks;
    scene.FindComponents(tracks, true);
    // The list was gathered before any cloning, so copies are never visited here; if two tracks
    // shared the id, the last would be taken.
    for (TrackBase* track : tracks) {
        if (track->id() == trackId) original = &track->gameObject();
    }
    if (original == nullptr) return;
    Transform* parent = original->transform().parent();
    KeyValueStore& store = scene.store();
    for (int copy = 0; copy < ExtraCopies; ++copy) {
        GameObject& clone = scene.Clone(*original, parent != nullptr ? &parent->gameObject() : nullptr);
        clone.SetActive(true);
        // The keys use the clone's own id, not trackId, which would write to the original's slots
        // again.
        if (TrackBase* track = clone.GetComponent<TrackBase>()) FillTrack(store, track->id(), slots);
        if (MoneySpawner* stack = clone.GetComponentInChildren<MoneySpawner>(true)) FillStack(store, stack->id());
    }
}

}  // namespace

std::string_view WorldName(World world) {
    switch (world) {
        case World::Fresh: return "fresh";
        case World::Late: return "late";
        case World::Played: return "played";
        case World::Stress: return "stress";
    }
    return "?";
}

bool WorldPlayed(World world) { return world == World::Played; }

void WriteLateSave(KeyValueStore& store, int stackBills) {
    // Any negative count means full; 0 is kept and leaves the stacks empty.
    const int bills = stackBills < 0 ? show::StackCapacity : stackBills;
    store.SetInt(SaveKeys::Gold, 250000);
    store.SetInt(SaveKeys::EnginePartCount, 40);
    store.SetInt(SaveKeys::FirstCarBuilt, 1);
    store.SetInt(SaveKeys::FirstCarPlaced, 1);
    store.SetInt(SaveKeys::FirstMoneyCollected, 1);
    for (int camera = 0; camera < 6; ++camera) store.SetInt(SaveKeys::CamActivated(camera), 1);
    for (const int building : {economy::SnackBarId, economy::SouvenirsId, economy::DonutArenaId, economy::CircuitId}) {
        store.SetInt(SaveKeys::ForObject(building, SaveKeys::RemainingCostSuffix), 0);
        store.SetInt(SaveKeys::ForObject(building, SaveKeys::IsOpenedSuffix), 1);
    }
    FillTrack(store, show::DragStripId, ShowSlots[0]);
    FillTrack(store, show::DonutArenaId, ShowSlots[1]);
    FillTrack(store, show::CircuitId, ShowSlots[2]);
    for (const int stack : {show::DragStackId, show::DonutStackId, show::CircuitStackId, economy::SnackBarStackId, economy::SouvenirsStackId}) {
        FillStack(store, stack, bills);
    }
}

void BuildStressScene(Scene& scene) {
    // Must come first: CopyTrack looks for the originals in the scene and silently does nothing
    // when one is absent.
    BuildGameScene(scene);
    CopyTrack(scene, show::DragStripId, ShowSlots[0]);
    CopyTrack(scene, show::DonutArenaId, ShowSlots[1]);
    CopyTrack(scene, show::CircuitId, ShowSlots[2]);
    scene.CreateObject("Effect Show").AddComponent<EffectShow>();
}

SceneBuilder PrepareWorld(World world, KeyValueStore& store) {
    // Late and stress share the same save with full stacks; only the builder tells them apart.
    if (world != World::Fresh) WriteLateSave(store, world == World::Played ? PlayedStackBills : -1);
    return world == World::Stress ? &BuildStressScene : &BuildGameScene;
}
