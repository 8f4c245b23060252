#include "engine/nav/detail/SpatialHash.h"

#include <algorithm>
#include <cmath>

namespace detail {

std::int32_t SpatialHash::CellOf(float v) const {
    // Clamped so a wild coordinate cannot overflow the cast (NaN fails both tests: cell 0).
    const float cell = v * inverseCell_;
    if (!(cell > -1.0e6f)) return cell < 0.0f ? -1000000 : 0;
    if (!(cell < 1.0e6f)) return 1000000;
    return static_cast<std::int32_t>(std::floor(cell));
}

std::uint32_t SpatialHash::Bucket(std::int32_t x, std::int32_t z) const {
    const std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
    return h & mask_;
}

namespace {
// About two buckets a point keeps collisions rare; a power of two makes the hash a mask.
std::size_t BucketsFor(std::size_t count) {
    std::size_t buckets = 16;
    while (buckets < 2 * count) buckets *= 2;
    return buckets;
}
}  // namespace

void SpatialHash::Reserve(std::size_t count) {
    if (start_.size() < BucketsFor(count) + 1) start_.resize(BucketsFor(count) + 1);
    if (order_.size() < count) order_.resize(count);
    if (bucket_.size() < count) {
        bucket_.resize(count);
        cellX_.resize(count);
        cellZ_.resize(count);
    }
}

void SpatialHash::Build(const std::vector<glm::vec2>& points, std::size_t count, float cellSize) {
    inverseCell_ = 1.0f / std::max(cellSize, 1e-3f);
    const std::size_t buckets = BucketsFor(count);
    if (start_.size() < buckets + 1) start_.resize(buckets + 1);
    if (order_.size() < count) order_.resize(count);
    if (bucket_.size() < count) {
        bucket_.resize(count);
        cellX_.resize(count);
        cellZ_.resize(count);
    }
    count_ = count;
    mask_ = static_cast<std::uint32_t>(buckets - 1);

    // A counting sort: sizes, then running starts, then placement.
    std::fill(start_.begin(), start_.begin() + static_cast<std::ptrdiff_t>(buckets + 1), 0u);
    for (std::size_t i = 0; i < count; ++i) {
        cellX_[i] = CellOf(points[i].x);
        cellZ_[i] = CellOf(points[i].y);
        bucket_[i] = Bucket(cellX_[i], cellZ_[i]);
        ++start_[bucket_[i] + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    // Fill from the back of each bucket so start_ ends up as the bucket starts again.
    for (std::size_t i = count; i-- > 0;) order_[--start_[bucket_[i] + 1]] = static_cast<std::uint32_t>(i);
    // start_[b + 1] now holds bucket b's first entry; shift down one.
    for (std::size_t b = 0; b < buckets; ++b) start_[b] = start_[b + 1];
    start_[buckets] = static_cast<std::uint32_t>(count);
}

}  // namespace detail
