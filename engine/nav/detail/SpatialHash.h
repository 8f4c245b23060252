#pragma once
// Points (agents' xz) binned into square cells by hashing, rebuilt in place every step, to find
// the neighbours of each without looking at everyone.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace detail {

class SpatialHash {
public:
    // Bins points[0..count) in cells of cellSize. Grows its tables only when count passes the
    // most seen so far.
    void Build(const std::vector<glm::vec2>& points, std::size_t count, float cellSize);
    // Grows the tables for count points now, so Build up to that count allocates nothing.
    void Reserve(std::size_t count);

    // Calls visit(i, j) once for every pair of points in the same or neighbouring cells (some
    // may be far apart: the caller checks the distance).
    template <class Visit>
    void ForPairs(Visit&& visit) const;

private:
    std::uint32_t Bucket(std::int32_t x, std::int32_t z) const;
    std::int32_t CellOf(float v) const;

    float inverseCell_ = 1.0f;
    std::uint32_t mask_ = 0;
    std::vector<std::uint32_t> start_;   // per bucket, first entry in order_; one past for the last
    std::vector<std::uint32_t> order_;   // point indices grouped by bucket
    std::vector<std::uint32_t> bucket_;  // per point, its bucket
    std::vector<std::int32_t> cellX_;    // per point, its cell: tells apart cells sharing a bucket
    std::vector<std::int32_t> cellZ_;
    std::size_t count_ = 0;
};

template <class Visit>
void SpatialHash::ForPairs(Visit&& visit) const {
    // Each point looks at its own cell (later points only) and at half of the eight around it;
    // the other half looks back at it. So every pair comes up once.
    static constexpr std::int32_t Ahead[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (std::uint32_t i = 0; i < count_; ++i) {
        const std::int32_t cx = cellX_[i], cz = cellZ_[i];
        const std::uint32_t own = bucket_[i];
        for (std::uint32_t e = start_[own]; e < start_[own + 1]; ++e) {
            const std::uint32_t j = order_[e];
            if (j > i && cellX_[j] == cx && cellZ_[j] == cz) visit(i, j);
        }
        for (const auto& step : Ahead) {
            const std::int32_t nx = cx + step[0], nz = cz + step[1];
            const std::uint32_t b = Bucket(nx, nz);
            for (std::uint32_t e = start_[b]; e < start_[b + 1]; ++e) {
                const std::uint32_t j = order_[e];
                if (cellX_[j] == nx && cellZ_[j] == nz) visit(i, j);
            }
        }
    }
}

}  // namespace detail
