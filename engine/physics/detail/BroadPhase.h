#pragma once
// BroadPhase — which collider boxes might touch, without testing every pair.
//
// A hashed uniform grid: each box goes into the cells it covers, and only boxes sharing a cell
// are compared, so the cost follows how crowded a neighbourhood is, not the square of the
// whole world. Boxes spanning very many cells (the ground, long walls) are kept aside and
// compared with everything; there are only ever a few of them.
//
// Rebuilt from scratch for every query round; its vectors keep their capacity, so a steady
// scene allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"

namespace detail {

class BroadPhase {
public:
    struct Pair {
        int a;  // ids as given to Add, a added before b
        int b;
    };

    explicit BroadPhase(float cellSizeMeters);

    void Clear();
    // isStatic boxes are never paired with each other.
    void Add(int id, const Bounds& box, bool isStatic);
    // Appends every pair of added boxes that overlap, each once, in an order fixed by the
    // order of the Add calls.
    void FindPairs(std::vector<Pair>& out);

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

    glm::ivec3 CellOf(glm::vec3 point) const;
    int FindOrAddCell(glm::ivec3 coords);

    float inverseCellSize_;
    std::vector<Item> items_;
    std::vector<int> large_;
    std::vector<Entry> entries_;
    std::vector<Cell> table_;        // open addressing, power-of-two size
    std::vector<int> usedCells_;     // slots in use, in the order they were filled
};

}  // namespace detail
