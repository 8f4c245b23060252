#include <doctest/doctest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/detail/BroadPhase.h"

TEST_CASE("the grid finds exactly the overlapping pairs, each once") {
    // Random boxes of mixed sizes, a few spanning very many cells, some static: compared with
    // testing every pair.
    Random random(7);
    struct Item {
        Bounds box;
        bool isStatic;
    };
    std::vector<Item> items;
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 at(random.Range(-15.0f, 15.0f), random.Range(-1.0f, 3.0f), random.Range(-15.0f, 15.0f));
        glm::vec3 half(random.Range(0.05f, 1.5f), random.Range(0.05f, 1.0f), random.Range(0.05f, 1.5f));
        if (i % 50 == 0) half = {20.0f, 0.5f, random.Range(0.5f, 20.0f)};  // ground-like
        items.push_back({{at - half, at + half}, i % 4 == 0});
    }
    detail::BroadPhase grid(2.0f);
    std::vector<detail::BroadPhase::Pair> found;
    for (int round = 0; round < 2; ++round) {  // a second round over a reused grid finds the same
        grid.Clear();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) grid.Add(i, items[i].box, items[i].isStatic);
        found.clear();
        grid.FindPairs(found);

        std::vector<std::pair<int, int>> got;
        for (const auto& p : found) got.emplace_back(std::min(p.a, p.b), std::max(p.a, p.b));
        std::sort(got.begin(), got.end());
        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            for (int j = i + 1; j < static_cast<int>(items.size()); ++j) {
                if (items[i].isStatic && items[j].isStatic) continue;
                if (items[i].box.Intersects(items[j].box)) expected.emplace_back(i, j);
            }
        }
        CHECK(expected.size() > 300);  // a crowded yard, not an empty one
        CHECK(got == expected);
        for (const auto& p : found) CHECK(p.a < p.b);  // in the order they were added
    }
}

TEST_CASE("still boxes are filed once and kept while they stay as they were") {
    detail::BroadPhase grid(2.0f);
    const Bounds wall{{0, 0, 0}, {1, 2, 10}};
    const Bounds ground{{-100, -1, -100}, {100, 0, 100}};  // large: compared with everything
    std::vector<detail::BroadPhase::Pair> found;
    auto round = [&](glm::vec3 crate, const Bounds& stillWall) {
        grid.Clear();
        grid.Add(0, ground, true);
        grid.Add(1, stillWall, true);
        grid.Add(2, {crate - glm::vec3(0.5f), crate + glm::vec3(0.5f)}, false);
        found.clear();
        grid.FindPairs(found);
        std::vector<std::pair<int, int>> got;
        for (const auto& p : found) got.emplace_back(p.a, p.b);
        std::sort(got.begin(), got.end());
        return got;
    };
    using Pairs = std::vector<std::pair<int, int>>;
    CHECK(round({0.5f, 0.2f, 5.0f}, wall) == Pairs{{0, 2}, {1, 2}});  // on the ground, against the wall
    CHECK(grid.stillRebuilds() == 1);
    CHECK(round({5.0f, 0.2f, 5.0f}, wall) == Pairs{{0, 2}});  // moved off the wall: kept grid
    CHECK(round({0.5f, 0.2f, 5.0f}, wall) == Pairs{{0, 2}, {1, 2}});
    CHECK(grid.stillRebuilds() == 1);
    const Bounds movedWall{{5, 0, 0}, {6, 2, 10}};  // the wall itself moved
    CHECK(round({5.0f, 0.2f, 5.0f}, movedWall) == Pairs{{0, 2}, {1, 2}});
    CHECK(grid.stillRebuilds() == 2);
}

TEST_CASE("a grid kept across rounds pairs in the very order a fresh grid gives") {
    // Boxes drifting a little each round (most stay inside their cells, some cross), a few
    // falling still and waking again, now and then a NaN box: the reused grid keeps its filing and cells
    // where it can, and must come out pair for pair as one that files everything anew.
    Random random(11);
    struct Item {
        glm::vec3 at;
        glm::vec3 half;
        glm::vec3 drift;
    };
    std::vector<Item> items;
    for (int i = 0; i < 120; ++i) {
        const glm::vec3 at(random.Range(-8.0f, 8.0f), random.Range(0.0f, 2.0f), random.Range(-8.0f, 8.0f));
        const glm::vec3 half(random.Range(0.1f, 1.2f), random.Range(0.1f, 0.8f), random.Range(0.1f, 1.2f));
        const glm::vec3 drift(random.Range(-0.05f, 0.05f), 0.0f, random.Range(-0.05f, 0.05f));
        items.push_back({at, i % 40 == 0 ? glm::vec3(12.0f, 0.5f, 12.0f) : half, i % 3 == 0 ? glm::vec3(0.0f) : drift});
    }
    detail::BroadPhase kept(2.0f);
    int crossings = 0;
    for (int round = 0; round < 40; ++round) {
        detail::BroadPhase fresh(2.0f);
        kept.Clear();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            const Item& item = items[static_cast<std::size_t>(i)];
            Bounds box{item.at - item.half, item.at + item.half};
            if (i == 7 && round % 5 == 0) box.min.x = std::numeric_limits<float>::quiet_NaN();  // pairs with nothing
            const bool still = i % 3 == 0 || (i % 11 == 0 && (round / 4) % 2 == 0);
            kept.Add(i, box, still);
            fresh.Add(i, box, still);
        }
        std::vector<detail::BroadPhase::Pair> got, expected;
        kept.FindPairs(got);
        fresh.FindPairs(expected);
        REQUIRE(got.size() == expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            if (round % 5 == 0) CHECK((got[k].a != 7 && got[k].b != 7));
            CHECK(got[k].a == expected[k].a);
            CHECK(got[k].b == expected[k].b);
        }
        for (Item& item : items) {
            const glm::vec3 before = glm::floor(item.at / 2.0f);
            item.at += item.drift;
            if (glm::floor(item.at / 2.0f) != before) ++crossings;
        }
    }
    CHECK(crossings > 5);  // some rounds file again, most do not
}
