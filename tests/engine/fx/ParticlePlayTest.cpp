// Playing an effect: the burst on activation, the cap, emission over cycles, stopping, and the
// effect switching its own object off when done.
#include <doctest/doctest.h>

#include "EffectFixture.h"

// The object is switched off before Begin, so loading the scene must not play the effect; the
// three idle frames prove that, and a later birth can only come from the activation.
TEST_CASE("activation plays the burst, up to the cap") {
    struct Row {
        int burstCount;
        int maxParticles;
        int expected;
    };
    // A burst above the cap is cut down to it, so 100 with room for 30 gives 30. A cap of 0 is
    // valid: the effect still reports playing, but no particle is born and the capacity is 0.
    const Row rows[] = {{10, 64, 10}, {1, 64, 1}, {0, 64, 0}, {100, 30, 30}, {5, 0, 0}};
    for (const Row& row : rows) {
        CAPTURE(row.burstCount);
        CAPTURE(row.maxParticles);
        EffectFixture f;
        f.fx.burstCount = row.burstCount;
        f.fx.maxParticles = row.maxParticles;
        f.object.SetActive(false);
        f.Begin();
        f.RunFrames(3);
        CHECK(f.fx.particleCount() == 0);
        CHECK_FALSE(f.fx.isPlaying());

        // Moved while switched off, so births at (1, 2, 3) show that the position is read when the
        // particles are born, not when the scene began.
        f.object.transform().SetPosition({1, 2, 3});
        f.object.SetActive(true);
        CHECK(f.fx.isPlaying());
        CHECK(f.fx.particleCount() == 0);  // born in its Update
        f.RunFrames(1);
        CHECK(f.fx.particleCount() == row.expected);
        CHECK(f.fx.capacity() == static_cast<std::size_t>(row.maxParticles));
        for (const Particle& p : f.fx.particles()) {
            // A newborn is not aged in the frame of its birth. The frame counts in the tests below
            // rely on this: n frames after birth the age is n / 60 s.
            CHECK(p.ageSeconds == 0.0f);
            CHECK(p.position == glm::vec3(1, 2, 3));
        }
    }
}

TEST_CASE_FIXTURE(EffectFixture, "an effect active when the scene loads plays at once") {
    fx.burstCount = 4;
    Begin();
    RunFrames(1);
    CHECK(fx.particleCount() == 4);
}

TEST_CASE_FIXTURE(EffectFixture, "emission: a burst and a rate per cycle; looping cycles for ever") {
    fx.burstCount = 3;
    fx.ratePerSecond = 30.0f;
    fx.durationSeconds = 0.5f;
    // Short lives keep the live count far below the cap of 100, so the cap never cuts the births
    // being counted.
    fx.lifetimeSeconds = {0.2f, 0.2f};
    fx.maxParticles = 100;

    SUBCASE("non-looping: one cycle, then silence") {
        Begin();
        // 30 frames of 1/60 s fill the 0.5 s cycle exactly: 3 from the burst and 30 per second *
        // 0.5 s = 15 from the rate.
        CHECK(CountBirths(30) == 3 + 15);
        CHECK_FALSE(fx.isEmitting());
        CHECK(CountBirths(600) == 0);
    }
    SUBCASE("looping keeps emitting, a burst at the start of every cycle") {
        fx.looping = true;
        Begin();
        const int births = CountBirths(600);  // 20 cycles of 30 frames
        CHECK(births == 20 * (3 + 15));
        CHECK(fx.isEmitting());
        CHECK(fx.isPlaying());
        CHECK(fx.particleCount() > 0);
    }
    SUBCASE("a long frame that crosses cycles bursts once for each") {
        fx.looping = true;
        // With no rate, every birth comes from a burst, so 12 births can only mean four cycle
        // starts.
        fx.ratePerSecond = 0.0f;
        Begin();
        frameSeconds = 1.6;  // the first cycle's burst, then those at 0.5, 1.0 and 1.5 s
        CHECK(CountBirths(1) == 4 * 3);
    }
    SUBCASE("a rate that is not a whole number per frame carries its fractions") {
        fx.looping = true;
        fx.burstCount = 0;
        fx.ratePerSecond = 25.0f;
        Begin();
        // 25 / 60 is about 0.42 births a frame, so dropping the fraction each frame would give
        // none at all. Over 2 s the sum is 50, and the tolerance allows one birth either way.
        CHECK(CountBirths(120) == doctest::Approx(50).epsilon(0.03));
    }
}

TEST_CASE_FIXTURE(EffectFixture, "maxParticles caps the live particles; births beyond it are not owed") {
    fx.looping = true;
    fx.ratePerSecond = 1200.0f;  // 20 a frame
    // Lives of 10 s outlast the test, so only the cap holds the count down: 20, 40, then 50 from
    // the third frame on.
    fx.lifetimeSeconds = {10.0f, 10.0f};
    fx.maxParticles = 50;
    Begin();
    for (int i = 0; i < 10; ++i) {
        RunFrames(1);
        CHECK(fx.particleCount() <= 50);
    }
    CHECK(fx.particleCount() == 50);
    fx.Clear();
    CHECK(fx.particleCount() == 0);
    RunFrames(1);
    // Ten frames asked for 200 births and 150 found no room. If those were carried over, this
    // frame would fill up to 50 again instead of adding its own 20.
    CHECK(fx.particleCount() == 20);
}

TEST_CASE_FIXTURE(EffectFixture, "particles age and die at the end of their lives") {
    fx.burstCount = 20;
    fx.lifetimeSeconds = {0.25f, 0.5f};
    fx.maxParticles = 20;
    Begin();
    RunFrames(1);
    REQUIRE(fx.particleCount() == 20);
    float longest = 0.0f;
    for (const Particle& p : fx.particles()) {
        CHECK(p.lifetimeSeconds >= 0.25f);
        CHECK(p.lifetimeSeconds <= 0.5f);
        longest = std::max(longest, p.lifetimeSeconds);
    }
    std::size_t last = fx.particleCount();
    // 40 frames are 0.67 s, past the longest possible life of 0.5 s, so the loop also covers the
    // frames in which the last particles die.
    for (int frame = 1; frame <= 40; ++frame) {
        RunFrames(1);
        CHECK(fx.particleCount() <= last);  // nothing new after the burst
        last = fx.particleCount();
        for (const Particle& p : fx.particles()) {
            CHECK(p.ageSeconds == doctest::Approx(frame / 60.0));
            // Strictly less: a particle is removed in the frame its age reaches its lifetime, so
            // none is seen at or past its end.
            CHECK(p.ageSeconds < p.lifetimeSeconds);
        }
    }
    CHECK(fx.particleCount() == 0);
    CHECK(longest > 0.3f);  // the lifetimes really differ
}

TEST_CASE_FIXTURE(EffectFixture, "StopAction::Disable switches the object off once done; activation plays again") {
    fx.burstCount = 6;
    fx.durationSeconds = 0.25f;
    fx.lifetimeSeconds = {0.5f, 0.5f};
    fx.stopAction = StopAction::Disable;
    Begin();
    RunFrames(1);
    CHECK(fx.particleCount() == 6);
    // The age is now 20 frames: past the 15 frames of the 0.25 s cycle, short of the 30 frames of
    // the 0.5 s life. Emitting and playing therefore differ here.
    RunFrames(20);
    CHECK_FALSE(fx.isEmitting());  // the cycle is over, the particles live on
    CHECK(fx.isPlaying());
    CHECK(object.activeSelf());
    RunFrames(9);  // 30 frames after their birth they die, and it is done
    CHECK(object.activeSelf());
    // The 30th frame after birth brings the age to 0.5 s. The last deaths and the switching off
    // fall in this same frame.
    RunFrames(1);
    CHECK(fx.particleCount() == 0);
    CHECK_FALSE(object.activeSelf());
    CHECK_FALSE(fx.isPlaying());
    RunFrames(10);

    object.SetActive(true);
    CHECK(fx.isPlaying());
    RunFrames(1);
    CHECK(fx.particleCount() == 6);
    RunFrames(31);
    CHECK_FALSE(object.activeSelf());

    SUBCASE("a looping one goes once stopped and drained") {
        fx.looping = true;
        fx.ratePerSecond = 60.0f;  // one born every frame up to the Stop
        object.SetActive(true);
        RunFrames(120);
        CHECK(object.activeSelf());
        fx.Stop();
        // The newest particle was born in the last frame before Stop, so after 29 frames it is
        // still alive and keeps the object on. The two frames that follow cover its death at the
        // 30th.
        RunFrames(29);
        CHECK(object.activeSelf());
        RunFrames(2);
        CHECK_FALSE(object.activeSelf());
    }
}

TEST_CASE_FIXTURE(EffectFixture, "StopAction::None: done, silent, and still active") {
    fx.burstCount = 2;
    fx.durationSeconds = 0.1f;
    fx.lifetimeSeconds = {0.1f, 0.1f};
    Begin();
    RunFrames(30);
    CHECK(object.activeSelf());
    CHECK_FALSE(fx.isPlaying());
    CHECK(fx.particleCount() == 0);
    fx.Play();  // by hand, any time
    RunFrames(1);
    CHECK(fx.particleCount() == 2);
}

TEST_CASE_FIXTURE(EffectFixture, "Stop, Clear, Play, and switching off") {
    fx.looping = true;
    fx.burstCount = 5;
    fx.ratePerSecond = 60.0f;
    fx.lifetimeSeconds = {1.0f, 1.0f};
    Begin();
    RunFrames(10);
    // One burst of 5 and one birth in each of the 10 frames; with lives of 60 frames none has died
    // yet.
    const std::size_t live = fx.particleCount();
    REQUIRE(live > 5);

    SUBCASE("Stop ends births; the live ones live on") {
        fx.Stop();
        CHECK_FALSE(fx.isEmitting());
        CHECK(fx.isPlaying());
        CHECK(CountBirths(30) == 0);
        CHECK(fx.particleCount() == live);
        // 60 frames after Stop even the newest particle, of age 0 at the Stop, has reached its 1
        // s.
        RunFrames(30);
        CHECK(fx.particleCount() == 0);
        CHECK_FALSE(fx.isPlaying());
    }
    SUBCASE("Clear removes the live ones and emission goes on") {
        fx.Clear();
        CHECK(fx.particleCount() == 0);
        // One birth from the rate and no burst: Clear leaves the running cycle where it was.
        CHECK(CountBirths(1) == 1);
    }
    SUBCASE("Play starts a cycle with its burst and keeps the live ones") {
        fx.Play();
        RunFrames(1);
        CHECK(fx.particleCount() == live + 5 + 1);
    }
    SUBCASE("switching off clears; switching on starts afresh") {
        object.SetActive(false);
        CHECK(fx.particleCount() == 0);
        CHECK_FALSE(fx.isPlaying());
        // With the component disabled, activating the object must not play. Enabling it on an
        // active object then does, and the count of 6 shows that nothing is left from before.
        fx.SetEnabled(false);
        object.SetActive(true);
        CHECK_FALSE(fx.isPlaying());
        fx.SetEnabled(true);
        RunFrames(1);
        CHECK(fx.particleCount() == 5 + 1);
    }
}

TEST_CASE_FIXTURE(EffectFixture, "a clone of a template plays on its own, with its own storage") {
    GameObject& puffTemplate = scene.CreateTemplate("PuffTemplate");
    ParticleEffect& puff = puffTemplate.AddComponent<ParticleEffect>();
    puff.burstCount = 7;
    puff.maxParticles = 10;
    puff.stopAction = StopAction::Disable;
    puff.durationSeconds = 0.1f;
    puff.lifetimeSeconds = {0.2f, 0.2f};
    Begin();
    GameObject& first = scene.Clone(puffTemplate, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    RunFrames(1);
    // The source already holds 7 live particles. The clone must take its settings but not its
    // particles, or it would show 14, or some born at x = 5.
    GameObject& second = scene.Clone(first, {-5, 0, 0}, glm::quat(1, 0, 0, 0));  // a live one
    RunFrames(1);
    const ParticleEffect& a = *first.GetComponent<ParticleEffect>();
    const ParticleEffect& b = *second.GetComponent<ParticleEffect>();
    CHECK(puff.particleCount() == 0);
    CHECK(a.particleCount() == 7);
    CHECK(b.particleCount() == 7);
    CHECK(b.capacity() == 10);
    CHECK(b.particles()[0].position == glm::vec3(-5, 0, 0));
    RunFrames(30);
    CHECK_FALSE(first.activeSelf());
    CHECK_FALSE(second.activeSelf());
    // Disable acts on the clone's own object; the template never played, so it stays as it was.
    CHECK(puffTemplate.activeSelf());
}
