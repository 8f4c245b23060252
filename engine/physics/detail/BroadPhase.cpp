#include "engine/physics/detail/BroadPhase.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace detail {

namespace {

// Beyond this many cells a box is cheaper to compare with everything than to file everywhere.
constexpr int MaxCellsPerItem = 64;
constexpr int CoordLimit = (1 << 20) - 1;  // packs into 21 bits per axis

std::uint64_t PackCell(glm::ivec3 c) {
    const auto x = static_cast<std::uint64_t>(c.x + CoordLimit + 1) & 0x1fffffu;
    const auto y = static_cast<std::uint64_t>(c.y + CoordLimit + 1) & 0x1fffffu;
    const auto z = static_cast<std::uint64_t>(c.z + CoordLimit + 1) & 0x1fffffu;
    return x | (y << 21) | (z << 42);
}

bool Touch(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool SameBox(const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; }

std::size_t SlotOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}

}  // namespace

BroadPhase::BroadPhase(float cellSizeMetres) : inverseCellSize_(1.0f / cellSizeMetres) {
    assert(cellSizeMetres > 0.0f);
    moving_.reserve(256);
    still_.reserve(256);
    keptStill_.reserve(256);
    knownCells_.reserve(256);
    for (Grid* grid : {&movingGrid_, &stillGrid_}) {
        grid->entries.reserve(1024);
        grid->table.assign(256, Cell{0, -1, glm::ivec3(0)});
        grid->usedCells.reserve(256);
        grid->filed.reserve(256);
    }
}

void BroadPhase::Clear() {
    moving_.clear();
    still_.clear();
}

glm::ivec3 BroadPhase::CellOf(glm::vec3 point) const {
    // Clamping before rounding down gives what rounding down first would (the limits are whole
    // numbers), and inside the limits a truncation stepped down below a negative fraction is the
    // floor, without a call to floorf (which the portable x86-64 baseline has no instruction for).
    constexpr float FloatLimit = static_cast<float>(CoordLimit);
    glm::ivec3 c;
    for (int k = 0; k < 3; ++k) {
        const float f = glm::clamp(point[k] * inverseCellSize_, -FloatLimit, FloatLimit);
        int truncated = static_cast<int>(f);
        if (static_cast<float>(truncated) > f) --truncated;
        c[k] = truncated;
    }
    return c;
}

void BroadPhase::Add(int id, const Bounds& box, bool isStatic) {
    Item item{box, id, isStatic, false, glm::ivec3(0), glm::ivec3(0)};
    // The same box (compared as numbers: a zero of either sign rounds down to the same cell)
    // covers the same cells.
    KnownCells* known = nullptr;
    if (id >= 0) {
        if (static_cast<std::size_t>(id) >= knownCells_.size()) knownCells_.resize(static_cast<std::size_t>(id) + 1);
        known = &knownCells_[static_cast<std::size_t>(id)];
    }
    if (known != nullptr && known->known && SameBox(known->box, box)) {
        item.firstCell = known->firstCell;
        item.lastCell = known->lastCell;
    } else if (glm::any(glm::isnan(box.min)) || glm::any(glm::isnan(box.max))) {
        // A box with a NaN corner (never equal to a known one) has no cells to be filed in: it is
        // kept aside with the large ones, where it touches nothing, since every comparison with
        // a NaN is false.
        item.large = true;
        (isStatic ? still_ : moving_).push_back(item);
        return;
    } else {
        item.firstCell = CellOf(box.min);
        item.lastCell = CellOf(box.max);
        if (known != nullptr) *known = {box, item.firstCell, item.lastCell, true};
    }
    const glm::ivec3 span = item.lastCell - item.firstCell + glm::ivec3(1);
    // In 64-bit: a huge box would overflow the product.
    const long long cells = static_cast<long long>(span.x) * span.y * span.z;
    item.large = cells > MaxCellsPerItem;
    (isStatic ? still_ : moving_).push_back(item);
}

// ---- a grid ----

void BroadPhase::Grid::Reset(std::size_t filedEntries) {
    // Free the slots of the last filing, then size the table for this one (half full at most).
    for (int slot : usedCells) table[static_cast<std::size_t>(slot)].head = -1;
    usedCells.clear();
    entries.clear();
    std::size_t size = table.size();
    while (size < filedEntries * 2) size *= 2;
    if (size != table.size()) table.assign(size, Cell{0, -1, glm::ivec3(0)});
}

int BroadPhase::Grid::FindOrAdd(std::uint64_t key, glm::ivec3 coords) {
    const std::size_t mask = table.size() - 1;
    std::size_t slot = SlotOf(key, mask);
    while (table[slot].head >= 0) {
        if (table[slot].key == key) return static_cast<int>(slot);
        slot = (slot + 1) & mask;
    }
    table[slot].key = key;
    table[slot].coords = coords;
    usedCells.push_back(static_cast<int>(slot));
    return static_cast<int>(slot);
}

int BroadPhase::Grid::Find(std::uint64_t key) const {
    const std::size_t mask = table.size() - 1;
    for (std::size_t slot = SlotOf(key, mask); table[slot].head >= 0; slot = (slot + 1) & mask) {
        if (table[slot].key == key) return static_cast<int>(slot);
    }
    return -1;
}

bool BroadPhase::Grid::SameSpans(const std::vector<Item>& items) const {
    if (items.size() != filed.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const Span& span = filed[i];
        if (item.large != span.large || item.firstCell != span.firstCell || item.lastCell != span.lastCell) return false;
    }
    return true;
}

void BroadPhase::Grid::File(const std::vector<Item>& items) {
    if (SameSpans(items)) return;
    filed.clear();
    for (const Item& item : items) filed.push_back({item.firstCell, item.lastCell, item.large});
    std::size_t filedCount = 0;
    for (const Item& item : items) {
        if (item.large) continue;
        const glm::ivec3 span = item.lastCell - item.firstCell + glm::ivec3(1);
        filedCount += static_cast<std::size_t>(span.x * span.y * span.z);
    }
    Reset(filedCount);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const Item& item = items[static_cast<std::size_t>(i)];
        if (item.large) continue;
        for (int x = item.firstCell.x; x <= item.lastCell.x; ++x) {
            for (int y = item.firstCell.y; y <= item.lastCell.y; ++y) {
                for (int z = item.firstCell.z; z <= item.lastCell.z; ++z) {
                    const int slot = FindOrAdd(PackCell({x, y, z}), {x, y, z});
                    // A fresh slot reads head -1 until this entry is linked in.
                    entries.push_back({i, table[static_cast<std::size_t>(slot)].head});
                    table[static_cast<std::size_t>(slot)].head = static_cast<int>(entries.size()) - 1;
                }
            }
        }
    }
}

// ---- pairs ----

void BroadPhase::MovingPairs(std::vector<Pair>& out) const {
    for (int slot : movingGrid_.usedCells) {
        const Cell& cell = movingGrid_.table[static_cast<std::size_t>(slot)];
        for (int e1 = cell.head; e1 >= 0; e1 = movingGrid_.entries[static_cast<std::size_t>(e1)].next) {
            for (int e2 = movingGrid_.entries[static_cast<std::size_t>(e1)].next; e2 >= 0;
                 e2 = movingGrid_.entries[static_cast<std::size_t>(e2)].next) {
                const Item& a = moving_[static_cast<std::size_t>(movingGrid_.entries[static_cast<std::size_t>(e1)].item)];
                const Item& b = moving_[static_cast<std::size_t>(movingGrid_.entries[static_cast<std::size_t>(e2)].item)];
                if (!Touch(a.box, b.box)) continue;
                // Both boxes share every cell their overlap covers; report the pair only in the
                // cell holding the overlap's lowest corner, so it comes out once. Rounding down to
                // a cell never runs backwards along an axis, so the cell of the larger of two
                // corners is the larger of their cells: no rounding needed here.
                if (glm::max(a.firstCell, b.firstCell) != cell.coords) continue;
                out.push_back({std::min(a.id, b.id), std::max(a.id, b.id)});
            }
        }
    }
}

void BroadPhase::MovingStillPairs(std::vector<Pair>& out) const {
    if (stillGrid_.usedCells.empty()) return;
    for (const Item& m : moving_) {
        if (m.large) continue;
        for (int x = m.firstCell.x; x <= m.lastCell.x; ++x) {
            for (int y = m.firstCell.y; y <= m.lastCell.y; ++y) {
                for (int z = m.firstCell.z; z <= m.lastCell.z; ++z) {
                    const int slot = stillGrid_.Find(PackCell({x, y, z}));
                    if (slot < 0) continue;
                    const glm::ivec3 coords{x, y, z};
                    for (int e = stillGrid_.table[static_cast<std::size_t>(slot)].head; e >= 0;
                         e = stillGrid_.entries[static_cast<std::size_t>(e)].next) {
                        const Item& s = keptStill_[static_cast<std::size_t>(stillGrid_.entries[static_cast<std::size_t>(e)].item)];
                        if (!Touch(m.box, s.box)) continue;
                        if (glm::max(m.firstCell, s.firstCell) != coords) continue;
                        out.push_back({std::min(m.id, s.id), std::max(m.id, s.id)});
                    }
                }
            }
        }
    }
}

void BroadPhase::LargePairs(std::vector<Pair>& out) const {
    auto pair = [&out](const Item& a, const Item& b) {
        if (Touch(a.box, b.box)) out.push_back({std::min(a.id, b.id), std::max(a.id, b.id)});
    };
    // A large moving box against every other box; a large still one against every moving box
    // (still pairs never count). Each pair once: two large moving boxes by their order.
    for (std::size_t l = 0; l < moving_.size(); ++l) {
        const Item& big = moving_[l];
        if (!big.large) continue;
        for (std::size_t k = 0; k < moving_.size(); ++k) {
            if (k == l || (moving_[k].large && k < l)) continue;
            pair(big, moving_[k]);
        }
        for (const Item& s : keptStill_) pair(big, s);
    }
    for (const Item& big : keptStill_) {
        if (!big.large) continue;
        for (const Item& m : moving_) {
            if (!m.large) pair(big, m);
        }
    }
}

void BroadPhase::FindPairs(std::vector<Pair>& out) {
    // The still grid stands as long as the still boxes are the very same as when it was filed.
    bool same = still_.size() == keptStill_.size();
    for (std::size_t i = 0; same && i < still_.size(); ++i) {
        same = still_[i].id == keptStill_[i].id && SameBox(still_[i].box, keptStill_[i].box);
    }
    if (!same) {
        keptStill_.assign(still_.begin(), still_.end());
        stillGrid_.File(keptStill_);
        ++stillRebuilds_;
    }
    movingGrid_.File(moving_);

    // The order follows this round's boxes alone (what was kept from earlier rounds is the very
    // same as this round's still boxes), so every run of a scene pairs in the same order.
    MovingPairs(out);
    MovingStillPairs(out);
    LargePairs(out);
}

}  // namespace detail
