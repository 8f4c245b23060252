#pragma once
// The corners of the walkable grid that a taut path can turn at, and which of them see each
// other: built with the grid, then only read. A path between two points that cannot see each
// other runs start, corner, corner, ..., end, so a search over a few dozen to a few hundred
// corners stands in for one over thousands of cells.
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace detail {

class NavGrid;

class CornerGraph {
public:
    // A walkable cell with a blocked diagonal neighbour whose two cells between are walkable
    // (the tip of a blocked patch that a path can wrap round), or the mouth of a lane one cell
    // wide (blocked on two opposite sides, open on a diagonal). Its point is the cell centre.
    // What a search reads of a corner is kept in arrays of their own (point, tip, region), so a
    // pass over every corner, or a hop along an edge, touches only what it asks for.
    struct Corner {
        glm::vec2 point{0.0f};  // world xz
        std::int32_t cell = -1;
        std::int32_t region = -1;
        // The one blocked diagonal (a unit step each way), or zero when there are more or the
        // corner is a lane's mouth: such a corner is never ruled out.
        glm::vec2 tip{0.0f};
        std::uint8_t tips = 0;  // bit per blocked diagonal, see TipDirection
    };
    // A corner seen from another: where it is and how far, next to its number, so following an
    // edge reads one small record.
    struct Edge {
        glm::vec2 point{0.0f};  // the target's point
        float length = 0.0f;    // world units
        std::int32_t target = 0;
    };

    void Build(const NavGrid& grid);  // allocates (only here)

    int size() const { return static_cast<int>(points_.size()); }
    int edgeCount() const { return static_cast<int>(edges_.size()); }
    glm::vec2 point(int i) const { return points_[static_cast<std::size_t>(i)]; }
    glm::vec2 tip(int i) const { return tipOf_[static_cast<std::size_t>(i)]; }
    int region(int i) const { return regions_[static_cast<std::size_t>(i)]; }
    int cell(int i) const { return cells_[static_cast<std::size_t>(i)]; }
    std::uint8_t tips(int i) const { return tipBits_[static_cast<std::size_t>(i)]; }
    // The arrays themselves, size() long, for passes over every corner.
    const glm::vec2* points() const { return points_.data(); }
    const glm::vec2* tips() const { return tipOf_.data(); }
    const std::int32_t* regions() const { return regions_.data(); }
    // The corners i sees, as [first, last) into edge().
    int EdgesBegin(int i) const { return firstEdge_[static_cast<std::size_t>(i)]; }
    int EdgesEnd(int i) const { return firstEdge_[static_cast<std::size_t>(i) + 1]; }
    const Edge& edge(int e) const { return edges_[static_cast<std::size_t>(e)]; }
    int target(int e) const { return edge(e).target; }
    float length(int e) const { return edge(e).length; }

    // Unit-step direction (x, z each -1 or 1) of tip bit `bit` (0..3).
    static glm::vec2 TipDirection(int bit) {
        return {(bit & 1) != 0 ? 1.0f : -1.0f, (bit & 2) != 0 ? 1.0f : -1.0f};
    }
    // False when a taut path cannot arrive at the corner at `point` with tip `tip` from `from`
    // (or leave it towards it): `from` lies strictly in the quarter facing away from every tip,
    // from where wrapping round the tip would bend the path away from what blocks it. A corner
    // with two tips wraps both ways and is never ruled out.
    static bool CanWrap(glm::vec2 point, glm::vec2 tip, glm::vec2 from) {
        const glm::vec2 d = from - point;
        return !(d.x * tip.x < 0.0f && d.y * tip.y < 0.0f);
    }
    // False when the path from -> corner -> to bends at the corner (at `point`, tip `tip`) away
    // from its tip: never shortest, as the straight line from `from` to `to` would clear what
    // the corner wraps round.
    static bool Taut(glm::vec2 point, glm::vec2 tip, glm::vec2 from, glm::vec2 to) {
        const glm::vec2 in = point - from;
        const glm::vec2 out = to - point;
        const float turn = in.x * out.y - in.y * out.x;
        const float side = in.x * tip.y - in.y * tip.x;
        if (side == 0.0f || (side > 0.0f) == (turn > 0.0f)) return true;
        // Straight on (or from the corner itself), give or take rounding: nothing to prune.
        return std::abs(turn) <= 1e-5f * (std::abs(in.x) + std::abs(in.y)) * (std::abs(out.x) + std::abs(out.y));
    }

private:
    // Per corner, in the order found (row by row).
    std::vector<glm::vec2> points_;
    std::vector<glm::vec2> tipOf_;
    std::vector<std::int32_t> regions_;
    std::vector<std::int32_t> cells_;
    std::vector<std::uint8_t> tipBits_;
    std::vector<std::int32_t> firstEdge_;  // per corner, and one past the last
    std::vector<Edge> edges_;
};

}  // namespace detail
