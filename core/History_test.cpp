#include "core/History.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Solution.h"

namespace tarrik {
namespace {

// What redo would make, in order, as LURD; the history itself is left alone.
std::string redoable(History history) {
    std::string lurd;
    while (const std::optional<Move> move = history.redo()) lurd += lurdLetter(move->direction, move->pushed);
    return lurd;
}

// A history played from `script`: a LURD letter is a new move, '#' a new
// move the board refused, '<' an undo, '>' a redo and '^' a rewind.
History played(const std::string& script) {
    History history;
    for (char c : script) {
        if (c == '<') history.undo();
        else if (c == '>') history.redo();
        else if (c == '^') history.rewind();
        else if (c == '#') history.add({Direction::left, false, true});
        else history.add({*directionOfLetter(c), c >= 'A' && c <= 'Z'});
    }
    return history;
}

TEST(History, undoRedoAndNewMovesLeaveTheMovesThatStandAndThoseToRedo) {
    struct Case {
        const char* script;
        const char* standing;  // the LURD of the moves that stand
        std::size_t entries;   // refused steps included
        int pushes;
        const char* toRedo;
    } cases[] = {
        {"", "", 0, 0, ""},
        {"<>", "", 0, 0, ""},
        {"rRu", "rRu", 3, 1, ""},
        {"rRu<", "rR", 2, 1, "u"},
        {"rRu<<<", "", 0, 0, "rRu"},
        {"rRu<<<<", "", 0, 0, "rRu"},
        {"rRu<<>", "rR", 2, 1, "u"},
        {"rRu<<<>>>>", "rRu", 3, 1, ""},
        {"rRu<<d", "rd", 2, 0, ""},       // a new move cuts off what was undone
        {"rRu<<#", "r", 2, 0, ""},        // a refused one too
        {"r#", "r", 2, 0, ""},            // a refused step stands but counts for nothing
        {"r#<", "r", 1, 0, ""},           // and an undo drops it: nothing to make again
        {"r#U<<", "r", 1, 0, "U"},        // dropped from between the moves
        {"r#U<<>", "rU", 2, 1, ""},
        {"LdL<<>><d", "Ldd", 3, 1, ""},
        {"rRu^", "", 0, 0, "rRu"},        // a rewind leaves every move to redo
        {"rRu<<^", "", 0, 0, "rRu"},      // those undone before it too
        {"r#U^>", "r", 1, 0, "U"},        // but not a refused one
        {"rRu^>>d", "rRd", 3, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const History history = played(c.script);
        const Solution standing = solutionOf(history.done());
        EXPECT_EQ(standing.lurd, c.standing);
        EXPECT_EQ(history.size(), c.entries);
        EXPECT_EQ(history.moves(), standing.moves);
        EXPECT_EQ(history.pushes(), c.pushes);
        EXPECT_EQ(standing.pushes, c.pushes);
        EXPECT_EQ(redoable(history), c.toRedo);
        EXPECT_EQ(history.canRedo(), *c.toRedo != '\0');
    }
}

TEST(History, anUndoneMoveComesBackAsItWasWhoeverMadeIt) {
    History history;
    const Move moves[] = {{Direction::up, false, false, StepBy::player},
                          {Direction::down, true, false, StepBy::hint},
                          {Direction::left, true, false, StepBy::autoComplete}};
    for (const Move& move : moves) history.add(move);
    const History before = history;
    for (int i = 2; i >= 0; --i) EXPECT_EQ(history.undo(), moves[i]);
    EXPECT_EQ(history.undo(), std::nullopt);
    for (const Move& move : moves) EXPECT_EQ(history.redo(), move);
    EXPECT_EQ(history.redo(), std::nullopt);
    EXPECT_EQ(history, before);
    history.clear();
    EXPECT_EQ(history, History{});
}

}  // namespace
}  // namespace tarrik
