/*
 * Checks how emote effects are pooled by type, reused, placed and hung on customers. LaunchEmotes
 * builds a scene with the manager, its templates and one customer; the tests then call the manager
 * and inspect its pools and the effects in them directly. An effect counts as free when it is
 * inactive in the hierarchy, either because it finished and disabled itself or because its parent
 * was switched off. Tests therefore control reuse by running frames or by hiding a customer.
 */
#include <string>

#include "engine/fx/Effects.h"
#include "game/shell/ParticleManager.h"
#include "tests/game/shell/ShellFixture.h"

namespace {

// The manager with one template per emote type: a one-particle burst that lives 0.5 s, then
// the effect switches itself off, as pooled effects must.
struct EmoteFixture : ShellFixture {
    // The 0.5 s particle life at 60 frames a second: 0.5 * 60 = 30.
    static constexpr int LifeFrames = 30;
    ParticleManager* manager = nullptr;
    GameObject* customer = nullptr;

    // Template k serves type k, so passing fewer than ParticleTypeCount leaves the later types
    // without one. With 3, only types 0 to 2 can play.
    void LaunchEmotes(int templates = ParticleTypeCount) {
        Launch([this, templates](Scene& s) {
            manager = &s.CreateObject("Particles").AddComponent<ParticleManager>();
            for (int k = 0; k < templates; ++k) {
                GameObject& emote = s.CreateTemplate("Emote" + std::to_string(k));
                // A position no test plays an effect at, so a clone found here must have taken it
                // from its template.
                emote.transform().SetPosition({0, -50, 0});
                ParticleEffect& fx = emote.AddComponent<ParticleEffect>();
                fx.burstCount = 1;
                fx.durationSeconds = 0.1f;
                // Both ends are equal, so the lifetime does not depend on the random seed.
                fx.lifetimeSeconds = {0.5f, 0.5f};
                fx.look = ParticleLook::Face;
                fx.faceIndex = k;
                // This is what returns a finished effect to its pool. Without it the object would
                // stay active and the next play would clone another.
                fx.stopAction = StopAction::Disable;
                manager->particlePrefabs.emplace_back(&emote);
            }
            customer = &s.CreateObject("Customer");
            customer->transform().SetPosition({4, 0, 4});
        });
        RunFrames(1);
    }
    std::size_t PoolSize(ParticleType type) { return manager->pools.at(static_cast<int>(type)).size(); }
};

}  // namespace

TEST_CASE_FIXTURE(EmoteFixture, "the pools exist from the start, one empty list per emote type") {
    LaunchEmotes();
    REQUIRE(manager->pools.size() == 7);
    for (int k = 0; k < ParticleTypeCount; ++k) CHECK(manager->pools.at(k).empty());
}

TEST_CASE_FIXTURE(EmoteFixture, "an effect is reused once it has switched itself off") {
    LaunchEmotes();
    manager->PlayParticle({1, 2, 3}, ParticleType::cool);
    RunFrames(1);
    // Only one of the first effect's 30 frames has passed, so it is still active and the pool has
    // to clone.
    manager->PlayParticle({5, 2, 3}, ParticleType::cool);  // the first still plays
    REQUIRE(PoolSize(ParticleType::cool) == 2);
    GameObject& first = *manager->pools[1][0];
    GameObject& second = *manager->pools[1][1];
    CHECK(&first != &second);
    CHECK(first.transform().position() == glm::vec3(1, 2, 3));
    CHECK(first.transform().parent() == nullptr);
    CHECK(first.GetComponent<ParticleEffect>()->isPlaying());
    CHECK(PoolSize(ParticleType::thumbsUp) == 0);

    RunFrames(LifeFrames);
    // The first effect has now had 1 + 30 = 31 frames, past its 30-frame life.
    CHECK_FALSE(first.activeSelf());
    manager->PlayParticle({0, 0, 9}, ParticleType::cool);
    CHECK(PoolSize(ParticleType::cool) == 2);
    CHECK(first.activeSelf());
    CHECK(first.transform().position() == glm::vec3(0, 0, 9));
    RunFrames(1);
    // Exactly one particle, at the new place, shows that the reused effect restarted its burst and
    // kept nothing from its earlier run.
    REQUIRE(first.GetComponent<ParticleEffect>()->particleCount() == 1);
    CHECK(first.GetComponent<ParticleEffect>()->particles()[0].position == glm::vec3(0, 0, 9));
}

TEST_CASE_FIXTURE(EmoteFixture, "an emote hung on a customer follows it and comes back when the customer leaves") {
    LaunchEmotes();
    const glm::vec3 above = customer->transform().position() + glm::vec3(0, 2, 0);
    manager->PlayParticle(above, *customer, 3, 3.0f);
    GameObject& emote = *manager->pools[3][0];
    CHECK(emote.transform().parent() == &customer->transform());
    CHECK(Near(emote.transform().position(), above));
    CHECK(Near(emote.transform().lossyScale(), glm::vec3(3)));  // three times the template's size
    CHECK(emote.activeInHierarchy());

    // Hiding the parent leaves the emote's own flag on but makes it inactive in the hierarchy. The
    // pool has to look at the latter, or this effect would never count as free.
    customer->SetActive(false);  // walks off before the emote is done
    CHECK(emote.activeSelf());
    GameObject& next = scene().CreateObject("Next customer");
    next.transform().SetPosition({-6, 0, 1});
    // With the parent at scale 2, a world scale of 3 needs a local scale of 1.5; simply setting
    // the local scale to 3 would give 6.
    next.transform().SetLocalScale(glm::vec3(2));
    manager->PlayParticle({-6, 2, 1}, next, 3, 3.0f);
    CHECK(PoolSize(ParticleType::happy) == 1);  // the same effect, moved over
    CHECK(emote.transform().parent() == &next.transform());
    CHECK(emote.activeInHierarchy());
    CHECK(Near(emote.transform().position(), {-6, 2, 1}));
    CHECK(Near(emote.transform().lossyScale(), glm::vec3(3)));

    SUBCASE("taken again from the scaled customer, its size is still its own") {
        next.SetActive(false);
        manager->PlayParticle({0, 2, 0}, *customer, 3, 3.0f);
        // The emote arrives with a local scale of 1.5 from the scaled parent. Under this unscaled
        // customer it must be set to 3 again, not kept or multiplied.
        CHECK(Near(emote.transform().lossyScale(), glm::vec3(3)));
        CHECK(emote.transform().parent() == &customer->transform());
    }
    SUBCASE("the plain form takes it off its hidden parent, so it can be seen") {
        next.SetActive(false);
        manager->PlayParticle({0, 5, 0}, ParticleType::happy);
        CHECK(emote.transform().parent() == nullptr);
        CHECK(emote.activeInHierarchy());
        CHECK(Near(emote.transform().position(), {0, 5, 0}));
    }
}

TEST_CASE_FIXTURE(EmoteFixture, "the turned form points the effect's up axis along the given direction") {
    LaunchEmotes();
    // Covers vectors that are not unit length, the effect's default up, which needs no turn, and
    // its exact opposite, where the turning axis is not unique.
    const glm::vec3 directions[] = {{1, 0, 0}, {0, 0, -3}, {0, -1, 0}, {0, 1, 0}, {1, 1, 1}};
    for (const glm::vec3 up : directions) {
        CAPTURE(ShowVec(up));
        manager->PlayParticle({0, 1, 0}, up, ParticleType::smile);
        // No frame runs inside the loop, so every earlier effect is still active, each call
        // clones, and the newest clone is last in the list.
        GameObject& effect = *manager->pools[5].back();
        CHECK(Near(effect.transform().up(), glm::normalize(up)));
        CHECK(Near(effect.transform().position(), {0, 1, 0}));
    }
    CHECK(PoolSize(ParticleType::smile) == 5);  // all still playing
}

TEST_CASE_FIXTURE(EmoteFixture, "a type with no pool or no template plays nothing") {
    LaunchEmotes(3);  // templates for thumbsUp, cool and cute only
    const std::size_t objects = scene().objectCount();
    // Valid types run from 0 to 6, so 7 and -1 are the nearest values outside the range on either
    // side.
    manager->PlayParticle({}, *customer, 7, 3.0f);
    manager->PlayParticle({}, *customer, -1, 3.0f);
    // Type 6 does have a pool, but only templates 0 to 2 exist, so this takes the missing-template
    // path and not the missing-pool one.
    manager->PlayParticle({}, ParticleType::starStruck);
    CHECK(manager->GetParticleFromPool(ParticleType::silly) == nullptr);
    CHECK(scene().objectCount() == objects);
    // Looking up 7 and -1 must not add empty pools for them.
    CHECK(manager->pools.size() == 7);
    manager->PlayParticle({}, ParticleType::cute);
    CHECK(PoolSize(ParticleType::cute) == 1);
}

TEST_CASE_FIXTURE(EmoteFixture, "a clone is placed like its template, at the root, switched on") {
    LaunchEmotes();
    // Taken from the pool without PlayParticle, so nothing has moved it and its position is still
    // the template's.
    GameObject* effect = manager->GetParticleFromPool(ParticleType::starStruck);
    REQUIRE(effect != nullptr);
    CHECK(effect->activeInHierarchy());
    CHECK(effect->transform().parent() == nullptr);
    CHECK(effect->transform().position() == glm::vec3(0, -50, 0));
    CHECK(effect->GetComponent<ParticleEffect>()->faceIndex == 6);
}
