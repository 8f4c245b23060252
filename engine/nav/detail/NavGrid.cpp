#include "engine/nav/detail/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

namespace detail {

namespace {

// Past this a grid costs more memory than a phone should spend on walking (2048 x 2048 cells).
constexpr long long MaxCells = 2048LL * 2048LL;
constexpr float MinCellSize = 0.05f;

// True when the box, grown by radius, covers point; or when the bare box reaches into the cell
// around point at all, so a thin wall blocks a row of cells even with a tiny radius.
bool Blocks(const ObstacleShape& box, glm::vec2 point, float radius, float halfCell) {
    const glm::vec2 offset = point - box.center;
    const glm::vec2 local{glm::dot(offset, box.axisX), glm::dot(offset, box.axisZ)};
    const glm::vec2 outside = glm::max(glm::abs(local) - box.halfSize, glm::vec2(0.0f));
    if (glm::dot(outside, outside) < radius * radius) return true;
    // Separating axes of the cell square and the box.
    const glm::vec2 ax = glm::abs(box.axisX) * box.halfSize.x;
    const glm::vec2 az = glm::abs(box.axisZ) * box.halfSize.y;
    if (std::abs(offset.x) >= halfCell + ax.x + az.x) return false;
    if (std::abs(offset.y) >= halfCell + ax.y + az.y) return false;
    const float cellOnX = halfCell * (std::abs(box.axisX.x) + std::abs(box.axisX.y));
    const float cellOnZ = halfCell * (std::abs(box.axisZ.x) + std::abs(box.axisZ.y));
    if (std::abs(local.x) >= box.halfSize.x + cellOnX) return false;
    if (std::abs(local.y) >= box.halfSize.y + cellOnZ) return false;
    return true;
}

int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
// The same, without the library's floor (a long sequence where the target lacks a rounding
// instruction): truncate, then one down for a negative value that had a fraction.
int FastFloor(float v) {
    const int truncated = static_cast<int>(v);
    return truncated - static_cast<int>(v < static_cast<float>(truncated));
}

}  // namespace

void NavGrid::Build(const std::vector<SurfaceShape>& surfaces, const std::vector<ObstacleShape>& obstacles,
                    float agentRadius, float minRegionArea) {
    width_ = 0;
    depth_ = 0;
    walkableCount_ = 0;
    if (surfaces.empty()) {
        walkable_.clear();
        height_.clear();
        region_.clear();
        regionCells_.clear();
        clearance_.clear();
        corners_.Build(*this);
        return;
    }
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(-std::numeric_limits<float>::max());
    float cell = std::numeric_limits<float>::max();
    for (const SurfaceShape& s : surfaces) {
        low = glm::min(low, s.center - s.halfSize);
        high = glm::max(high, s.center + s.halfSize);
        cell = std::min(cell, std::max(s.cellSize, MinCellSize));
    }
    const glm::vec2 extent = glm::max(high - low, glm::vec2(MinCellSize));
    for (;;) {
        const long long w = std::max(1LL, static_cast<long long>(std::ceil(extent.x / cell)));
        const long long d = std::max(1LL, static_cast<long long>(std::ceil(extent.y / cell)));
        if (w * d <= MaxCells) {
            width_ = static_cast<int>(w);
            depth_ = static_cast<int>(d);
            break;
        }
        cell *= 1.25f;  // coarser rather than out of memory
    }
    cellSize_ = cell;
    inverseCellSize_ = 1.0f / cell;
    origin_ = low;
    const int count = cellCount();
    walkable_.assign(static_cast<std::size_t>(count), 0);
    height_.assign(static_cast<std::size_t>(count), surfaces.front().height);
    region_.assign(static_cast<std::size_t>(count), None);

    // CellCenter(Cell(x, z)) without going through the cell's index (a division a cell).
    const auto CellCenterAt = [this](int x, int z) {
        return origin_ + (glm::vec2(static_cast<float>(x), static_cast<float>(z)) + 0.5f) * cellSize_;
    };

    // Ground: cell centres on a surface. Where surfaces overlap the higher one wins.
    for (const SurfaceShape& s : surfaces) {
        const glm::vec2 sLow = (s.center - s.halfSize - origin_) / cell;
        const glm::vec2 sHigh = (s.center + s.halfSize - origin_) / cell;
        const int x0 = std::max(0, FloorToInt(sLow.x)), x1 = std::min(width_ - 1, FloorToInt(sHigh.x));
        const int z0 = std::max(0, FloorToInt(sLow.y)), z1 = std::min(depth_ - 1, FloorToInt(sHigh.y));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 c = CellCenterAt(x, z);
                if (glm::any(glm::greaterThan(glm::abs(c - s.center), s.halfSize))) continue;
                const int i = Cell(x, z);
                height_[i] = walkable_[i] != 0 ? std::max(height_[i], s.height) : s.height;
                walkable_[i] = 1;
            }
        }
    }

    const float radius = std::max(agentRadius, 0.0f);
    const float halfCell = 0.5f * cell;
    for (const ObstacleShape& box : obstacles) {
        const glm::vec2 reach =
            glm::abs(box.axisX) * box.halfSize.x + glm::abs(box.axisZ) * box.halfSize.y + radius + cell;
        const glm::vec2 bLow = (box.center - reach - origin_) / cell;
        const glm::vec2 bHigh = (box.center + reach - origin_) / cell;
        const int x0 = std::max(0, FloorToInt(bLow.x)), x1 = std::min(width_ - 1, FloorToInt(bHigh.x));
        const int z0 = std::max(0, FloorToInt(bLow.y)), z1 = std::min(depth_ - 1, FloorToInt(bHigh.y));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const int i = Cell(x, z);
                if (walkable_[i] != 0 && Blocks(box, CellCenterAt(x, z), radius, halfCell)) walkable_[i] = 0;
            }
        }
    }
    for (int i = 0; i < count; ++i) walkableCount_ += walkable_[i];
    Label();
    DropIslands(static_cast<int>(std::ceil(std::max(minRegionArea, 0.0f) / (cell * cell))));
    MeasureClearance();
    corners_.Build(*this);
}

void NavGrid::MeasureClearance() {
    // Two sweeps of the Chebyshev distance to the nearest blocked cell, ground off the grid
    // counting as blocked: exact for that distance, and a few passes over the cells. Rows are
    // walked by index, the grid's edges tested once a cell (this runs before the first frame).
    const int count = cellCount();
    clearance_.assign(static_cast<std::size_t>(count), 0);
    constexpr int Unbounded = 0xFFFF;
    const int w = width_;
    const std::uint16_t* c = clearance_.data();
    for (int z = 0; z < depth_; ++z) {
        for (int x = 0; x < w; ++x) {
            const int i = z * w + x;
            if (walkable_[i] == 0) continue;
            const bool left = x > 0, right = x + 1 < w, up = z > 0;
            const int a = left ? c[i - 1] : 0;
            const int b = left && up ? c[i - w - 1] : 0;
            const int d = up ? c[i - w] : 0;
            const int e = right && up ? c[i - w + 1] : 0;
            const int near = std::min({a, b, d, e, Unbounded - 1});
            clearance_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(near + 1);
        }
    }
    for (int z = depth_ - 1; z >= 0; --z) {
        for (int x = w - 1; x >= 0; --x) {
            const int i = z * w + x;
            if (walkable_[i] == 0) continue;
            const bool left = x > 0, right = x + 1 < w, down = z + 1 < depth_;
            const int a = right ? c[i + 1] : 0;
            const int b = right && down ? c[i + w + 1] : 0;
            const int d = down ? c[i + w] : 0;
            const int e = left && down ? c[i + w - 1] : 0;
            const int near = std::min({a, b, d, e});
            const int mine = clearance_[static_cast<std::size_t>(i)];
            clearance_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::min(mine, near + 1));
        }
    }
}

void NavGrid::DropIslands(int minRegionCells) {
    int largest = 0;
    for (const std::int32_t cells : regionCells_) largest = std::max(largest, static_cast<int>(cells));
    const int keep = std::min(minRegionCells, largest);
    bool dropped = false;
    for (int i = 0; i < cellCount(); ++i) {
        if (walkable_[i] == 0 || regionCells_[static_cast<std::size_t>(region_[i])] >= keep) continue;
        walkable_[i] = 0;
        --walkableCount_;
        dropped = true;
    }
    if (!dropped) return;
    std::fill(region_.begin(), region_.end(), None);
    Label();
}

int NavGrid::Label() {
    regionCells_.clear();
    fill_.clear();
    fill_.reserve(static_cast<std::size_t>(cellCount()));
    const int w = width_, count = cellCount();
    int next = 0;
    for (int seed = 0; seed < count; ++seed) {
        if (walkable_[seed] == 0 || region_[seed] != None) continue;
        // Four-way is enough: a diagonal step needs both side cells free, which join it anyway.
        region_[seed] = next;
        fill_.push_back(seed);
        int cells = 1;
        const auto reach = [&](int i) {
            if (walkable_[i] == 0 || region_[i] != None) return;
            region_[i] = next;
            fill_.push_back(i);
            ++cells;
        };
        while (!fill_.empty()) {
            const int cell = fill_.back();
            fill_.pop_back();
            const int x = cell % w;
            if (x > 0) reach(cell - 1);
            if (x + 1 < w) reach(cell + 1);
            if (cell >= w) reach(cell - w);
            if (cell + w < count) reach(cell + w);
        }
        regionCells_.push_back(cells);
        ++next;
    }
    return next;
}

int NavGrid::CellAt(glm::vec2 point) const {
    const glm::vec2 g = (point - origin_) * inverseCellSize_;
    // Written so that NaN lands off the grid.
    if (!(g.x >= 0.0f && g.y >= 0.0f && g.x < static_cast<float>(width_) && g.y < static_cast<float>(depth_))) {
        return None;
    }
    return Cell(std::min(FloorToInt(g.x), width_ - 1), std::min(FloorToInt(g.y), depth_ - 1));
}

glm::vec2 NavGrid::CellCenter(int cell) const {
    return origin_ + (glm::vec2(static_cast<float>(CellX(cell)), static_cast<float>(CellZ(cell))) + 0.5f) *
                         cellSize_;
}

float NavGrid::HeightAt(glm::vec2 point) const {
    if (cellCount() == 0) return 0.0f;
    const glm::vec2 g = (point - origin_) * inverseCellSize_;
    if (!(g.x == g.x && g.y == g.y)) return height_[0];
    const int x = std::clamp(FloorToInt(std::clamp(g.x, -1.0f, static_cast<float>(width_))), 0, width_ - 1);
    const int z = std::clamp(FloorToInt(std::clamp(g.y, -1.0f, static_cast<float>(depth_))), 0, depth_ - 1);
    return height_[Cell(x, z)];
}

int NavGrid::NearestWalkable(glm::vec2 point, int region, int& work) const {
    if (walkableCount_ == 0) return None;
    if (!(point.x == point.x && point.y == point.y)) return None;
    // Rings of cells around the cell nearest point, outwards, until no ring can hold a nearer
    // centre than the best so far.
    const glm::vec2 g = (point - origin_) * inverseCellSize_;
    const int ox = std::clamp(FloorToInt(std::clamp(g.x, -1.0f, static_cast<float>(width_))), 0, width_ - 1);
    const int oz = std::clamp(FloorToInt(std::clamp(g.y, -1.0f, static_cast<float>(depth_))), 0, depth_ - 1);
    // Off the grid, the distance to any cell is at least the one across the gap:
    // |q - p|^2 >= |q - p'|^2 + |p' - p|^2 with p' the point brought onto the grid.
    const glm::vec2 high = origin_ + glm::vec2(static_cast<float>(width_), static_cast<float>(depth_)) * cellSize_;
    const glm::vec2 onGrid = glm::clamp(point, origin_, high);
    const float offset = glm::length(CellCenter(Cell(ox, oz)) - onGrid);
    const float gap2 = glm::dot(point - onGrid, point - onGrid);
    const int lastRing = std::max({ox, width_ - 1 - ox, oz, depth_ - 1 - oz});
    int best = None;
    float bestDistance2 = std::numeric_limits<float>::max();
    auto consider = [&](int x, int z) {
        ++work;
        const int i = Cell(x, z);
        if (walkable_[i] == 0 || (region != None && region_[i] != region)) return;
        const glm::vec2 d = CellCenter(i) - point;
        const float d2 = glm::dot(d, d);
        if (d2 < bestDistance2) {
            bestDistance2 = d2;
            best = i;
        }
    };
    for (int k = 0; k <= lastRing; ++k) {
        if (best != None) {
            const float nearestOnRing = static_cast<float>(k) * cellSize_ - offset;
            if (nearestOnRing > 0.0f && nearestOnRing * nearestOnRing + gap2 > bestDistance2) break;
        }
        if (k == 0) {
            consider(ox, oz);
            continue;
        }
        const int xa = std::max(0, ox - k), xb = std::min(width_ - 1, ox + k);
        if (oz - k >= 0)
            for (int x = xa; x <= xb; ++x) consider(x, oz - k);
        if (oz + k < depth_)
            for (int x = xa; x <= xb; ++x) consider(x, oz + k);
        const int za = std::max(0, oz - k + 1), zb = std::min(depth_ - 1, oz + k - 1);
        if (ox - k >= 0)
            for (int z = za; z <= zb; ++z) consider(ox - k, z);
        if (ox + k < width_)
            for (int z = za; z <= zb; ++z) consider(ox + k, z);
    }
    return best;
}

bool NavGrid::LineOfSight(glm::vec2 from, glm::vec2 to, int& work) const {
    const glm::vec2 a = (from - origin_) * inverseCellSize_;
    const glm::vec2 b = (to - origin_) * inverseCellSize_;
    int x = FastFloor(a.x), z = FastFloor(a.y);
    ++work;
    // Only the clearance is read (zero for a blocked cell), so a line touches one array.
    auto onGrid = [this](int cx, int cz) {
        return (static_cast<unsigned>(cx) < static_cast<unsigned>(width_)) & (static_cast<unsigned>(cz) < static_cast<unsigned>(depth_));
    };
    auto openAt = [this, &onGrid](int cx, int cz) { return onGrid(cx, cz) && clearance_[static_cast<std::size_t>(Cell(cx, cz))] != 0; };
    if (!onGrid(x, z)) return false;
    const glm::vec2 d = b - a;
    const int stepX = d.x > 0.0f ? 1 : -1;
    const int stepZ = d.y > 0.0f ? 1 : -1;
    constexpr float Far = std::numeric_limits<float>::max();
    // Segment parameter t in [0, 1] at the next x / z cell boundary, and per whole cell.
    const float deltaX = d.x != 0.0f ? 1.0f / std::abs(d.x) : Far;
    const float deltaZ = d.y != 0.0f ? 1.0f / std::abs(d.y) : Far;
    float nextX = d.x > 0.0f   ? (static_cast<float>(x + 1) - a.x) * deltaX
                  : d.x < 0.0f ? (a.x - static_cast<float>(x)) * deltaX
                               : Far;
    float nextZ = d.y > 0.0f   ? (static_cast<float>(z + 1) - a.y) * deltaZ
                  : d.y < 0.0f ? (a.y - static_cast<float>(z)) * deltaZ
                               : Far;
    // NOTE: the guard only matters for NaN or huge inputs; a sane segment ends well before it.
    for (int guard = 2 * (width_ + depth_) + 4; guard > 0; --guard) {
        const int open = clearance_[static_cast<std::size_t>(Cell(x, z))];
        if (open == 0) return false;
        if (open >= 4) {
            // The square of cells within open - 1 of this one is all walkable: stride to just
            // short of where the segment leaves it, and go on cell by cell from there.
            const float reach = static_cast<float>(open - 1);
            const float exitX = d.x > 0.0f   ? (static_cast<float>(x) + reach + 1.0f - a.x) * deltaX
                                : d.x < 0.0f ? (a.x - static_cast<float>(x) + reach) * deltaX
                                             : Far;
            const float exitZ = d.y > 0.0f   ? (static_cast<float>(z) + reach + 1.0f - a.y) * deltaZ
                                : d.y < 0.0f ? (a.y - static_cast<float>(z) + reach) * deltaZ
                                             : Far;
            const float exit = std::min(exitX, exitZ);
            ++work;
            if (exit > 1.0f) return true;
            // A thousandth of a cell short of the square's edge.
            const float t = exit - 1e-3f * std::min(deltaX, deltaZ);
            const float current = std::min(nextX, nextZ);
            if (t > current) {
                const int nx = std::clamp(FastFloor(a.x + d.x * t), x - open + 1, x + open - 1);
                const int nz = std::clamp(FastFloor(a.y + d.y * t), z - open + 1, z + open - 1);
                x = nx;
                z = nz;
                nextX = d.x > 0.0f   ? (static_cast<float>(x + 1) - a.x) * deltaX
                        : d.x < 0.0f ? (a.x - static_cast<float>(x)) * deltaX
                                     : Far;
                nextZ = d.y > 0.0f   ? (static_cast<float>(z + 1) - a.y) * deltaZ
                        : d.y < 0.0f ? (a.y - static_cast<float>(z)) * deltaZ
                                     : Far;
                continue;  // from the cell landed in
            }
        }
        const float t = std::min(nextX, nextZ);
        if (t > 1.0f) return true;
        // Clearance 2 or more: all eight neighbours are walkable, none needs a look.
        const bool aroundOpen = open >= 2;
        if (std::abs(nextX - nextZ) <= 1e-6f) {
            // Through a cell corner: both side cells must be free, as for a diagonal step.
            work += 3;
            if (!aroundOpen && (!openAt(x + stepX, z) || !openAt(x, z + stepZ))) return false;
            x += stepX;
            z += stepZ;
            nextX += deltaX;
            nextZ += deltaZ;
        } else if (nextX < nextZ) {
            ++work;
            x += stepX;
            nextX += deltaX;
        } else {
            ++work;
            z += stepZ;
            nextZ += deltaZ;
        }
        if (!onGrid(x, z)) return false;  // a blocked cell ends the line as the loop begins again
    }
    return false;
}

}  // namespace detail
