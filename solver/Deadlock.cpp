#include "solver/Deadlock.h"

#include <algorithm>

namespace tarrik {

int DeadlockCheck::next(int cell, int d) const {
    const Direction way = static_cast<Direction>(d);
    const int row = cell / cols_ + dRowOf(way), col = cell % cols_ + dColOf(way);
    if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return -1;
    const int n = row * cols_ + col;
    return open_[static_cast<std::size_t>(n)] ? n : -1;
}

void DeadlockCheck::learnLayout(const Cells& open, const Cells& goals) {
    learned_ = true;
    open_ = open;
    goals_ = goals;
    // A box can reach a goal from every square a box on that goal can be
    // pulled to: a pull from x to y needs the man on y and room behind him.
    Cells live = goals;
    std::vector<int> queue;
    for (int i = 0; i < rows_ * cols_; ++i)
        if (goals[static_cast<std::size_t>(i)]) queue.push_back(i);
    for (std::size_t qi = 0; qi < queue.size(); ++qi) {
        const int x = queue[qi];
        for (int d = 0; d < 4; ++d) {
            const int y = next(x, d);
            if (y < 0 || next(y, d) < 0 || live[static_cast<std::size_t>(y)]) continue;
            live[static_cast<std::size_t>(y)] = true;
            queue.push_back(y);
        }
    }
    dead_ = open & ~live;
}

// A box is frozen when it can move along neither axis: on each axis a wall
// or a frozen box stands on one side (the man cannot get behind it, or it
// cannot go), or both sides are dead squares (a move along it is a deadlock
// of its own). While its neighbours are examined the box itself counts as a
// wall; `group` collects the boxes whose frozenness the answer rests on.
bool DeadlockCheck::frozen(int cell, const Cells& boxes, Cells& fixed, std::vector<int>& group) const {
    fixed[static_cast<std::size_t>(cell)] = true;
    const std::size_t mark = group.size();
    bool blocked = true;
    for (int axis = 0; axis < 2 && blocked; ++axis) {
        const int a = next(cell, 2 * axis), b = next(cell, 2 * axis + 1);
        if (a < 0 || b < 0 || fixed[static_cast<std::size_t>(a)] || fixed[static_cast<std::size_t>(b)]) continue;
        if (dead_[static_cast<std::size_t>(a)] && dead_[static_cast<std::size_t>(b)]) continue;
        if (boxes[static_cast<std::size_t>(a)] && frozen(a, boxes, fixed, group)) continue;
        if (boxes[static_cast<std::size_t>(b)] && frozen(b, boxes, fixed, group)) continue;
        blocked = false;
    }
    fixed[static_cast<std::size_t>(cell)] = false;
    if (blocked) {
        group.push_back(cell);
    } else {
        group.resize(mark);
    }
    return blocked;
}

std::vector<Square> DeadlockCheck::deadBoxes(const Position& position) {
    const int squares = position.rows() * position.cols();
    if (squares > MAX_SQUARES) return {};
    Cells open, goals, boxes;
    for (int i = 0; i < squares; ++i) {
        const int row = i / position.cols(), col = i % position.cols();
        open[static_cast<std::size_t>(i)] = !position.isWall(row, col);
        goals[static_cast<std::size_t>(i)] = position.isGoal(row, col);
        boxes[static_cast<std::size_t>(i)] = position.hasBox(row, col);
    }
    const bool sameSize = position.rows() == rows_ && position.cols() == cols_;
    // Where the man stands plays no part: a step without a push keeps the answer.
    if (learned_ && sameSize && boxes == boxes_ && open == open_ && goals == goals_) return answer_;
    boxes_ = boxes;
    if (!sameSize) learned_ = false;
    rows_ = position.rows();
    cols_ = position.cols();
    if (!learned_ || open != open_ || goals != goals_) learnLayout(open, goals);
    Cells marked;
    std::vector<int> group;
    for (int i = 0; i < squares; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!boxes[at] || marked[at]) continue;
        if (!goals_[at] && dead_[at]) {
            marked[at] = true;
            continue;
        }
        Cells fixed;
        group.clear();
        if (!frozen(i, boxes, fixed, group)) continue;
        const auto onGoal = [&](int b) { return goals_[static_cast<std::size_t>(b)]; };
        if (std::all_of(group.begin(), group.end(), onGoal)) continue;
        for (int b : group) marked[static_cast<std::size_t>(b)] = true;
    }
    answer_.clear();
    for (int i = 0; i < squares; ++i)
        if (marked[static_cast<std::size_t>(i)]) answer_.push_back({i / cols_ + 1, i % cols_ + 1});
    return answer_;
}

}  // namespace tarrik
