#pragma once
// BroadPhase — which collider boxes might touch, without testing every pair.
//
// A hashed uniform grid: each box goes into the cells it covers, and only boxes sharing a cell
// are compared, so the cost follows how crowded a neighbourhood is, not the square of the
// whole world. Boxes spanning very many cells (the ground, long walls) are kept aside and
// compared with everything; there are only ever a few of them.
//
// Still boxes (static colliders, sleepers) are filed in a grid of their own that is kept from
// round to round while they stay as they were, so a resting world costs next to nothing; only
// the moving boxes are filed anew each round, and only when one of them covers other cells than
// at the last filing. Its vectors keep their capacity, so a steady scene
// allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"

namespace detail {

class BroadPhase {
public:
    struct Pair {
        int a;  // ids as given to Add, a the lower
        int b;
    };

    explicit BroadPhase(float cellSizeMetres);

    // Forgets this round's boxes (the still grid is kept, to be compared with the next round's).
    void Clear();
    // isStatic boxes are never paired with each other.
    void Add(int id, const Bounds& box, bool isStatic);
    // Appends every pair of added boxes that overlap, each once (a the lower id), in an order
    // fixed by this round's boxes, whatever was kept from earlier rounds.
    void FindPairs(std::vector<Pair>& out);

    int stillRebuilds() const { return stillRebuilds_; }  // times the still grid was filed again

private:
    struct Item {
        Bounds box;
        int id;
        bool isStatic;
        bool large;
        glm::ivec3 firstCell;
        glm::ivec3 lastCell;
    };
    struct Entry {
        int item;
        int next;  // next entry of the same cell, or -1
    };
    struct Cell {
        std::uint64_t key;
        int head;  // first entry, or -1 when the slot is free
        glm::ivec3 coords;
    };

    // What a filing depends on, per box in order: the cells it covers and whether it is large.
    struct Span {
        glm::ivec3 firstCell;
        glm::ivec3 lastCell;
        bool large;
    };

    // A grid of cells, each a list of entries (open addressing, power-of-two size).
    struct Grid {
        std::vector<Entry> entries;
        std::vector<Cell> table;
        std::vector<int> usedCells;  // slots in use, in the order they were filled
        std::vector<Span> filed;     // the spans of the last filing, box by box
        void Reset(std::size_t filedEntries);
        int FindOrAdd(std::uint64_t key, glm::ivec3 coords);
        int Find(std::uint64_t key) const;  // -1 when the cell holds nothing
        // Every box that is not large. Boxes covering the same cells as at the last filing (the
        // same spans in the same order) leave the grid as it stands: filing them again would give
        // the very same slots, lists and order, since entries name boxes by their place.
        void File(const std::vector<Item>& items);
        bool SameSpans(const std::vector<Item>& items) const;
    };

    glm::ivec3 CellOf(glm::vec3 point) const;
    void MovingPairs(std::vector<Pair>& out) const;
    void MovingStillPairs(std::vector<Pair>& out) const;
    void LargePairs(std::vector<Pair>& out) const;

    // The cells of each id's box as last worked out, so a box that stays put is not rounded again.
    struct KnownCells {
        Bounds box;
        glm::ivec3 firstCell;
        glm::ivec3 lastCell;
        bool known = false;
    };

    float inverseCellSize_;
    std::vector<KnownCells> knownCells_;  // by id
    std::vector<Item> moving_;            // this round's moving boxes
    std::vector<Item> still_;             // this round's still boxes
    std::vector<Item> keptStill_;         // the still boxes filed in stillGrid_
    Grid movingGrid_;
    Grid stillGrid_;
    int stillRebuilds_ = 0;
};

}  // namespace detail
