// Random numbers and the log.
#include <vector>

#include <doctest/doctest.h>

#include "CoreTestSupport.h"

TEST_CASE("the same seed gives the same sequence") {
    Random a(1234);
    Random b(1234);
    Random other(1235);
    std::vector<std::uint32_t> first, second, third;
    for (int i = 0; i < 100; ++i) {
        first.push_back(a.NextUInt());
        second.push_back(b.NextUInt());
        third.push_back(other.NextUInt());
    }
    CHECK(first == second);
    CHECK(first != third);

    // Seeding again after 100 draws must return to the start of the sequence, not carry on from
    // the current state.
    a.Seed(1234);
    CHECK(a.NextUInt() == first[0]);
    Random c(77);
    Random d(77);
    // Mixes the int and float overloads on both generators, so they stay in step only if each
    // overload uses up the same draws on both sides.
    for (int i = 0; i < 20; ++i) {
        CHECK(c.Range(0, 100) == d.Range(0, 100));
        CHECK(c.Range(-1.0f, 1.0f) == d.Range(-1.0f, 1.0f));
    }
}

TEST_CASE("int Range leaves out its upper end; an empty range gives its lower end") {
    struct Case {
        int min, max;
    };
    // {5, 6} can only give 5. The last range spans all of int, a width of 4294967295 that does not
    // fit in an int; its lower end is written as a subtraction because 2147483648 is not an int
    // literal.
    const Case ranges[] = {{0, 2}, {0, 8}, {-3, 3}, {5, 6}, {-2147483647 - 1, 2147483647}};
    Random random(42);
    for (const Case& r : ranges) {
        CAPTURE(r.min);
        CAPTURE(r.max);
        // Widened before subtracting, since the full range would overflow int. Ranges up to 8 wide
        // are tallied, with about 250 of the 2000 draws expected for each value at width 8.
        const bool small = static_cast<long long>(r.max) - r.min <= 8;
        // Left empty for a wide range, so the tally check below has nothing to loop over.
        std::vector<int> seen(small ? static_cast<std::size_t>(r.max - r.min) : 0, 0);
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(r.min, r.max);
            REQUIRE(v >= r.min);
            REQUIRE(v < r.max);
            if (small) ++seen[static_cast<std::size_t>(v - r.min)];
        }
        for (int count : seen) CHECK(count > 0);  // every value, the last one included, comes up
    }
    // Equal and reversed bounds both count as empty.
    for (const Case& r : {Case{3, 3}, Case{3, 2}, Case{0, -10}}) {
        CAPTURE(r.min);
        CHECK(random.Range(r.min, r.max) == r.min);
    }
}

TEST_CASE("float Range includes both ends and never leaves them") {
    // NOTE: this seed makes the first draw round to exactly 1, found by search; if the generator
    // ever changes, the first check below says so and a new seed must be found.
    constexpr std::uint64_t kTopSeed = 49734131;
    CHECK(Random(kTopSeed).Value() == 1.0f);
    const float lows[] = {-4.01278448f, -7.03117704f, 0.0f, -1.0f, 100.0f};
    const float highs[] = {7.66909027f, 2.76069641f, 1.0f, 1.0f, 100.5f};
    for (int i = 0; i < 5; ++i) {
        CAPTURE(lows[i]);
        // A new generator for each pair makes its first draw the one that is exactly 1. Adding
        // high - low back to low can round to a float other than high, so the upper end needs its
        // own check.
        CHECK(Random(kTopSeed).Range(lows[i], highs[i]) == highs[i]);
    }

    Random random(7);
    struct Case {
        float min, max;
    };
    for (const Case& r : {Case{0, 1}, Case{-4.01278448f, 7.66909027f}, Case{-0.25f, 0.25f}, Case{10, 10}}) {
        CAPTURE(r.min);
        CAPTURE(r.max);
        for (int i = 0; i < 5000; ++i) {
            const float v = random.Range(r.min, r.max);
            REQUIRE(v >= r.min);
            REQUIRE(v <= r.max);
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const float v = random.Value();
        REQUIRE(v >= 0.0f);
        REQUIRE(v <= 1.0f);
    }
}

TEST_CASE("points inside and on the unit sphere") {
    Random random(3);
    glm::vec3 sum(0.0f);
    for (int i = 0; i < 5000; ++i) {
        const glm::vec3 inside = random.InsideUnitSphere();
        REQUIRE(glm::length(inside) <= 1.0f);
        sum += inside;
        REQUIRE(glm::length(random.OnUnitSphere()) == doctest::Approx(1.0f).epsilon(1e-5));
    }
    // For evenly spread points, each axis of the mean strays by about sqrt(1/5) / sqrt(5000) =
    // 0.006, so 0.05 leaves plenty of room while still catching a lean to one side.
    CHECK(glm::length(sum / 5000.0f) < 0.05f);  // spread all round, not to one side
}

TEST_CASE("the log keeps lines only while capturing; Contains and Count match whole lines") {
    Log log;
    log.SetEcho(false);
    // Written before capture is on; the later Contains check confirms that turning it on does not
    // bring the line back.
    log.Info("not kept");
    CHECK(log.lines().empty());

    log.SetCapture(true);
    log.Info("CarBuilt3");
    log.Error("Coins Pool not found!");
    log.Info("CarBuilt3");
    REQUIRE(log.lines().size() == 3);
    CHECK(log.lines()[0].level == Log::Level::Info);
    CHECK(log.lines()[1].level == Log::Level::Error);
    CHECK(log.lines()[1].text == "Coins Pool not found!");
    CHECK(log.Contains("CarBuilt3"));
    // "CarBuilt" is only the beginning of a kept line, so it does not match.
    CHECK_FALSE(log.Contains("CarBuilt"));
    CHECK_FALSE(log.Contains("not kept"));
    CHECK(log.Count("CarBuilt3") == 2);
    CHECK(log.Count("Coins Pool not found!") == 1);
    CHECK(log.Count("nothing") == 0);

    log.Clear();
    CHECK(log.lines().empty());
    CHECK_FALSE(log.Contains("CarBuilt3"));
}
