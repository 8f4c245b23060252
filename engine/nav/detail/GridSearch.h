#pragma once
// One path search on the walkable grid, able to stop when its node budget runs out and go on
// later. It runs over the grid's corner graph (A* from corner to corner, sight lines to the
// start and the end drawn only when a leg is taken); should that ever miss, over the cells
// themselves (A*, eight ways, no corner cutting), the cell path then pulled tight into corners.
#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/Navigation.h"
#include "engine/nav/detail/CornerGraph.h"

namespace detail {

class NavGrid;

class GridSearch {
public:
    // Sets up a search from `from` to `to` (world xz): picks the start cell (the nearest walkable
    // one when `from` is off the area), the end (`to` itself when reachable, else the nearest
    // reachable cell centre) and the status. False when there is no walkable ground. A straight
    // line needs no search: done() at once. work grows by the cells looked at.
    bool Begin(const NavGrid& grid, glm::vec2 from, glm::vec2 to, int& work);
    // Expands nodes while budget lasts (budget shrinks by those used); true once done.
    bool Run(const NavGrid& grid, int& budget);
    // The finished path's corners with y on the ground, replacing out's contents.
    void Corners(const NavGrid& grid, std::vector<glm::vec3>& out, int& work);
    void Cancel() { state_ = State::Idle; }

    bool active() const { return state_ != State::Idle; }  // begun and not cancelled
    bool done() const { return state_ == State::Done; }
    NavPathStatus status() const { return status_; }

private:
    enum class State : std::uint8_t {
        Idle,
        Searching,
        Done
    };

    // An open cell with its keys, kept in the heap itself so ordering reads no other memory.
    struct Open {
        float f;  // cost so far plus estimate
        float g;  // cost so far
        std::int32_t cell;
    };
    static bool Before(const Open& a, const Open& b) {  // heap order: lower f, then deeper
        return a.f != b.f ? a.f < b.f : a.g > b.g;
    }

    // A step of the corner search: reaching `node` (a corner, or EndNode) from `from` (a corner,
    // or StartNode). Entries may repeat a corner; the first one taken counts. Legs between two
    // corners are known to be in sight; from the start, sight is asked when the leg is taken.
    // The leg on from a corner to the end would be the next one taken (as long as the corner's
    // key, and further on), so its sight line is drawn as the corner closes; it goes on the
    // heap only when the budget runs out first.
    struct Leg {
        // The heap's order in one number: length so far plus the straight line to the end (f)
        // in the high half, then the length so far (g) turned round, so that of two legs as long
        // the one further on comes first. Both are never negative, so their bits order as they
        // do.
        std::uint64_t key = 0;
        std::int32_t node = 0;
        std::int32_t from = 0;

        static Leg Make(float f, float g, std::int32_t node, std::int32_t from) {
            return {(static_cast<std::uint64_t>(Bits(f)) << 32) | (0xffffffffu - Bits(g)), node, from};
        }
        float f() const { return FromBits(static_cast<std::uint32_t>(key >> 32)); }
        float g() const { return FromBits(0xffffffffu - static_cast<std::uint32_t>(key)); }
        // A float's bits and back (the web build's library has no std::bit_cast).
        static std::uint32_t Bits(float v) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            return bits;
        }
        static float FromBits(std::uint32_t bits) {
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
    };
    static constexpr std::int32_t StartNode = -1;
    static constexpr std::int32_t EndNode = -2;
    // Heap order: lower f, then longer g. An object, not a function, so the heap inlines it.
    struct LegAfter {
        bool operator()(const Leg& a, const Leg& b) const { return a.key > b.key; }
    };

    void BeginCorners(const NavGrid& grid, int region, int& work);
    void BeginCells(const NavGrid& grid);
    bool RunCorners(const NavGrid& grid, int& budget);
    bool RunCells(const NavGrid& grid, int& budget);
    void PushLeg(const Leg& leg);
    void FinishAt(const CornerGraph& graph, int last);  // the corner path ends at corner `last`: done

    float Heuristic(int x, int z) const;
    void Push(int cell, int x, int z, float g, int parent);
    int PopMin();
    void SiftUp(int at);
    void SiftDown(int at);

    State state_ = State::Idle;
    NavPathStatus status_ = NavPathStatus::Invalid;
    glm::vec2 start_{0.0f};
    glm::vec2 end_{0.0f};
    int startCell_ = -1;
    int goalCell_ = -1;
    int goalX_ = 0;
    int goalZ_ = 0;
    bool direct_ = false;       // a straight line from start to end: no cell path
    bool overCorners_ = false;  // searching (or found) over the corner graph: cells_ are turns
    int closest_ = -1;          // the expanded cell nearest the goal, should the goal be missed

    // Per cell, valid where stamp equals search_ (so a new search needs no clearing).
    std::uint32_t search_ = 0;
    std::vector<std::uint32_t> stamp_;
    std::vector<std::uint8_t> closed_;
    std::vector<float> g_;
    std::vector<float> h_;
    std::vector<std::int32_t> parent_;
    std::vector<std::int32_t> heapIndex_;  // where the cell sits in heap_, -1 when not there
    std::vector<Open> heap_;               // open cells, a binary min-heap
    std::vector<std::int32_t> cells_;      // the finished cell path, start to goal

    // Per corner of the graph, what this search knows of it: one record, so a look at a corner
    // reads one small piece of memory. Valid where stamp equals search_.
    struct CornerState {
        std::uint32_t stamp = 0;
        float g = 0.0f;                 // shortest length offered over seen legs
        std::int32_t from = StartNode;  // the corner before it once closed, or StartNode
        std::uint8_t closed = 0;
    };
    std::vector<CornerState> cornerState_;
    // Per corner, worked out for every corner as a search begins: its straight lines to the end
    // and to the start, and its leg from the start's key (-1: no leg).
    std::vector<float> toEnd_;
    std::vector<float> fromStart_;
    std::vector<float> key_;
    std::vector<Leg> legs_;       // open legs, a binary heap by LegAfter, in [0, legCount_)
    std::vector<Leg> waiting_;    // legs from the start longer than reach_, once listed
    bool waitingListed_ = false;  // waiting_ holds them (else waitingCount_ only counts them)
    std::ptrdiff_t legCount_ = 0;
    std::ptrdiff_t waitingCount_ = 0;
    float reach_ = 0.0f;  // legs no longer than this are in legs_
};

}  // namespace detail
