// The search behind FindPath against plain references on yards of turned boxes: sight lines
// against a cell-by-cell walk, paths against Dijkstra over every cell pulled tight.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/nav/detail/GridSearch.h"
#include "engine/nav/detail/NavGrid.h"

namespace {

struct Yard {
    std::vector<detail::SurfaceShape> surfaces;
    std::vector<detail::ObstacleShape> boxes;
    detail::NavGrid grid;
};

// A 60 x 80 ground with `count` boxes of 2 to 8 m, turned anywhere, radius 0.4, cells of 0.5.
void MakeYard(Yard& yard, unsigned seed, int count) {
    Random random;
    random.Seed(seed);
    detail::SurfaceShape& ground = yard.surfaces.emplace_back();
    ground.halfSize = {30, 40};
    ground.cellSize = 0.5f;
    for (int i = 0; i < count; ++i) {
        detail::ObstacleShape& box = yard.boxes.emplace_back();
        box.center = {random.Range(-24.0f, 24.0f), random.Range(-34.0f, 34.0f)};
        const float yaw = glm::radians(random.Range(0.0f, 90.0f));
        box.axisX = {std::cos(yaw), -std::sin(yaw)};
        box.axisZ = {std::sin(yaw), std::cos(yaw)};
        box.halfSize = {random.Range(1.0f, 4.0f), random.Range(1.0f, 4.0f)};
    }
    yard.grid.Build(yard.surfaces, yard.boxes, 0.4f, 2.0f);
}

float Outside(const detail::ObstacleShape& box, glm::vec2 point) {
    const glm::vec2 d = point - box.center;
    const glm::vec2 local{glm::dot(d, box.axisX), glm::dot(d, box.axisZ)};
    return glm::length(glm::max(glm::abs(local) - box.halfSize, glm::vec2(0.0f)));
}

// The nearest the polyline comes to any box, sampled every centimetre.
float Clearance(const std::vector<glm::vec2>& path, const std::vector<detail::ObstacleShape>& boxes) {
    float nearest = 1e9f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec2 a = path[i], ab = path[i + 1] - path[i];
        const int steps = std::max(1, static_cast<int>(glm::length(ab) * 100.0f));
        for (const detail::ObstacleShape& box : boxes) {
            // Only boxes within a metre of the segment can come nearer than that.
            const float span2 = glm::dot(ab, ab);
            const float along = span2 > 0.0f ? std::clamp(glm::dot(box.center - a, ab) / span2, 0.0f, 1.0f) : 0.0f;
            if (glm::length(a + ab * along - box.center) > glm::length(box.halfSize) + 1.0f) continue;
            for (int s = 0; s <= steps; ++s) {
                nearest = std::min(nearest, Outside(box, a + ab * (static_cast<float>(s) / static_cast<float>(steps))));
            }
        }
    }
    return nearest;
}

float Length(const std::vector<glm::vec2>& path) {
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) sum += glm::length(path[i + 1] - path[i]);
    return sum;
}

// Sight cell by cell, as the grid drew it before it learned to stride over open ground.
bool WalkedSight(const detail::NavGrid& grid, glm::vec2 from, glm::vec2 to, glm::vec2 origin) {
    const glm::vec2 a = (from - origin) / grid.cellSize();
    const glm::vec2 b = (to - origin) / grid.cellSize();
    int x = static_cast<int>(std::floor(a.x)), z = static_cast<int>(std::floor(a.y));
    if (!grid.Walkable(x, z)) return false;
    const glm::vec2 d = b - a;
    const int stepX = d.x > 0.0f ? 1 : -1, stepZ = d.y > 0.0f ? 1 : -1;
    constexpr float kFar = std::numeric_limits<float>::max();
    const float deltaX = d.x != 0.0f ? 1.0f / std::abs(d.x) : kFar;
    const float deltaZ = d.y != 0.0f ? 1.0f / std::abs(d.y) : kFar;
    float nextX = d.x > 0.0f   ? (static_cast<float>(x + 1) - a.x) * deltaX
                  : d.x < 0.0f ? (a.x - static_cast<float>(x)) * deltaX
                               : kFar;
    float nextZ = d.y > 0.0f   ? (static_cast<float>(z + 1) - a.y) * deltaZ
                  : d.y < 0.0f ? (a.y - static_cast<float>(z)) * deltaZ
                               : kFar;
    for (;;) {
        if (std::min(nextX, nextZ) > 1.0f) return true;
        if (std::abs(nextX - nextZ) <= 1e-6f) {
            if (!grid.Walkable(x + stepX, z) || !grid.Walkable(x, z + stepZ)) return false;
            x += stepX;
            z += stepZ;
            nextX += deltaX;
            nextZ += deltaZ;
        } else if (nextX < nextZ) {
            x += stepX;
            nextX += deltaX;
        } else {
            z += stepZ;
            nextZ += deltaZ;
        }
        if (!grid.Walkable(x, z)) return false;
    }
}

// Dijkstra over every cell (eight ways, no corner cutting) from the start's cell; the path to
// the destination's cell when reached, else to the reached centre nearest the destination;
// then pulled tight with the grid's own sight lines.
struct Reference {
    bool complete = false;
    std::vector<glm::vec2> path;
};

Reference Dijkstra(const detail::NavGrid& grid, glm::vec2 from, glm::vec2 to) {
    const int count = grid.cellCount();
    std::vector<double> cost(static_cast<std::size_t>(count), std::numeric_limits<double>::infinity());
    std::vector<int> parent(static_cast<std::size_t>(count), -1);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int start = grid.CellAt(from);
    const int wanted = grid.CellAt(to);
    cost[static_cast<std::size_t>(start)] = 0.0;
    open.push({0.0, start});
    while (!open.empty()) {
        const auto [c, cell] = open.top();
        open.pop();
        if (c > cost[static_cast<std::size_t>(cell)]) continue;
        if (cell == wanted) break;  // its cost is final; the rest is only needed when it is never reached
        const int x = grid.CellX(cell), z = grid.CellZ(cell);
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !grid.Walkable(x + dx, z + dz)) continue;
                if (dx != 0 && dz != 0 && (!grid.Walkable(x + dx, z) || !grid.Walkable(x, z + dz))) continue;
                const int next = grid.Cell(x + dx, z + dz);
                const double step = dx != 0 && dz != 0 ? std::sqrt(2.0) : 1.0;
                if (c + step < cost[static_cast<std::size_t>(next)]) {
                    cost[static_cast<std::size_t>(next)] = c + step;
                    parent[static_cast<std::size_t>(next)] = cell;
                    open.push({c + step, next});
                }
            }
        }
    }
    Reference result;
    int goal = grid.CellAt(to);
    glm::vec2 end = to;
    result.complete = goal != detail::NavGrid::None && std::isfinite(cost[static_cast<std::size_t>(goal)]);
    if (!result.complete) {
        float best = std::numeric_limits<float>::max();
        for (int i = 0; i < count; ++i) {
            if (!std::isfinite(cost[static_cast<std::size_t>(i)])) continue;
            const float d = glm::length(grid.CellCenter(i) - to);
            if (d < best) {
                best = d;
                goal = i;
            }
        }
        end = grid.CellCenter(goal);
    }
    std::vector<glm::vec2> cells;
    for (int c = goal; c != -1; c = parent[static_cast<std::size_t>(c)]) cells.push_back(grid.CellCenter(c));
    std::reverse(cells.begin(), cells.end());
    cells.front() = from;
    cells.back() = end;
    int work = 0;
    // From each corner on to the furthest point still in sight, as the search used to.
    result.path.push_back(from);
    glm::vec2 anchor = from;
    for (std::size_t i = 1; i + 1 < cells.size(); ++i) {
        if (grid.LineOfSight(anchor, cells[i + 1], work)) continue;
        anchor = cells[i];
        result.path.push_back(anchor);
    }
    result.path.push_back(end);
    return result;
}

glm::vec2 GridOrigin(const Yard& yard) { return yard.surfaces.front().center - yard.surfaces.front().halfSize; }

}  // namespace

TEST_CASE("sight lines striding over open ground agree with a cell-by-cell walk") {
    for (const unsigned seed : {7u, 11u, 23u}) {
        Yard yard;
        MakeYard(yard, seed, 16);
        Random random;
        random.Seed(seed + 100);
        int seen = 0, blocked = 0;
        for (int i = 0; i < 3000; ++i) {
            glm::vec2 a{random.Range(-30.0f, 30.0f), random.Range(-40.0f, 40.0f)};
            glm::vec2 b{random.Range(-30.0f, 30.0f), random.Range(-40.0f, 40.0f)};
            if (i % 3 == 0) {  // cell centres, the points paths are made of
                a = yard.grid.CellCenter(yard.grid.CellAt(a));
                b = yard.grid.CellCenter(yard.grid.CellAt(b));
            }
            if (i % 5 == 0) b = a + glm::vec2(random.Range(-3.0f, 3.0f), 0.0f);  // along a row
            int work = 0;
            const bool expected = WalkedSight(yard.grid, a, b, GridOrigin(yard));
            INFO("seed " << seed << " from " << a.x << ", " << a.y << " to " << b.x << ", " << b.y);
            CHECK(yard.grid.LineOfSight(a, b, work) == expected);
            (expected ? seen : blocked) += 1;
        }
        CHECK(seen > 300);
        CHECK(blocked > 300);
    }
}

TEST_CASE("paths over the corners are as short as Dijkstra's pulled tight, and keep their clearance") {
    struct Case {
        unsigned seed;
        int boxes;
    };
    const Case cases[] = {{7, 12}, {3, 12}, {19, 24}, {42, 40}, {5, 8}, {77, 30}, {101, 60}};
    for (const Case& c : cases) {
        Yard yard;
        MakeYard(yard, c.seed, c.boxes);
        const detail::NavGrid& grid = yard.grid;
        Random random;
        random.Seed(c.seed + 1);
        detail::GridSearch search;
        std::vector<glm::vec3> corners;
        double lengthSum = 0.0, referenceSum = 0.0;
        int turning = 0;
        for (int i = 0; i < 100; ++i) {
            // Starts on the ground; ends anywhere, some in boxes or off the ground (Partial).
            glm::vec2 from, to;
            do {
                from = {random.Range(-30.0f, 30.0f), random.Range(-40.0f, 40.0f)};
            } while (!grid.WalkableAt(from));
            to = {random.Range(-33.0f, 33.0f), random.Range(-43.0f, 43.0f)};
            if (i % 10 == 0) to = yard.boxes[static_cast<std::size_t>(i / 10) % yard.boxes.size()].center;
            INFO("seed " << c.seed << " pair " << i << " from " << from.x << ", " << from.y << " to " << to.x << ", "
                         << to.y);

            int work = 0;
            REQUIRE(search.Begin(grid, from, to, work));
            int budget = std::numeric_limits<int>::max();
            REQUIRE(search.Run(grid, budget));
            const NavPathStatus status = search.status();
            search.Corners(grid, corners, work);
            std::vector<glm::vec2> path;
            for (const glm::vec3& p : corners) path.push_back({p.x, p.z});

            const Reference reference = Dijkstra(grid, from, to);
            CHECK(status == (reference.complete ? NavPathStatus::Complete : NavPathStatus::Partial));
            REQUIRE(path.size() >= 2);
            CHECK(glm::length(path.front() - from) < 1e-4f);
            // Ends at the same distance from the wish (another cell as near is as good).
            CHECK(std::abs(glm::length(path.back() - to) - glm::length(reference.path.back() - to)) < 1e-3f);
            for (std::size_t k = 0; k + 1 < path.size(); ++k) CHECK(grid.LineOfSight(path[k], path[k + 1], work));
            const float length = Length(path), referenceLength = Length(reference.path);
            // A corner path may miss a turn that the cells' sight rule puts between two corners,
            // by a hair: each within 1.5 %, and the sum below the reference's.
            CHECK(length <= referenceLength * 1.015f + 1e-3f);
            // The radius (0.4) to within half a cell's diagonal, as the manual promises.
            CHECK(Clearance(path, yard.boxes) > 0.4f - 0.36f);
            lengthSum += length;
            referenceSum += referenceLength;
            if (path.size() > 2) ++turning;
        }
        CHECK(turning > 40);
        CHECK(lengthSum <= referenceSum);  // on the whole no longer at all
    }
}
