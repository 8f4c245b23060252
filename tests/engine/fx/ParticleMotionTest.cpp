// Where particles are born, how they move, how they look over their lives, which space they
// live in, and that the same seed gives the same particles.
#include <vector>

#include <doctest/doctest.h>

#include "EffectFixture.h"

namespace {

// Runs an effect for a set number of frames and checks its particles against values worked out by
// hand. The tests fill in the effect's settings, call Begin, then RunFrames, and read the
// particles; settings come first because the storage is made at Begin. One frame is enough to see
// a burst at age 0, and later frames show motion, fading and the choice of space. Ranges with
// equal ends take the randomness out where an exact value is expected.
float AngleDegrees(glm::vec3 a, glm::vec3 b) {
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

}  // namespace

TEST_CASE_FIXTURE(EffectFixture, "particles fly at their start speed, fall with gravity, and fade and shrink") {
    fx.burstCount = 10;
    fx.maxParticles = 10;
    fx.lifetimeSeconds = {1.0f, 1.0f};
    fx.startSpeed = {2.0f, 3.0f};
    fx.startSize = {0.5f, 0.5f};
    fx.endSizeFactor = 0.0f;
    fx.startColor = {1, 1, 1, 1};
    fx.endColor = {1, 0, 0, 0};
    fx.gravity = {0, -10, 0};
    object.transform().SetPosition({0, 5, 0});
    Begin();
    RunFrames(1);
    REQUIRE(fx.particleCount() == 10);
    // A copy, because the frames below go on changing the effect's own particles.
    const std::vector<Particle> born(fx.particles().begin(), fx.particles().end());
    for (const Particle& p : born) {
        CHECK(glm::length(p.velocity) >= 2.0f - 1e-4f);
        CHECK(glm::length(p.velocity) <= 3.0f + 1e-4f);
        CHECK(p.size == 0.5f);
        CHECK(p.color == glm::vec4(1, 1, 1, 1));
    }
    // 30 frames of 1/60 s are half of the one-second life: gravity adds -10 * 0.5 = -5 to the
    // velocity, size falls from 0.5 to 0.25, and green and alpha reach 0.5.
    RunFrames(30);
    for (std::size_t i = 0; i < born.size(); ++i) {
        const Particle& p = fx.particles()[i];  // oldest first: the same order
        CHECK(Near(p.velocity, born[i].velocity + glm::vec3(0, -5, 0), 1e-3f));
        // Stepped velocity first, then position: half a second covers the start velocity's
        // way plus the fall, a touch more than the exact parabola.
        const glm::vec3 drift = born[i].velocity * 0.5f + glm::vec3(0, -10, 0) * (0.5f * 0.5f * 31.0f / 60.0f);
        // The fall adds up 1 + 2 + ... + 30 = 465 steps of 10 / 3600, about 1.292, where the exact
        // parabola gives 1.25.
        CHECK(Near(p.position, born[i].position + drift, 1e-3f));
        CHECK(p.size == doctest::Approx(0.25f));
        CHECK(p.color.r == doctest::Approx(1.0f));
        CHECK(p.color.g == doctest::Approx(0.5f));
        CHECK(p.color.a == doctest::Approx(0.5f));
    }
}

TEST_CASE_FIXTURE(EffectFixture, "shapes: point, sphere and cone, turned with the object") {
    fx.burstCount = 200;
    fx.maxParticles = 200;
    fx.startSpeed = {1.0f, 1.0f};
    object.transform().SetPosition({1, 2, 3});
    object.transform().SetEulerAngles({0, 0, 90});  // up now points along -x

    SUBCASE("a point sends them every way from the object's position") {
        Begin();
        RunFrames(1);
        glm::vec3 sum(0.0f);
        for (const Particle& p : fx.particles()) {
            CHECK(p.position == glm::vec3(1, 2, 3));
            CHECK(glm::length(p.velocity) == doctest::Approx(1.0f));
            sum += p.velocity;
        }
        // Evenly spread directions nearly cancel: the mean of 200 unit vectors is typically about
        // 0.07 long, while a one-sided spread would go past 0.2.
        CHECK(glm::length(sum / 200.0f) < 0.2f);
    }
    SUBCASE("a sphere: inside the radius, flying outwards") {
        fx.shape = {EmitShape::Kind::Sphere, 0.5f, 0.0f};
        Begin();
        RunFrames(1);
        for (const Particle& p : fx.particles()) {
            const glm::vec3 offset = p.position - glm::vec3(1, 2, 3);
            CHECK(glm::length(offset) <= 0.5f + 1e-4f);
            // Close to the centre the offset is too small to give a reliable direction, and a zero
            // offset would give NaN.
            if (glm::length(offset) > 1e-3f) CHECK(AngleDegrees(offset, p.velocity) < 0.1f);
        }
    }
    SUBCASE("a cone: on the disc across the object's up, within the angle of it") {
        fx.shape = {EmitShape::Kind::Cone, 0.3f, 20.0f};
        Begin();
        RunFrames(1);
        const glm::vec3 up = object.transform().up();
        // The checks below measure against this axis, so a wrong one ends the test here.
        REQUIRE(Near(up, {-1, 0, 0}));
        float widest = 0.0f;
        for (const Particle& p : fx.particles()) {
            const glm::vec3 offset = p.position - glm::vec3(1, 2, 3);
            CHECK(glm::length(offset) <= 0.3f + 1e-4f);
            CHECK(std::abs(glm::dot(offset, up)) < 1e-4f);
            const float angle = AngleDegrees(p.velocity, up);
            CHECK(angle <= 20.0f + 0.01f);
            widest = std::max(widest, angle);
        }
        // Without a lower bound, a cone that sent its particles straight along the axis would pass
        // too.
        CHECK(widest > 15.0f);
    }
}

TEST_CASE_FIXTURE(EffectFixture, "world space particles stay behind; local ones move with the object") {
    fx.burstCount = 3;
    // With no start speed, gravity and the object's own movement are the only things that can
    // shift a particle. The five-second life outlasts the 61 frames run.
    fx.startSpeed = {0.0f, 0.0f};
    fx.gravity = {0, -1, 0};
    fx.lifetimeSeconds = {5.0f, 5.0f};
    object.transform().SetPosition({2, 0, 0});

    SUBCASE("world space") {
        Begin();
        RunFrames(1);
        object.transform().SetPosition({10, 0, 0});
        object.transform().SetEulerAngles({0, 90, 0});
        RunFrames(60);
        CHECK(fx.particleToWorldMatrix() == glm::mat4(1.0f));
        for (const Particle& p : fx.particles()) {
            CHECK(p.position.x == doctest::Approx(2.0f));
            // 60 frames at gravity 1 give a fall of 1830 / 3600, about 0.51.
            CHECK(p.position.y < -0.4f);
        }
    }
    SUBCASE("the object's space; gravity still points down the world") {
        fx.worldSpace = false;
        Begin();
        RunFrames(1);
        object.transform().SetPosition({10, 0, 0});
        object.transform().SetEulerAngles({0, 0, 90});  // on its side
        RunFrames(60);
        for (const Particle& p : fx.particles()) {
            // Positions are stored in the object's space here, so they go through the matrix
            // before being compared with the world. Gravity applied along the object's own down
            // would move them along world x instead.
            const glm::vec3 world = glm::vec3(fx.particleToWorldMatrix() * glm::vec4(p.position, 1.0f));
            CHECK(world.x == doctest::Approx(10.0f).epsilon(1e-4));
            CHECK(world.y < -0.4f);
            CHECK(world.z == doctest::Approx(0.0f));
        }
    }
}

TEST_CASE("the same seed gives the same particles") {
    auto run = [](std::uint64_t seed) {
        EffectFixture f;
        // Seeded before Begin, so the run's draws start from the given seed; a new fixture for
        // each run carries nothing over.
        f.context.random.Seed(seed);
        f.fx.looping = true;
        f.fx.burstCount = 10;
        f.fx.ratePerSecond = 40.0f;
        f.fx.maxParticles = 80;
        f.fx.lifetimeSeconds = {0.3f, 1.2f};
        f.fx.startSpeed = {0.5f, 4.0f};
        f.fx.startSize = {0.1f, 0.4f};
        f.fx.shape = {EmitShape::Kind::Cone, 0.2f, 35.0f};
        f.fx.gravity = {0, -3, 0};
        f.Begin();
        f.RunFrames(90);
        return std::vector<Particle>(f.fx.particles().begin(), f.fx.particles().end());
    };
    auto same = [](const std::vector<Particle>& a, const std::vector<Particle>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Exact comparison on purpose: the same draws and steps should give equal floats, so a
            // tolerance would only hide a difference.
            if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || a[i].size != b[i].size ||
                a[i].color != b[i].color || a[i].ageSeconds != b[i].ageSeconds ||
                a[i].lifetimeSeconds != b[i].lifetimeSeconds) {
                return false;
            }
        }
        return true;
    };
    const std::vector<Particle> first = run(7);
    // Two empty lists would count as the same, so the run must have left particles to compare.
    REQUIRE(first.size() > 20);
    CHECK(same(first, run(7)));
    CHECK_FALSE(same(first, run(8)));
}
