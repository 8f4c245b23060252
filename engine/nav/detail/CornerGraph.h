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
    struct Corner {
        glm::vec2 point{0.0f};      // world xz
        std::int32_t cell = -1;
        std::int32_t region = -1;
        // The one blocked diagonal (a unit step each way), or zero when there are more or the
        // corner is a lane's mouth: such a corner is never ruled out.
        glm::vec2 tip{0.0f};
        std::uint8_t tips = 0;      // bit per blocked diagonal, see TipDirection
    };

    void Build(const NavGrid& grid);  // allocates (only here)

    int size() const { return static_cast<int>(corners_.size()); }
    int edgeCount() const { return static_cast<int>(targets_.size()); }
    const Corner& corner(int i) const { return corners_[static_cast<std::size_t>(i)]; }
    // The corners i sees, as [first, last) into target() / length().
    int EdgesBegin(int i) const { return firstEdge_[static_cast<std::size_t>(i)]; }
    int EdgesEnd(int i) const { return firstEdge_[static_cast<std::size_t>(i) + 1]; }
    int target(int edge) const { return targets_[static_cast<std::size_t>(edge)]; }
    float length(int edge) const { return lengths_[static_cast<std::size_t>(edge)]; }

    // Unit-step direction (x, z each -1 or 1) of tip bit `bit` (0..3).
    static glm::vec2 TipDirection(int bit) {
        return {(bit & 1) != 0 ? 1.0f : -1.0f, (bit & 2) != 0 ? 1.0f : -1.0f};
    }
    // False when a taut path cannot arrive at corner c from `from` (or leave it towards it):
    // `from` lies strictly in the quarter facing away from every tip, from where wrapping round
    // the tip would bend the path away from what blocks it. A corner with two tips wraps both
    // ways and is never ruled out.
    static bool CanWrap(const Corner& c, glm::vec2 from) {
        const glm::vec2 d = from - c.point;
        return !(d.x * c.tip.x < 0.0f && d.y * c.tip.y < 0.0f);
    }
    // False when the path from -> c -> to bends at c away from its tip: never shortest, as the
    // straight line from `from` to `to` would clear what c wraps round.
    static bool Taut(const Corner& c, glm::vec2 from, glm::vec2 to) {
        const glm::vec2 in = c.point - from;
        const glm::vec2 out = to - c.point;
        const float turn = in.x * out.y - in.y * out.x;
        const float side = in.x * c.tip.y - in.y * c.tip.x;
        if (side == 0.0f || (side > 0.0f) == (turn > 0.0f)) return true;
        // Straight on (or from the corner itself), give or take rounding: nothing to prune.
        return std::abs(turn) <= 1e-5f * (std::abs(in.x) + std::abs(in.y)) * (std::abs(out.x) + std::abs(out.y));
    }

private:
    std::vector<Corner> corners_;
    std::vector<std::int32_t> firstEdge_;   // per corner, and one past the last
    std::vector<std::int32_t> targets_;
    std::vector<float> lengths_;            // world units
};

}  // namespace detail
