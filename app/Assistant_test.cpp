// The solver in the game: hints, auto-completion and deadlock marks, with a
// worker that finishes its search when the test says.

#include "app/Assistant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "levels/BuiltInLevels.h"
#include "platform/testing/GameFixture.h"
#include "platform/testing/StoredSolutions.h"
#include "solver/GamePosition.h"

namespace tarrik {
namespace {

using testing::boardFromText;

// One box, one push: down onto the goal below it, from above it. The man
// gets there round either side in the same number of steps, and only where
// he ends and where the box ends matter.
const std::vector<std::string> ONE_PUSH = {
    "######",
    "#----#",
    "#-$#-#",
    "#-.--#",
    "#--@-#",
    "######",
};

class AssistantTest : public testing::GameFixture<> {
protected:
    AssistantTest() { game.setChangeListener([this] { assistant.gameChanged(); }); }

    // The level on the board as level 1, loaded as the game loads levels.
    void load(const std::vector<std::string>& rows) {
        storeLevel(1, rows);
        ASSERT_EQ(game.loadLevel(1), 1);
    }

    SolverLimits limits;
    MoveDriver driver{game, f.clock};
    Assistant assistant{game, driver, f.worker, limits};
};

TEST_F(AssistantTest, aHintFromMidGameMakesTheNextPushOfTheOptimumThroughTheGamesSteps) {
    load(ONE_PUSH);
    game.beginRecording();  // keeps the level on the board once solved
    game.applyArrowKey(KEY_RIGHT);
    const Board asked = game.board();
    assistant.hint();
    EXPECT_EQ(assistant.status().text, Assistant::THINKING_TEXT);
    EXPECT_EQ(game.board(), asked);  // nothing moves before the answer
    ASSERT_EQ(f.worker.jobs.size(), 1u);
    f.worker.finishAll();
    f.clock.runOut();
    EXPECT_EQ(game.board(), boardFromText({"######", "#----#", "#-@#-#", "#-*--#", "#----#", "######"}));
    // Five steps round the wall and the push, each counted, undoable and
    // recorded like a key's, 50 ms apart.
    EXPECT_EQ(st().stepCount, 7);
    ASSERT_EQ(st().undoHistory.size(), 7u);
    EXPECT_TRUE(st().undoHistory.back().pushed);
    EXPECT_EQ(st().recordedKeys.size(), 7u);
    EXPECT_EQ(f.clock.starts, std::vector<int>(5, 50));
    EXPECT_TRUE(f.dialogs.messages.empty());
    // The status bar says the hint came from a push-optimal solution, until
    // the player changes the position himself.
    EXPECT_EQ(assistant.status().text, Assistant::OPTIMAL_TEXT);
    game.undoLastMove();
    EXPECT_EQ(game.board().cellAt(3, 3), CELL_BOX);
    EXPECT_EQ(assistant.status().text, "");
}

TEST_F(AssistantTest, aHintFromASolutionNotProvedOptimalSaysSo) {
    // Six boxes: the optimal search cannot finish within the tenth of this
    // node budget it gets, the search for any solution can.
    load({"##########", "#@-------#", "#-$-$-$--#", "#--$-$-$-#", "#--------#", "#......--#", "##########"});
    SolverLimits small;
    small.maxNodes = 2000;
    Assistant a(game, driver, f.worker, small);
    a.hint();
    f.worker.finishAll();
    f.clock.runOut();
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(st().pushCount, 1);
    EXPECT_EQ(a.status().text, Assistant::NOT_OPTIMAL_TEXT);
}

TEST_F(AssistantTest, aPositionWithNoSolutionGetsAMessageAndKeepsItsBoard) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::size_t maxNodes;
        const char* message;
    };
    const Case cases[] = {
        {"a box in a corner", {"######", "#$---#", "#--.-#", "#-@--#", "######"}, 3'000'000,
         Assistant::UNSOLVABLE_TEXT},
        {"more boxes than goals", {"######", "#-$$-#", "#--.-#", "#-@--#", "######"}, 3'000'000,
         Assistant::UNSOLVABLE_TEXT},
        {"a budget too small", {"#######", "#-----#", "#-$$--#", "#--$--#", "#..--.#", "#----@#", "#######"}, 3,
         Assistant::TOO_HARD_TEXT},
    };
    for (const Case& c : cases) {
        testing::FakeServices f;
        Game g({f.view, f.sound, f.dialogs, f.levels, f.scores});
        SolverLimits tight;
        tight.maxNodes = c.maxNodes;
        MoveDriver d(g, f.clock);
        Assistant a(g, d, f.worker, tight);
        testing::putInPlay(g, c.board);
        const Board before = g.board();
        a.hint();
        f.worker.finishAll();
        f.clock.runOut();
        ASSERT_EQ(f.dialogs.messages.size(), 1u) << c.name;
        EXPECT_EQ(f.dialogs.messages[0].text, c.message) << c.name;
        EXPECT_EQ(f.dialogs.messages[0].title, "提示") << c.name;
        EXPECT_EQ(g.board(), before) << c.name;
        EXPECT_EQ(g.state().stepCount, 0) << c.name;
    }
}

// The answer follows from the position and the node budget alone: a
// search on a busy machine finds what it finds on an idle one.
TEST_F(AssistantTest, hintAndAutoCompleteAnswerAlikeWhateverTheClockSays) {
    for (const bool wholeRest : {false, true}) {
        testing::FakeServices f;
        Game g({f.view, f.sound, f.dialogs, f.levels, f.scores});
        SolverLimits noTimeAtAll;
        noTimeAtAll.maxSeconds = 0;
        MoveDriver d(g, f.clock);
        Assistant a(g, d, f.worker, noTimeAtAll);
        testing::putInPlay(g, {"#######", "#-$-.-#", "#-@---#", "#-$-.-#", "#######"});
        g.beginRecording();  // keeps the level on the board once solved
        wholeRest ? a.autoComplete() : a.hint();
        f.worker.finishAll();
        f.clock.runOut();
        EXPECT_TRUE(f.dialogs.messages.empty()) << wholeRest;
        if (wholeRest) EXPECT_EQ(g.state().position.boxesOffGoal(), 0);
        else EXPECT_EQ(g.state().pushCount, 1);
    }
}

TEST_F(AssistantTest, aMoveUndoRestartOrLoadDuringTheSearchCancelsIt) {
    struct Case {
        const char* name;
        std::function<void(Game&)> during;
        bool stillThinking;  // the search goes on
        bool pushArrives;
    };
    const Case cases[] = {
        {"a move", [](Game& g) { g.applyArrowKey(KEY_LEFT); }, false, false},
        {"a step into a wall", [](Game& g) { g.applyArrowKey(KEY_DOWN); }, false, false},
        {"an undo", [](Game& g) { g.undoLastMove(); }, false, false},
        {"a restart", [](Game& g) { g.restartLevel(); }, false, false},
        {"another level", [](Game& g) { g.chooseLevel(2); }, false, false},
        {"the sound switched off", [](Game& g) { g.toggleSound(); }, true, true},
        // The answer is for the game's board, not the playback's.
        {"a playback", [](Game& g) { g.endRecording(), g.beginPlayback(); }, true, false},
    };
    for (const Case& c : cases) {
        testing::FakeServices f;
        Game g({f.view, f.sound, f.dialogs, f.levels, f.scores});
        MoveDriver d(g, f.clock);
        Assistant a(g, d, f.worker);
        g.setChangeListener([&a] { a.gameChanged(); });
        f.levels.records.emplace_back(1, encodeLevelMap(boardFromText(ONE_PUSH)));
        ASSERT_EQ(g.loadLevel(1), 1);
        g.beginRecording();  // keeps the level on the board once solved
        g.applyArrowKey(KEY_RIGHT);
        a.hint();
        c.during(g);
        EXPECT_EQ(a.thinking(), c.stillThinking) << c.name;
        const Board after = g.board();
        const int steps = g.state().stepCount;
        f.worker.finishAll();
        f.clock.runOut();
        EXPECT_EQ(g.board() != after, c.pushArrives) << c.name;
        EXPECT_EQ(g.state().stepCount != steps, c.pushArrives) << c.name;
        EXPECT_TRUE(f.dialogs.messages.empty()) << c.name;
        EXPECT_FALSE(a.thinking()) << c.name;
    }
}

TEST_F(AssistantTest, autoCompleteSolvesTheLevelThroughTheLevelSolvedFlow) {
    load({"#######", "#-$-.-#", "#-@---#", "#-$-.-#", "#######"});
    assistant.autoComplete();
    f.worker.finishAll();
    f.clock.runOut();
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].title, "恭喜");
    EXPECT_EQ(st().currentLevel, 2);
    EXPECT_GT(f.scores.best[1], 0);
    for (int ms : f.clock.starts) EXPECT_EQ(ms, 50);
}

TEST_F(AssistantTest, aKeyDuringAutoCompleteStopsItWhereItIs) {
    load({"#######", "#-$-.-#", "#-@---#", "#-$-.-#", "#######"});
    f.clock.duringWait = [this](int pause) {
        if (pause == 2) {
            EXPECT_TRUE(assistant.stopWalk());
        }
    };
    assistant.autoComplete();
    f.worker.finishAll();
    f.clock.runOut();
    EXPECT_EQ(st().stepCount, 3);
    EXPECT_EQ(f.clock.starts.size(), 3u);
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_FALSE(assistant.walking());
    EXPECT_FALSE(assistant.stopWalk());
    EXPECT_FALSE(driver.running());
}

// A hint asked for as soon as auto-complete was stopped walks at once, and
// the stopped walk never takes another step.
TEST_F(AssistantTest, aHintDuringAStoppedAutoCompleteWalksAloneAndTheStopIsSpentOnce) {
    load({"#######", "#-$-.-#", "#-@---#", "#-$-.-#", "#######"});
    int pushesAtStop = -1;
    f.clock.duringWait = [&](int pause) {
        if (pause != 1) return;
        EXPECT_TRUE(assistant.stopWalk());
        EXPECT_FALSE(assistant.stopWalk());  // a second key is a key again
        EXPECT_FALSE(assistant.walking());
        pushesAtStop = st().pushCount;
        assistant.hint();
        f.worker.finishAll();
    };
    assistant.autoComplete();
    f.worker.finishAll();
    f.clock.runOut();
    EXPECT_EQ(st().pushCount, pushesAtStop + 1);
    EXPECT_TRUE(st().undoHistory.back().pushed);
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_FALSE(driver.running());
}

TEST_F(AssistantTest, aDeadPushIsMarkedAndItsUndoTakesTheMarkAway) {
    load({"######", "#----#", "#-$--#", "#-@-.#", "######"});
    EXPECT_TRUE(assistant.status().marked.empty());
    game.applyArrowKey(KEY_UP);  // the box against the top wall, where no goal is
    EXPECT_EQ(assistant.status().marked, (std::vector<Square>{{2, 3}}));
    EXPECT_EQ(assistant.status().text, Assistant::DEADLOCK_TEXT);
    game.undoLastMove();
    EXPECT_TRUE(assistant.status().marked.empty());
    EXPECT_EQ(assistant.status().text, "");
    assistant.setDeadlockWarning(false);
    game.applyArrowKey(KEY_UP);
    EXPECT_TRUE(assistant.status().marked.empty());
    EXPECT_EQ(assistant.status().text, "");
    assistant.setDeadlockWarning(true);
    EXPECT_EQ(assistant.status().marked, (std::vector<Square>{{2, 3}}));
}

// A false warning is a fault: no position on the way of a solution may be
// marked. The stored solutions of the built-in levels pass through positions
// of every kind a player meets.
TEST(AssistantOnBuiltInLevels, noPositionAlongAStoredSolutionIsMarked) {
    const auto solutions = testing::storedSolutions(TARRIK_SOLUTIONS_FILE);
    ASSERT_EQ(solutions.size(), static_cast<std::size_t>(BUILT_IN_LEVEL_COUNT));
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        testing::FakeServices f;
        Game game({f.view, f.sound, f.dialogs, f.levels, f.scores});
        MoveDriver d(game, f.clock);
        Assistant assistant(game, d, f.worker);
        game.setChangeListener([&] { assistant.gameChanged(); });
        ASSERT_EQ(game.loadLevel(n), 1);
        game.beginRecording();  // the level stays on the board when solved
        const std::vector<std::int32_t> keys = arrowKeysOf(solutions[static_cast<std::size_t>(n - 1)]);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            game.applyArrowKey(keys[k]);
            ASSERT_TRUE(assistant.status().marked.empty()) << "level " << n << " after step " << k + 1;
        }
        EXPECT_EQ(game.state().position.boxesOffGoal(), 0) << "level " << n;
    }
}

}  // namespace
}  // namespace tarrik
