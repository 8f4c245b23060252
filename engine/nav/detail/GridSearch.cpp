#include "engine/nav/detail/GridSearch.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/nav/detail/NavGrid.h"

namespace detail {

namespace {

constexpr float Diagonal = 1.41421356f;
// A hair over 1 makes ties between equally short paths go to the one nearer the goal, which
// saves most of the nodes an open field would otherwise cost; paths stay within 0.1% of best.
constexpr float Greed = 1.001f;

}  // namespace

bool GridSearch::Begin(const NavGrid& grid, glm::vec2 from, glm::vec2 to, int& work) {
    state_ = State::Idle;
    status_ = NavPathStatus::Invalid;
    cells_.clear();
    if (grid.walkableCount() == 0) return false;
    if (!std::isfinite(from.x + from.y + to.x + to.y)) return false;

    startCell_ = grid.CellAt(from);
    start_ = from;
    if (startCell_ == NavGrid::None || !grid.Walkable(startCell_)) {
        startCell_ = grid.NearestWalkable(from, NavGrid::None, work);
        if (startCell_ == NavGrid::None) return false;
        start_ = grid.CellCenter(startCell_);
    }
    const int region = grid.Region(startCell_);
    goalCell_ = grid.CellAt(to);
    if (goalCell_ != NavGrid::None && grid.Walkable(goalCell_) && grid.Region(goalCell_) == region) {
        end_ = to;
        status_ = NavPathStatus::Complete;
    } else {
        // Unreachable: aim for the reachable ground nearest the wish instead. Labelled regions
        // make this a ring search, not a flood of the whole region.
        goalCell_ = grid.NearestWalkable(to, region, work);
        assert(goalCell_ != NavGrid::None && "the start's own region holds at least the start");
        end_ = grid.CellCenter(goalCell_);
        status_ = NavPathStatus::Partial;
    }

    direct_ = startCell_ == goalCell_ || grid.LineOfSight(start_, end_, work);
    overCorners_ = false;
    if (direct_) {
        state_ = State::Done;
        return true;
    }

    // A path has no more turns (or cells) than the grid has cells: room made once.
    const std::size_t count = static_cast<std::size_t>(grid.cellCount());
    if (cells_.capacity() < count) cells_.reserve(count);
    const CornerGraph& graph = grid.corners();
    const std::size_t corners = static_cast<std::size_t>(graph.size());
    const std::size_t mostLegs = corners * 2 + static_cast<std::size_t>(graph.edgeCount()) + 1;
    if (cornerState_.size() != corners || legs_.size() != mostLegs) {
        // Only after the grid was built with other corners.
        cornerState_.assign(corners, CornerState{});
        toEnd_.assign(corners, 0.0f);
        fromStart_.assign(corners, 0.0f);
        key_.assign(corners, 0.0f);
        // Every leg from the start, every edge once, every leg to the end: the most there can be.
        legs_.assign(mostLegs, Leg{});
        waiting_.assign(corners, Leg{});
        // search_ goes on counting: the cells' stamps may hold earlier searches' numbers.
    }
    if (++search_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        for (CornerState& state : cornerState_) state.stamp = 0u;
        search_ = 1;
    }
    state_ = State::Searching;
    if (graph.size() > 0) {
        BeginCorners(grid, region, work);
    } else {
        BeginCells(grid);
    }
    return true;
}

void GridSearch::BeginCells(const NavGrid& grid) {
    const std::size_t count = static_cast<std::size_t>(grid.cellCount());
    if (stamp_.size() != count) {
        // The cells' records (21 bytes a cell) are made the first time a search needs them,
        // which the corner graph makes rare, and again only after the grid was built at a new
        // size. Fresh stamps are 0, below any search's number.
        stamp_.assign(count, 0);
        closed_.assign(count, 0);
        g_.assign(count, 0.0f);
        h_.assign(count, 0.0f);
        parent_.assign(count, -1);
        heapIndex_.assign(count, -1);
        heap_.clear();
        heap_.reserve(count);
    }
    overCorners_ = false;
    heap_.clear();
    goalX_ = grid.CellX(goalCell_);
    goalZ_ = grid.CellZ(goalCell_);
    closest_ = startCell_;
    Push(startCell_, grid.CellX(startCell_), grid.CellZ(startCell_), 0.0f, -1);
}

void GridSearch::PushLeg(const Leg& leg) {
    assert(static_cast<std::size_t>(legCount_) < legs_.size() && "room for every leg a search can open");
    legs_[static_cast<std::size_t>(legCount_++)] = leg;
    std::push_heap(legs_.begin(), legs_.begin() + legCount_, LegAfter{});
}

void GridSearch::BeginCorners(const NavGrid& grid, int region, int& work) {
    overCorners_ = true;
    legCount_ = 0;
    waitingCount_ = 0;
    const CornerGraph& graph = grid.corners();
    // A leg from the start to every corner it could wrap round; whether the start sees it is
    // asked only if the leg is ever the best one open. Only legs inside an ellipse round start
    // and end go on the heap at first; the rest wait until the search reaches past the ellipse
    // (nothing further can be taken before it does, so the order of legs taken is the same).
    const float straight = glm::length(end_ - start_);
    reach_ = straight + 4.0f * grid.cellSize();
    // First every corner's two straight lines (to the start, to the end) and its leg's key, in
    // one pass over plain arrays that the compiler does several corners at a time: -1 for a
    // corner the start cannot wrap round, or in another region.
    const int count = graph.size();
    const glm::vec2* points = graph.points();
    const glm::vec2* tips = graph.tips();
    const std::int32_t* regions = graph.regions();
    float* toEnd = toEnd_.data();
    float* fromStart = fromStart_.data();
    float* key = key_.data();
    const float sx = start_.x, sz = start_.y, ex = end_.x, ez = end_.y;
    for (int i = 0; i < count; ++i) {
        const float px = points[i].x, pz = points[i].y;
        const float dx = sx - px, dz = sz - pz;  // towards the start
        const float fx = ex - px, fz = ez - pz;  // towards the end
        const float g = std::sqrt(dx * dx + dz * dz);
        const float h = std::sqrt(fx * fx + fz * fz);
        const int away = static_cast<int>(dx * tips[i].x < 0.0f) & static_cast<int>(dz * tips[i].y < 0.0f);  // !CanWrap
        const int leg = static_cast<int>(regions[i] == region) & (away ^ 1);
        const float f = g + h;
        fromStart[i] = g;
        toEnd[i] = h;
        key[i] = leg != 0 ? f : -1.0f;
    }
    // Then the legs inside the ellipse onto the heap, the others only counted: they are listed
    // once the search first reaches past the ellipse, which most searches never do. Without
    // branching on the corner (which corners lie inside depends on where the query lies, which
    // no branch predictor guesses): every leg is written to the heap's next slot and counted
    // only when it belongs there.
    Leg* legs = legs_.data();
    const float reach = reach_;
    std::ptrdiff_t legCount = 0;
    int beyond = 0;
    for (int i = 0; i < count; ++i) {
        const float f = key[i];
        beyond += static_cast<int>(f > reach);
        legs[legCount] = Leg::Make(f, fromStart[i], i, StartNode);
        legCount += static_cast<int>(f >= 0.0f) & static_cast<int>(f <= reach);
    }
    legCount_ = legCount;
    waitingCount_ = beyond;
    waitingListed_ = false;
    std::make_heap(legs_.begin(), legs_.begin() + legCount_, LegAfter{});
    work += graph.size() / 8;
}

bool GridSearch::RunCorners(const NavGrid& grid, int& budget) {
    const CornerGraph& graph = grid.corners();
    int work = 0;  // cells the sight lines crossed; each line is charged as one node instead
    while (budget > 0) {
        while (waitingCount_ > 0 && (legCount_ == 0 || legs_.front().f() > reach_)) {
            // The search reached past the ellipse: let in the legs from the start that it now
            // holds, the ellipse grown by a quarter each time.
            if (!waitingListed_) {
                // The legs beyond the first ellipse, in the corners' order.
                waitingListed_ = true;
                std::ptrdiff_t listed = 0;
                for (int i = 0; i < graph.size(); ++i) {
                    const float f = key_[static_cast<std::size_t>(i)];
                    if (f > reach_) waiting_[static_cast<std::size_t>(listed++)] = Leg::Make(f, fromStart_[static_cast<std::size_t>(i)], i, StartNode);
                }
                waitingCount_ = listed;
            }
            reach_ *= 1.25f;
            std::size_t kept = 0;
            for (std::ptrdiff_t w = 0; w < waitingCount_; ++w) {
                const Leg& leg = waiting_[static_cast<std::size_t>(w)];
                if (leg.f() <= reach_) {
                    PushLeg(leg);
                } else {
                    waiting_[kept++] = leg;
                }
            }
            waitingCount_ = static_cast<std::ptrdiff_t>(kept);
        }
        if (legCount_ == 0) {
            // The corners missed a way the regions promise: search the cells instead.
            BeginCells(grid);
            return RunCells(grid, budget);
        }
        std::pop_heap(legs_.begin(), legs_.begin() + legCount_, LegAfter{});
        const Leg leg = legs_[static_cast<std::size_t>(--legCount_)];
        --budget;
        const glm::vec2 from = leg.from == StartNode ? start_ : graph.point(leg.from);
        if (leg.node == EndNode) {
            // Left on the heap by a corner that closed as the budget ran out.
            --budget;  // a sight line
            if (!grid.LineOfSight(from, end_, work)) continue;
            FinishAt(graph, leg.from);
            return true;
        }
        CornerState& node = cornerState_[static_cast<std::size_t>(leg.node)];
        if (node.stamp == search_ && node.closed != 0) continue;
        const glm::vec2 here = graph.point(leg.node);
        const glm::vec2 tip = graph.tip(leg.node);
        if (leg.from == StartNode) {
            --budget;  // a sight line
            // Drawn from the corner: a line through the corner's own block fails at once.
            if (!grid.LineOfSight(here, from, work)) continue;
        }
        node.stamp = search_;
        node.closed = 1;
        node.g = leg.g();
        node.from = leg.from;
        if (CornerGraph::Taut(here, tip, from, end_)) {
            // The leg on to the end is as long as this one's key and goes further, so it would
            // be the next one taken: its sight line is drawn now, without the trip through the
            // heap (charged as that leg and its line would be). Only should the budget not
            // stretch to it does the leg wait on the heap for the next run.
            const float total = leg.g() + toEnd_[static_cast<std::size_t>(leg.node)];
            if (budget < 2) {
                PushLeg(Leg::Make(total, total, EndNode, leg.node));
            } else {
                budget -= 2;
                if (grid.LineOfSight(here, end_, work)) {
                    FinishAt(graph, leg.node);
                    return true;
                }
            }
        }
        for (int e = graph.EdgesBegin(leg.node); e < graph.EdgesEnd(leg.node); ++e) {
            const CornerGraph::Edge& edge = graph.edge(e);
            CornerState& there = cornerState_[static_cast<std::size_t>(edge.target)];
            const float g = leg.g() + edge.length;
            if (there.stamp == search_ && (there.closed != 0 || there.g <= g)) continue;
            if (!CornerGraph::Taut(here, tip, from, edge.point)) continue;
            if (there.stamp != search_) {
                there.stamp = search_;
                there.closed = 0;
            }
            there.g = g;
            PushLeg(Leg::Make(g + toEnd_[static_cast<std::size_t>(edge.target)], g, edge.target, leg.node));
        }
    }
    return false;  // out of budget: go on next time
}

void GridSearch::FinishAt(const CornerGraph& graph, int last) {
    cells_.clear();
    for (int c = last; c != StartNode; c = cornerState_[static_cast<std::size_t>(c)].from) cells_.push_back(graph.cell(c));
    std::reverse(cells_.begin(), cells_.end());
    state_ = State::Done;
}

float GridSearch::Heuristic(int x, int z) const {
    const int dx = std::abs(x - goalX_);
    const int dz = std::abs(z - goalZ_);
    const int lo = std::min(dx, dz), hi = std::max(dx, dz);
    return (static_cast<float>(hi - lo) + Diagonal * static_cast<float>(lo)) * Greed;
}

void GridSearch::SiftUp(int at) {
    const Open entry = heap_[at];
    while (at > 0) {
        const int up = (at - 1) / 2;
        if (!Before(entry, heap_[up])) break;
        heap_[at] = heap_[up];
        heapIndex_[heap_[at].cell] = at;
        at = up;
    }
    heap_[at] = entry;
    heapIndex_[entry.cell] = at;
}

void GridSearch::SiftDown(int at) {
    const int size = static_cast<int>(heap_.size());
    const Open entry = heap_[at];
    for (;;) {
        int child = 2 * at + 1;
        if (child >= size) break;
        if (child + 1 < size && Before(heap_[child + 1], heap_[child])) ++child;
        if (!Before(heap_[child], entry)) break;
        heap_[at] = heap_[child];
        heapIndex_[heap_[at].cell] = at;
        at = child;
    }
    heap_[at] = entry;
    heapIndex_[entry.cell] = at;
}

void GridSearch::Push(int cell, int x, int z, float g, int parent) {
    if (stamp_[cell] != search_) {
        stamp_[cell] = search_;
        closed_[cell] = 0;
        heapIndex_[cell] = -1;
        h_[cell] = Heuristic(x, z);
    }
    g_[cell] = g;
    parent_[cell] = parent;
    const Open entry{g + h_[cell], g, cell};
    if (heapIndex_[cell] < 0) {
        heap_.push_back(entry);
        SiftUp(static_cast<int>(heap_.size()) - 1);
    } else {
        heap_[heapIndex_[cell]] = entry;
        SiftUp(heapIndex_[cell]);  // only ever cheaper: the key goes down
    }
}

int GridSearch::PopMin() {
    const int top = heap_.front().cell;
    heapIndex_[top] = -1;
    const Open last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) {
        heap_[0] = last;
        heapIndex_[last.cell] = 0;
        SiftDown(0);
    }
    return top;
}

bool GridSearch::Run(const NavGrid& grid, int& budget) {
    if (state_ != State::Searching) return state_ == State::Done;
    return overCorners_ ? RunCorners(grid, budget) : RunCells(grid, budget);
}

bool GridSearch::RunCells(const NavGrid& grid, int& budget) {
    static constexpr int Steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    bool found = false;
    bool exhausted = false;
    while (budget > 0) {
        if (heap_.empty()) {
            exhausted = true;
            break;
        }
        const int cell = PopMin();
        closed_[cell] = 1;
        --budget;
        if (cell == goalCell_) {
            found = true;
            break;
        }
        if (h_[cell] < h_[closest_]) closest_ = cell;
        const int x = grid.CellX(cell), z = grid.CellZ(cell);
        const float g = g_[cell];
        for (const auto& step : Steps) {
            const int nx = x + step[0], nz = z + step[1];
            if (!grid.Walkable(nx, nz)) continue;
            const bool diagonal = step[0] != 0 && step[1] != 0;
            if (diagonal && (!grid.Walkable(nx, z) || !grid.Walkable(x, nz))) continue;  // no corner cutting
            const int next = grid.Cell(nx, nz);
            const float cost = g + (diagonal ? Diagonal : 1.0f);
            if (stamp_[next] == search_ && (closed_[next] != 0 || g_[next] <= cost)) continue;
            Push(next, nx, nz, cost, cell);
        }
    }
    if (!found && !exhausted) return false;  // out of budget: go on next time
    if (exhausted) {
        // Cannot happen while the goal shares the start's region; end as near as we got.
        goalCell_ = closest_;
        end_ = grid.CellCenter(closest_);
        status_ = NavPathStatus::Partial;
    }
    cells_.clear();
    for (int c = goalCell_; c != -1; c = parent_[c]) cells_.push_back(c);
    std::reverse(cells_.begin(), cells_.end());
    state_ = State::Done;
    return true;
}

void GridSearch::Corners(const NavGrid& grid, std::vector<glm::vec3>& out, int& work) {
    assert(state_ == State::Done && "corners of a finished search only");
    out.clear();
    auto lift = [&grid](glm::vec2 p) { return glm::vec3(p.x, grid.HeightAt(p), p.y); };
    out.push_back(lift(start_));
    if (overCorners_) {
        // The corner path is taut already: its turns are the corners.
        if (!direct_) {
            for (const std::int32_t cell : cells_) out.push_back(lift(grid.CellCenter(cell)));
        }
    } else if (!direct_ && cells_.size() > 2) {
        // Pull the cell path tight: from each corner go on to the furthest point of the path
        // still in plain sight, and turn there. Points are the inner cells' centres, then end_.
        const std::size_t last = cells_.size() - 1;
        auto point = [&](std::size_t i) { return i == last ? end_ : grid.CellCenter(cells_[i]); };
        glm::vec2 anchor = start_;
        for (std::size_t i = 1; i < last; ++i) {
            if (grid.LineOfSight(anchor, point(i + 1), work)) continue;
            anchor = point(i);
            out.push_back(lift(anchor));
        }
    }
    out.push_back(lift(end_));
    state_ = State::Idle;
}

}  // namespace detail
