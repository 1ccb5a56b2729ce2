#include "navigation/ManWalk.h"

namespace tarrik {

std::vector<int> walkDistances(const Position& position, int row, int col, int blocked) {
    const int cols = position.cols();
    std::vector<int> distance(static_cast<std::size_t>(position.rows() * cols), -1);
    if (!position.contains(row, col)) return distance;
    // Every square is queued once, when it is first reached.
    std::vector<int> queue;
    queue.reserve(distance.size());
    distance[static_cast<std::size_t>(row * cols + col)] = 0;
    queue.push_back(row * cols + col);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int at = queue[head];
        for (Direction d : ALL_DIRECTIONS) {
            const int r = at / cols + dRowOf(d), c = at % cols + dColOf(d);
            if (position.isWall(r, c) || position.hasBox(r, c) || r * cols + c == blocked) continue;
            int& seen = distance[static_cast<std::size_t>(r * cols + c)];
            if (seen >= 0) continue;
            seen = distance[static_cast<std::size_t>(at)] + 1;
            queue.push_back(r * cols + c);
        }
    }
    return distance;
}

std::vector<Direction> walkRoute(const Position& position, int fromRow, int fromCol, int toRow, int toCol,
                                 int blocked) {
    const int cols = position.cols();
    if ((fromRow == toRow && fromCol == toCol) || !position.contains(fromRow, fromCol) || position.isWall(toRow, toCol) || position.hasBox(toRow, toCol) ||
        toRow * cols + toCol == blocked)
        return {};
    // Measured from the target: each step goes to a square one nearer it,
    // the first such in ROUTE_ORDER, which makes the route the first
    // shortest one in that order.
    const std::vector<int> distance = walkDistances(position, toRow, toCol, blocked);
    const auto at = [&](int r, int c) {
        return position.contains(r, c) ? distance[static_cast<std::size_t>(r * cols + c)] : -1;
    };
    std::vector<Direction> steps;
    int row = fromRow, col = fromCol;
    // The start itself may be in the man's way (the square he stands on
    // holds no box, but a route may be asked from anywhere): only where he
    // goes counts.
    int here = -1;
    for (Direction d : ALL_DIRECTIONS)
        if (const int n = at(fromRow + dRowOf(d), fromCol + dColOf(d)); n >= 0 && (here < 0 || n + 1 < here)) here = n + 1;
    if (here < 0) return {};
    while (here > 0) {
        for (Direction d : ROUTE_ORDER) {
            const int r = row + dRowOf(d), c = col + dColOf(d);
            if (at(r, c) != here - 1) continue;
            steps.push_back(d);
            row = r;
            col = c;
            break;
        }
        --here;
    }
    return steps;
}

}  // namespace tarrik
