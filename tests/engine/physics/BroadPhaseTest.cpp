#include <doctest/doctest.h>

#include <algorithm>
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
    CHECK(round({5.0f, 0.2f, 5.0f}, wall) == Pairs{{0, 2}});          // moved off the wall: kept grid
    CHECK(round({0.5f, 0.2f, 5.0f}, wall) == Pairs{{0, 2}, {1, 2}});
    CHECK(grid.stillRebuilds() == 1);
    const Bounds movedWall{{5, 0, 0}, {6, 2, 10}};                     // the wall itself moved
    CHECK(round({5.0f, 0.2f, 5.0f}, movedWall) == Pairs{{0, 2}, {1, 2}});
    CHECK(grid.stillRebuilds() == 2);
}
