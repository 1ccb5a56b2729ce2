/*
 * Translates between undo histories, LURD strings and key codes through a single table of the four
 * steps. solutionOf turns the squares the man stood on into letters. solvedByAssistant judges who
 * made the pushes. improveBests keeps the best solution by moves and the best by pushes, and the
 * LURD parsers both look letters up in the same table.
 */
#include "core/Solution.h"

#include "core/CellCode.h"

namespace tarrik {

namespace {

struct Step {
    char walk;
    std::int32_t key;
    int dRow, dCol;
};

constexpr Step STEPS[] = {
    {'l', KEY_LEFT, 0, -1},
    {'u', KEY_UP, -1, 0},
    {'r', KEY_RIGHT, 0, 1},
    {'d', KEY_DOWN, 1, 0},
};

char upper(char c) { return static_cast<char>(c - 'a' + 'A'); }

// Accepts the walk letter or its upper-case push form; a null result means the character is not
// one of the eight letters.
const Step* stepOfLetter(char c) {
    for (const Step& s : STEPS)
        if (c == s.walk || c == upper(s.walk)) return &s;
    return nullptr;
}

}  // namespace

std::int32_t keyOfStep(int dRow, int dCol) {
    for (const Step& s : STEPS)
        if (s.dRow == dRow && s.dCol == dCol) return s.key;
    return 0;
}

Solution solutionOf(const std::vector<UndoRecord>& history, int manRow, int manCol) {
    Solution solution;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const UndoRecord& from = history[i];
        // Each record holds the square the step left, so its end is the next record's square or,
        // for the last one, the man's current square. Example: records at (2,2) and (2,3) with the
        // man at (2,4) give "rr".
        const int toRow = i + 1 < history.size() ? history[i + 1].row : manRow;
        const int toCol = i + 1 < history.size() ? history[i + 1].col : manCol;
        for (const Step& s : STEPS) {
            // A difference that matches no table entry, such as a step that went nowhere, adds no
            // letter.
            if (toRow - from.row != s.dRow || toCol - from.col != s.dCol) continue;
            solution.lurd += from.pushed ? upper(s.walk) : s.walk;
            ++solution.moves;
            if (from.pushed) ++solution.pushes;
        }
    }
    return solution;
}

bool solvedByAssistant(const std::vector<UndoRecord>& history) {
    // A final auto-complete step counts as the assistant's solve whatever the push counts say.
    if (!history.empty() && history.back().by == StepBy::autoComplete) return true;
    int pushes = 0, helped = 0;
    for (const UndoRecord& step : history) {
        if (!step.pushed) continue;
        ++pushes;
        if (step.by != StepBy::player) ++helped;
    }
    // The test is strictly more than half: 2 helped out of 3 pushes is true, 2 out of 4 is false,
    // and an empty history is false.
    return 2 * helped > pushes;
}

bool improveBests(LevelBests& bests, const Solution& solution) {
    bool changed = false;
    // Lexicographic comparison on the two counts; an exact tie is not fewer, so an equal solution
    // never replaces the kept one.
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
        if (!stepOfLetter(c)) return std::nullopt;
        ++solution.moves;
        // Only the four push letters can pass this check, because stepOfLetter has already
        // rejected every other character.
        if (c >= 'A' && c <= 'Z') ++solution.pushes;
    }
    solution.lurd = lurd;
    return solution;
}

std::vector<std::int32_t> keysOfLurd(std::string_view lurd) {
    std::vector<std::int32_t> keys;
    // Characters outside the table are skipped without any error, which is why callers must first
    // pass the string through solutionFromLurd.
    for (char c : lurd)
        if (const Step* s = stepOfLetter(c)) keys.push_back(s->key);
    return keys;
}

}  // namespace tarrik
