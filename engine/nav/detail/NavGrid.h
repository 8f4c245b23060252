#pragma once
// The walkable grid behind NavWorld: built from plain shapes, then only read.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/nav/detail/CornerGraph.h"

namespace detail {

// A walkable rectangle, axis-aligned in world xz.
struct SurfaceShape {
    glm::vec2 center{0.0f};
    glm::vec2 halfSize{0.0f};
    float height = 0.0f;  // world y of the ground
    float cellSize = 0.5f;
};

// A box seen from above: centre, unit axes (its local x and z in world xz) and half extents.
struct ObstacleShape {
    glm::vec2 center{0.0f};
    glm::vec2 axisX{1.0f, 0.0f};
    glm::vec2 axisZ{0.0f, 1.0f};
    glm::vec2 halfSize{0.0f};
};

class NavGrid {
public:
    static constexpr int None = -1;

    // Replaces the grid. Allocates (only here): the cell arrays are sized to the new bounds.
    // Walled-off islands smaller than minRegionArea (world units squared; a gap between two
    // boxes, say) are no ground at all, unless nothing bigger exists: a walker put or sent
    // there could never leave.
    void Build(const std::vector<SurfaceShape>& surfaces, const std::vector<ObstacleShape>& obstacles,
               float agentRadius, float minRegionArea = 0.0f);

    int width() const { return width_; }
    int depth() const { return depth_; }
    int cellCount() const { return width_ * depth_; }
    int walkableCount() const { return walkableCount_; }
    float cellSize() const { return cellSize_; }

    bool Walkable(int x, int z) const {
        return x >= 0 && z >= 0 && x < width_ && z < depth_ && walkable_[z * width_ + x] != 0;
    }
    bool Walkable(int cell) const { return walkable_[cell] != 0; }
    int Cell(int x, int z) const { return z * width_ + x; }
    int CellX(int cell) const { return cell % width_; }
    int CellZ(int cell) const { return cell / width_; }
    int CellAt(glm::vec2 point) const;  // the cell under point, None off the grid
    glm::vec2 CellCenter(int cell) const;
    float Height(int cell) const { return height_[cell]; }
    float HeightAt(glm::vec2 point) const;                // of the nearest cell on the grid
    int Region(int cell) const { return region_[cell]; }  // cells joined by walkable ground share one
    int RegionCells(int region) const { return regionCells_[static_cast<std::size_t>(region)]; }
    // How far open ground reaches round a cell: every cell within Chebyshev distance
    // Clearance - 1 is walkable (0 for a blocked cell, 1 beside a blocked cell or the edge).
    int Clearance(int cell) const { return clearance_[static_cast<std::size_t>(cell)]; }
    const CornerGraph& corners() const { return corners_; }  // the corners paths turn at

    bool WalkableAt(glm::vec2 point) const {
        const int cell = CellAt(point);
        return cell != None && Walkable(cell);
    }
    // The walkable cell whose centre is nearest point, in region (or any when None); None if
    // there is none. work grows by the cells looked at.
    int NearestWalkable(glm::vec2 point, int region, int& work) const;
    // True when the segment crosses walkable cells only, never squeezing diagonally between two
    // blocked cells (the rule the search follows). work grows by the cells crossed, or by one
    // for each stride across open ground.
    bool LineOfSight(glm::vec2 from, glm::vec2 to, int& work) const;

private:
    int Label();  // regions numbered from 0; returns how many
    void DropIslands(int minRegionCells);
    void MeasureClearance();

    glm::vec2 origin_{0.0f};  // world xz of the grid's low corner
    float cellSize_ = 1.0f;
    float inverseCellSize_ = 1.0f;
    int width_ = 0;  // cells along x
    int depth_ = 0;  // cells along z
    int walkableCount_ = 0;
    std::vector<std::uint8_t> walkable_;
    std::vector<float> height_;
    std::vector<std::int32_t> region_;
    std::vector<std::int32_t> regionCells_;  // cells in each region
    std::vector<std::uint16_t> clearance_;   // see Clearance()
    std::vector<std::int32_t> fill_;         // flood-fill stack, kept for the next build
    CornerGraph corners_;
};

}  // namespace detail
