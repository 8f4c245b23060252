#include "game/scrapyard/ScrapyardSpawner.h"

#include "engine/tween/Tween.h"
#include "game/scrapyard/Interactable.h"

namespace {

// A destroyed object counts as none, from the Destroy call on.
GameObject* Existing(const Ref<GameObject>& ref) {
    GameObject* object = ref.Get();
    return object != nullptr && !object->isDestroyed() ? object : nullptr;
}

}  // namespace

void ScrapyardSpawner::Awake() { instance = this; }

void ScrapyardSpawner::Start() {
    // NOTE: entry i must belong to spawn position i; whatever the scene left in the list would
    // shift every pile off its place, so the list is made anew.
    scraps.assign(spawnPositions.size(), Ref<GameObject>());
    scene().sequences().Start(*this, SpawnRoutine());
}

Sequence ScrapyardSpawner::SpawnRoutine() {
    for (;;) {
        const int standing = GetSpawnedScrapCount();
        if (standing < scrapCount) SpawnScrap(scrapCount - standing);
        co_await wait::seconds(PassSeconds);
    }
}

int ScrapyardSpawner::GetSpawnedScrapCount() const {
    int count = 0;
    for (const Ref<GameObject>& pile : scraps) count += Existing(pile) != nullptr ? 1 : 0;
    return count;
}

void ScrapyardSpawner::SpawnScrap(int count) {
    for (int i = 0; i < count; ++i) SpawnScrap();
}

bool ScrapyardSpawner::IsFree(int index) const {
    // A spawn position that is gone cannot hold a pile: it counts as taken.
    if (Existing(spawnPositions[static_cast<std::size_t>(index)]) == nullptr) return false;
    return static_cast<std::size_t>(index) >= scraps.size() || Existing(scraps[static_cast<std::size_t>(index)]) == nullptr;
}

GameObject* ScrapyardSpawner::ChooseTemplate() {
    const int templates = static_cast<int>(scrapPrefabs.size());
    int choice = 0;
    if (spawnCount < goldScrapSpawnCount) {
        choice = scene().random().Range(0, 2);
    } else {
        choice = 2;
        spawnCount = scene().random().Range(-10, 0);
    }
    // NOTE: the scene must give three templates; with fewer, the turn falls back to one that is
    // there instead of reading past the list.
    if (choice >= templates) choice = templates - 1;
    return choice >= 0 ? Existing(scrapPrefabs[static_cast<std::size_t>(choice)]) : nullptr;
}

void ScrapyardSpawner::SpawnScrap() {
    ++spawnCount;
    const int positions = static_cast<int>(spawnPositions.size());
    if (positions == 0) return;

    int index = -1;
    for (int draw = 0; draw < DrawsPerAttempt; ++draw) {
        const int candidate = scene().random().Range(0, positions);
        if (IsFree(candidate)) {
            index = candidate;
            break;
        }
    }
    if (index < 0) return;

    GameObject* prefab = ChooseTemplate();
    if (prefab == nullptr) return;
    if (scraps.size() < spawnPositions.size()) scraps.resize(spawnPositions.size());

    const Transform& spot = spawnPositions[static_cast<std::size_t>(index)]->transform();
    GameObject& pile = scene().Clone(*prefab, spot.position(), spot.rotation());
    scraps[static_cast<std::size_t>(index)] = &pile;
    pile.transform().SetLocalScale(glm::vec3(0.0f));
    scene().tweens().Scale(pile, 1.0f, PopSeconds);
}

GameObject* ScrapyardSpawner::GetRandomScrap() {
    const int entries = static_cast<int>(scraps.size());
    if (entries == 0) return nullptr;
    const int start = scene().random().Range(0, static_cast<int>(spawnPositions.size()));
    for (int i = 0; i < entries; ++i) {
        GameObject* pile = Existing(scraps[static_cast<std::size_t>((start + i) % entries)]);
        if (pile == nullptr) continue;
        const Interactable* interactable = pile->GetComponent<Interactable>();
        if (interactable != nullptr && !interactable->isDead) return pile;
    }
    return nullptr;
}
