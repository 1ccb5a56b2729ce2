/*
 * Finds, for one chosen box, every square it can be pushed to and the cheapest way there. It runs
 * a Dijkstra search over states made of a box square plus the direction of the push that brought
 * the box there, comparing costs by pushes first, then moves. Between pushes, walkDistances
 * measures the man's walk with the box's square blocked, and each candidate push is tried on a
 * trial position. The constructor does all the searching; reaches() and steps() only read nodes_,
 * and steps() rebuilds the walks with walkRoute.
 */
#include "navigation/BoxPush.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

#include "navigation/ManWalk.h"

namespace tarrik {

BoxPush::BoxPush(const Position& position, int boxRow, int boxCol) : position_(position) {
    // Returns with nodes_ empty and boxRow_ at -1, which bestNodeAt reads as nothing reachable.
    if (!position.hasBox(boxRow, boxCol) || !position.hasMan()) return;
    boxRow_ = boxRow;
    boxCol_ = boxCol;
    position_.setBox(boxRow, boxCol, false);
    nodes_.resize(static_cast<std::size_t>(position_.rows() * position_.cols() * 4));

    // The pushes are tried on a copy holding the box where it stands, so
    // the rule decides each one; the copy is taken back after every try.
    Position trial = position_;
    using Entry = std::pair<Cost, int>;  // a cost and its node, -1 the start
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({{}, -1});
    while (!open.empty()) {
        const auto [cost, at] = open.top();
        open.pop();
        int box = square(boxRow, boxCol), manRow = position.manRow(), manCol = position.manCol();
        if (at >= 0) {
            const Node& node = nodes_[static_cast<std::size_t>(at)];
            if (node.cost < cost) continue;  // a better way here was taken already
            const Direction pushed = static_cast<Direction>(at % 4);
            box = at / 4;
            // The man stands one square behind the box, against the push: a box pushed right onto
            // column 4 leaves him on column 3.
            manRow = box / position_.cols() - dRowOf(pushed);
            manCol = box % position_.cols() - dColOf(pushed);
        }
        const int row = box / position_.cols(), col = box % position_.cols();
        const std::vector<int> distance = walkDistances(position_, manRow, manCol, box);
        for (Direction d : ALL_DIRECTIONS) {
            const int behindRow = row - dRowOf(d), behindCol = col - dColOf(d);
            if (!position_.contains(behindRow, behindCol)) continue;
            const int walked = distance[static_cast<std::size_t>(square(behindRow, behindCol))];
            // A negative distance means the man cannot get behind the box on that side.
            if (walked < 0) continue;
            trial.setBox(row, col, true);
            trial.placeMan(behindRow, behindCol);
            const Outcome outcome = trial.apply(d);
            const bool pushed = outcome == Outcome::pushed || outcome == Outcome::solved;
            if (pushed) trial.takeBack(d, true);
            trial.setBox(row, col, false);
            if (!pushed) continue;
            // A push adds one push, plus the walk to behind the box and the push step itself. On
            // the straight-on board, walk 0 then a push gives {1, 1}, and the next push gives {2,
            // 2}.
            const Cost next{cost.pushes + 1, cost.moves + walked + 1};
            Node& reached = nodes_[static_cast<std::size_t>(nodeOf(square(row + dRowOf(d), col + dColOf(d)), d))];
            // On an equal cost the first path found is kept, so a later equal path never replaces
            // the back link.
            if (reached.reached && reached.cost <= next) continue;
            reached = {next, true, at};
            open.push({next, nodeOf(square(row + dRowOf(d), col + dColOf(d)), d)});
        }
    }
}

int BoxPush::bestNodeAt(int row, int col) const {
    if (nodes_.empty() || !position_.contains(row, col) || (row == boxRow_ && col == boxCol_)) return -1;
    int best = -1;
    for (Direction d : ALL_DIRECTIONS) {
        const int n = nodeOf(square(row, col), d);
        const Node& node = nodes_[static_cast<std::size_t>(n)];
        if (node.reached && (best < 0 || node.cost < nodes_[static_cast<std::size_t>(best)].cost)) best = n;
    }
    return best;
}

bool BoxPush::reaches(int row, int col) const { return bestNodeAt(row, col) >= 0; }

std::vector<Direction> BoxPush::steps(int row, int col) const {
    std::vector<int> chain;
    for (int n = bestNodeAt(row, col); n >= 0; n = nodes_[static_cast<std::size_t>(n)].from) chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    std::vector<Direction> steps;
    int manRow = position_.manRow(), manCol = position_.manCol();
    for (int n : chain) {
        const Direction d = static_cast<Direction>(n % 4);
        // n / 4 is where the push put the box. Stepping back against d gives the square it was
        // pushed from, and the man must walk to one square further back.
        const int boxRow = n / 4 / position_.cols() - dRowOf(d), boxCol = n / 4 % position_.cols() - dColOf(d);
        const std::vector<Direction> walked =
            walkRoute(position_, manRow, manCol, boxRow - dRowOf(d), boxCol - dColOf(d), square(boxRow, boxCol));
        steps.insert(steps.end(), walked.begin(), walked.end());
        steps.push_back(d);
        // After a push the man stands where the box was.
        manRow = boxRow;
        manCol = boxCol;
    }
    return steps;
}

}  // namespace tarrik
