#include "core/Solution.h"

#include "core/Direction.h"

namespace tarrik {

Solution solutionOf(std::span<const Move> moves) {
    Solution solution;
    for (const Move& move : moves) {
        if (move.refused) continue;
        solution.lurd += lurdLetter(move.direction, move.pushed);
        ++solution.moves;
        if (move.pushed) ++solution.pushes;
    }
    return solution;
}

bool solvedByAssistant(std::span<const Move> moves) {
    if (!moves.empty() && moves.back().by == StepBy::autoComplete) return true;
    int pushes = 0, helped = 0;
    for (const Move& move : moves) {
        if (!move.pushed) continue;
        ++pushes;
        if (move.by != StepBy::player) ++helped;
    }
    return 2 * helped > pushes;
}

bool improveBests(LevelBests& bests, const Solution& solution) {
    bool changed = false;
    auto fewer = [](int a1, int a2, int b1, int b2) { return a1 < b1 || (a1 == b1 && a2 < b2); };
    if (!bests.byMoves || fewer(solution.moves, solution.pushes, bests.byMoves->moves, bests.byMoves->pushes)) {
        bests.byMoves = solution;
        changed = true;
    }
    if (!bests.byPushes || fewer(solution.pushes, solution.moves, bests.byPushes->pushes, bests.byPushes->moves)) {
        bests.byPushes = solution;
        changed = true;
    }
    return changed;
}

std::optional<Solution> solutionFromLurd(std::string_view lurd) {
    if (lurd.empty()) return std::nullopt;
    Solution solution;
    for (char c : lurd) {
        if (!directionOfLetter(c)) return std::nullopt;
        ++solution.moves;
        if (c >= 'A' && c <= 'Z') ++solution.pushes;
    }
    solution.lurd = lurd;
    return solution;
}

std::vector<std::int32_t> keysOfLurd(std::string_view lurd) {
    std::vector<std::int32_t> keys;
    for (char c : lurd)
        if (const std::optional<Direction> d = directionOfLetter(c)) keys.push_back(keyOf(*d));
    return keys;
}

}  // namespace tarrik
