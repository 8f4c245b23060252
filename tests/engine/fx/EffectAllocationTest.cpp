// A steady frame allocates nothing: emitting, ageing, dying, finishing, switching the object off
// and playing again. The binary counts
// operator new (tests/support/AllocationCounter.h).
#include <cstdint>

#include <doctest/doctest.h>

#include "EffectFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Switches the pooled puffs back on once they have switched themselves off, as a pool would.
struct Reviver : Component {
    std::vector<GameObject*>* pool = nullptr;
    int revived = 0;
    void Update() override {
        for (GameObject* puff : *pool) {
            if (!puff->activeSelf()) {
                puff->SetActive(true);
                ++revived;
            }
        }
    }
};

}  // namespace

TEST_CASE_FIXTURE(EffectFixture, "effects allocate nothing in a steady frame") {
    fx.looping = true;
    fx.burstCount = 20;
    fx.ratePerSecond = 90.0f;
    fx.maxParticles = 120;
    fx.lifetimeSeconds = {0.2f, 0.9f};
    fx.shape = {EmitShape::Kind::Sphere, 0.4f, 0.0f};
    fx.gravity = {0, -9.81f, 0};
    fx.worldSpace = false;

    GameObject& puffTemplate = scene.CreateTemplate("PuffTemplate");
    ParticleEffect& puff = puffTemplate.AddComponent<ParticleEffect>();
    puff.burstCount = 12;
    puff.durationSeconds = 0.3f;
    puff.lifetimeSeconds = {0.1f, 0.5f};
    puff.shape = {EmitShape::Kind::Cone, 0.1f, 30.0f};
    puff.stopAction = StopAction::Disable;
    std::vector<GameObject*> pool;
    Begin();
    for (int i = 0; i < 20; ++i) pool.push_back(&scene.Clone(puffTemplate));
    Reviver& reviver = scene.CreateObject("Pool").AddComponent<Reviver>();
    reviver.pool = &pool;
    RunFrames(120);

    const std::int64_t before = AllocationsSoFar();
    RunFrames(600);
    CHECK(AllocationsSoFar() - before == 0);
    CHECK(reviver.revived > 20);
    CHECK(fx.particleCount() > 0);
}
