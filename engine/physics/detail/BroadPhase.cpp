#include "engine/physics/detail/BroadPhase.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace detail {

namespace {

// Beyond this many cells a box is cheaper to compare with everything than to file everywhere.
constexpr int kMaxCellsPerItem = 64;
constexpr int kCoordLimit = (1 << 20) - 1;  // packs into 21 bits per axis

std::uint64_t PackCell(glm::ivec3 c) {
    const auto x = static_cast<std::uint64_t>(c.x + kCoordLimit + 1) & 0x1fffffu;
    const auto y = static_cast<std::uint64_t>(c.y + kCoordLimit + 1) & 0x1fffffu;
    const auto z = static_cast<std::uint64_t>(c.z + kCoordLimit + 1) & 0x1fffffu;
    return x | (y << 21) | (z << 42);
}

bool Touch(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace

BroadPhase::BroadPhase(float cellSizeMeters) : inverseCellSize_(1.0f / cellSizeMeters) {
    assert(cellSizeMeters > 0.0f);
    items_.reserve(256);
    large_.reserve(16);
    entries_.reserve(1024);
    table_.assign(256, Cell{0, -1, glm::ivec3(0)});
    usedCells_.reserve(256);
}

void BroadPhase::Clear() {
    items_.clear();
    large_.clear();
}

glm::ivec3 BroadPhase::CellOf(glm::vec3 point) const {
    glm::ivec3 c;
    for (int k = 0; k < 3; ++k) {
        const float f = std::floor(point[k] * inverseCellSize_);
        c[k] = static_cast<int>(glm::clamp(f, -static_cast<float>(kCoordLimit), static_cast<float>(kCoordLimit)));
    }
    return c;
}

void BroadPhase::Add(int id, const Bounds& box, bool isStatic) {
    Item item{box, id, isStatic, false, CellOf(box.min), CellOf(box.max)};
    const glm::ivec3 span = item.lastCell - item.firstCell + glm::ivec3(1);
    // In 64-bit: a huge box would overflow the product.
    const long long cells = static_cast<long long>(span.x) * span.y * span.z;
    item.large = cells > kMaxCellsPerItem;
    if (item.large) large_.push_back(static_cast<int>(items_.size()));
    items_.push_back(item);
}

int BroadPhase::FindOrAddCell(glm::ivec3 coords) {
    const std::uint64_t key = PackCell(coords);
    const std::size_t mask = table_.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    while (table_[slot].head >= 0) {
        if (table_[slot].key == key) return static_cast<int>(slot);
        slot = (slot + 1) & mask;
    }
    table_[slot].key = key;
    table_[slot].coords = coords;
    usedCells_.push_back(static_cast<int>(slot));
    return static_cast<int>(slot);
}

void BroadPhase::FindPairs(std::vector<Pair>& out) {
    // Free the slots of the last round, then size the table for this one (half full at most).
    for (int slot : usedCells_) table_[slot].head = -1;
    usedCells_.clear();
    std::size_t filed = 0;
    for (const Item& item : items_) {
        if (item.large) continue;
        const glm::ivec3 span = item.lastCell - item.firstCell + glm::ivec3(1);
        filed += static_cast<std::size_t>(span.x * span.y * span.z);
    }
    std::size_t size = table_.size();
    while (size < filed * 2) size *= 2;
    if (size != table_.size()) table_.assign(size, Cell{0, -1, glm::ivec3(0)});

    entries_.clear();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const Item& item = items_[i];
        if (item.large) continue;
        for (int x = item.firstCell.x; x <= item.lastCell.x; ++x) {
            for (int y = item.firstCell.y; y <= item.lastCell.y; ++y) {
                for (int z = item.firstCell.z; z <= item.lastCell.z; ++z) {
                    const int slot = FindOrAddCell({x, y, z});
                    // A fresh slot reads head -1 until this entry is linked in.
                    entries_.push_back({i, table_[slot].head});
                    table_[slot].head = static_cast<int>(entries_.size()) - 1;
                }
            }
        }
    }

    for (int slot : usedCells_) {
        const Cell& cell = table_[slot];
        for (int e1 = cell.head; e1 >= 0; e1 = entries_[e1].next) {
            for (int e2 = entries_[e1].next; e2 >= 0; e2 = entries_[e2].next) {
                int p = entries_[e1].item;
                int q = entries_[e2].item;
                const Item& a = items_[p];
                const Item& b = items_[q];
                if (a.isStatic && b.isStatic) continue;
                if (!Touch(a.box, b.box)) continue;
                // Both boxes share every cell their overlap covers; report the pair only in the
                // cell holding the overlap's lowest corner, so it comes out once.
                if (CellOf(glm::max(a.box.min, b.box.min)) != cell.coords) continue;
                if (p > q) std::swap(p, q);
                out.push_back({items_[p].id, items_[q].id});
            }
        }
    }

    for (int l : large_) {
        const Item& big = items_[l];
        for (int k = 0; k < static_cast<int>(items_.size()); ++k) {
            if (k == l) continue;
            const Item& other = items_[k];
            if (other.large && k < l) continue;  // that pair came out when k was the big one
            if (big.isStatic && other.isStatic) continue;
            if (!Touch(big.box, other.box)) continue;
            out.push_back(k < l ? Pair{other.id, big.id} : Pair{big.id, other.id});
        }
    }
}

}  // namespace detail
