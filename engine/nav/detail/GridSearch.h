#pragma once
// One path search on the walkable grid (A*, eight ways, no corner cutting), able to stop when
// its node budget runs out and go on later; then the cell path pulled tight into corners.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/Navigation.h"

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

    bool active() const { return state_ != State::Idle; }   // begun and not cancelled
    bool done() const { return state_ == State::Done; }
    NavPathStatus status() const { return status_; }

private:
    enum class State : std::uint8_t { Idle, Searching, Done };

    // An open cell with its keys, kept in the heap itself so ordering reads no other memory.
    struct Open {
        float f;          // cost so far plus estimate
        float g;          // cost so far
        std::int32_t cell;
    };
    static bool Before(const Open& a, const Open& b) {   // heap order: lower f, then deeper
        return a.f != b.f ? a.f < b.f : a.g > b.g;
    }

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
    int closest_ = -1;          // the expanded cell nearest the goal, should the goal be missed

    // Per cell, valid where stamp equals search_ (so a new search needs no clearing).
    std::uint32_t search_ = 0;
    std::vector<std::uint32_t> stamp_;
    std::vector<std::uint8_t> closed_;
    std::vector<float> g_;
    std::vector<float> h_;
    std::vector<std::int32_t> parent_;
    std::vector<std::int32_t> heapIndex_;   // where the cell sits in heap_, -1 when not there
    std::vector<Open> heap_;                // open cells, a binary min-heap
    std::vector<std::int32_t> cells_;       // the finished cell path, start to goal
};

}  // namespace detail
