/*
 * Turns the walkable cells into a visibility graph. A pass over the cells picks the corners, then
 * a pass over pairs of corners keeps those in one region that pass the quarter test both ways and
 * see each other. The kept pairs are packed into one edge array, with firstEdge_ marking where
 * each corner's run begins. The graph holds copies of what it read, so it must be built again
 * whenever the grid changes.
 */
#include "engine/nav/detail/CornerGraph.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/nav/detail/NavGrid.h"

namespace detail {

void CornerGraph::Build(const NavGrid& grid) {
    std::vector<Corner> corners;
    points_.clear();
    tipOf_.clear();
    regions_.clear();
    cells_.clear();
    tipBits_.clear();
    // With no corners the single 0 stays, as the table holds one entry more than there are
    // corners.
    firstEdge_.assign(1, 0);
    edges_.clear();
    if (grid.walkableCount() == 0) return;

    for (int z = 0; z < grid.depth(); ++z) {
        for (int x = 0; x < grid.width(); ++x) {
            if (!grid.Walkable(x, z)) continue;
            std::uint8_t tips = 0;
            for (int bit = 0; bit < 4; ++bit) {
                // Same coding as TipDirection: bit 2 gives dx -1, dz 1 and sets tips to 4.
                const int dx = (bit & 1) != 0 ? 1 : -1, dz = (bit & 2) != 0 ? 1 : -1;
                // Off the grid is no tip: the grid's own edge is straight.
                const bool onGrid = x + dx >= 0 && z + dz >= 0 && x + dx < grid.width() && z + dz < grid.depth();
                if (onGrid && !grid.Walkable(x + dx, z + dz) && grid.Walkable(x + dx, z) && grid.Walkable(x, z + dz)) {
                    tips = static_cast<std::uint8_t>(tips | (1u << bit));
                }
            }
            // The mouth of a lane one cell wide: a taut path can turn as it goes in, with
            // blocked cells on both sides and no tip of its own.
            const bool laneAlongZ = !grid.Walkable(x - 1, z) && !grid.Walkable(x + 1, z);
            const bool laneAlongX = !grid.Walkable(x, z - 1) && !grid.Walkable(x, z + 1);
            const bool opens = grid.Walkable(x - 1, z - 1) || grid.Walkable(x + 1, z - 1) ||
                               grid.Walkable(x - 1, z + 1) || grid.Walkable(x + 1, z + 1);
            const bool mouth = (laneAlongZ || laneAlongX) && opens;
            if (tips == 0 && !mouth) continue;
            const int cell = grid.Cell(x, z);
            // Clearing the lowest set bit leaves zero only for one tip: 4 & 3 is 0, but 6 & 5 is
            // 4.
            const bool single = tips != 0 && !mouth && (tips & (tips - 1)) == 0;
            const int bit = tips == 1 ? 0 : tips == 2 ? 1
                                        : tips == 4   ? 2
                                                      : 3;
            // A zero tip makes both products in CanWrap zero, so it never rejects the corner.
            const glm::vec2 tip = single ? TipDirection(bit) : glm::vec2(0.0f);
            corners.push_back({grid.CellCenter(cell), cell, grid.Region(cell), tip, tips});
        }
    }

    // Every pair that sees each other and that a taut path could use at both ends; the
    // quarter test throws out most pairs before any sight line is drawn.
    for (const Corner& c : corners) {
        points_.push_back(c.point);
        tipOf_.push_back(c.tip);
        regions_.push_back(c.region);
        cells_.push_back(c.cell);
        tipBits_.push_back(c.tips);
    }
    const int count = size();
    std::vector<std::int32_t> degree(static_cast<std::size_t>(count), 0);
    std::vector<std::int32_t> pairs;
    int work = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& a = corners[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < count; ++j) {
            const Corner& b = corners[static_cast<std::size_t>(j)];
            // With tip (1, 1), a corner at offset (-2, -3) is dropped, while one at (-2, 0) stays.
            if (a.region != b.region || !CanWrap(a.point, a.tip, b.point) || !CanWrap(b.point, b.tip, a.point)) continue;
            if (!grid.LineOfSight(a.point, b.point, work)) continue;
            pairs.push_back(i);
            pairs.push_back(j);
            ++degree[static_cast<std::size_t>(i)];
            ++degree[static_cast<std::size_t>(j)];
        }
    }
    firstEdge_.assign(static_cast<std::size_t>(count) + 1, 0);
    // Running sum: degrees 2, 1, 1 give 0, 2, 3, 4.
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        firstEdge_[at + 1] = firstEdge_[at] + degree[at];
    }
    // Each pair takes two entries in pairs and yields two directed edges, so the sizes match.
    edges_.assign(pairs.size(), Edge{});
    // Write cursors, one per corner; they advance as edges land, so firstEdge_ itself must stay
    // untouched.
    std::vector<std::int32_t> fillAt(firstEdge_.begin(), firstEdge_.end() - 1);
    for (std::size_t p = 0; p < pairs.size(); p += 2) {
        const int i = pairs[p], j = pairs[p + 1];
        const float distance = glm::length(point(i) - point(j));
        const auto put = [&](int from, int to) {
            const auto at = static_cast<std::size_t>(fillAt[static_cast<std::size_t>(from)]++);
            edges_[at] = {point(to), distance, to};
        };
        put(i, j);
        put(j, i);
    }
}

}  // namespace detail
