// Once warm, the shell allocates nothing in a frame: pooled popups, pickups and emotes are
// reused, the wallet reads and writes keys the store holds, and saved keys are built in place.
// The binary counts operator new (tests/support/AllocationCounter.h).
#include <cstdint>

#include "engine/fx/Effects.h"
#include "game/shell/CameraController.h"
#include "game/shell/Inventory.h"
#include "game/shell/ParticleManager.h"
#include "game/shell/PoolingSystem.h"
#include "tests/game/shell/HudFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

struct WarmShell : HudFixture {
    PoolingSystem* pools = nullptr;
    ParticleManager* particles = nullptr;
    CameraController* director = nullptr;
    GameObject* customer = nullptr;

    void LaunchAll() {
        LaunchHud([this](Scene& s) {
            s.CreateObject("Wallet").AddComponent<Inventory>();
            pools = &s.CreateObject("Pools").AddComponent<PoolingSystem>();
            particles = &s.CreateObject("Particles").AddComponent<ParticleManager>();
            GameObject& emote = s.CreateTemplate("Emote");
            ParticleEffect& fx = emote.AddComponent<ParticleEffect>();
            fx.burstCount = 1;
            fx.durationSeconds = 0.1f;
            fx.lifetimeSeconds = {0.2f, 0.2f};
            fx.stopAction = StopAction::Disable;
            for (int k = 0; k < ParticleTypeCount; ++k) particles->particlePrefabs.emplace_back(&emote);
            customer = &s.CreateObject("Customer");
            director = &s.CreateObject("Director").AddComponent<CameraController>();
            GameObject& shot = s.CreateObject("Cam0");
            director->cams.emplace_back(&shot.AddComponent<VirtualCamera>());
        });
        RunFrames(1);
        GameObject& gear = scene().CreateTemplate("Gear");
        gear.SetActive(false);
        pools->CreatePool(gear, "Gear", *customer);
        store().SetInt("Cam0Activated", 1);
    }

    // Everything the shell does in a busy stretch of play.
    void Play() {
        Inventory::SetEnginePartCount(Inventory::enginePartCount() + 2);
        hud->SpawnPartGained({}, 2);
        Inventory::SetGold(Inventory::gold() + 150);
        hud->SpawnMoneyGained({}, 150);
        GameObject& part = pools->GetObjectFromPool("Gear");
        part.SetActive(true);
        particles->PlayParticle({0, 2, 0}, *customer, 2, 3.0f);
        director->ActivateCam(0, 0);
        runtime.input.PressKey(Key::Space);
        RunFrames(1);
        part.SetActive(false);
        RunFrames(120);  // every popup lands, every emote ends
    }
};

}  // namespace

TEST_CASE_FIXTURE(WarmShell, "a warm shell allocates nothing while it plays") {
    LaunchAll();
    Play();  // warms the pools, the store's keys, the tweens and the text buffers
    Play();
    const std::int64_t before = AllocationsSoFar();
    Play();
    CHECK(AllocationsSoFar() - before == 0);
    CHECK(hud->partGainedPool.size() == 1);
    CHECK(hud->moneyGainedPool.size() == 1);
    CHECK(pools->GetPoolObjectCount("Gear") == 1);
    CHECK(particles->pools.at(2).size() == 1);
}
