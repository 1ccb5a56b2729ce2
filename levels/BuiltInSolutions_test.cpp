// Every built-in level, played through the game's own rules with its stored
// solution, ends solved on the last key and not before.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/Game.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/StoredSolutions.h"

namespace tarrik {
namespace {

std::int32_t keyOf(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'l': return KEY_LEFT;
        case 'u': return KEY_UP;
        case 'r': return KEY_RIGHT;
        case 'd': return KEY_DOWN;
        default: return 0;
    }
}

TEST(BuiltInSolutions, everyLevelIsSolvedByItsStoredSolutionOnTheLastKey) {
    const auto solutions = testing::storedSolutions(TARRIK_SOLUTIONS_FILE);
    ASSERT_EQ(solutions.size(), static_cast<std::size_t>(BUILT_IN_LEVEL_COUNT)) << "in " << TARRIK_SOLUTIONS_FILE;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const auto map = builtInLevel(n);
        ASSERT_EQ(map.size(), LEVEL_MAP_BYTES);
        const std::string& lurd = solutions[static_cast<std::size_t>(n - 1)];
        ASSERT_FALSE(lurd.empty());

        testing::FakeServices f;
        Game game({f.view, f.sound, f.dialogs, f.levels, f.scores});
        const GameState& st = game.state();
        // Loaded as the game loads it: the store has no copy yet.
        ASSERT_EQ(game.loadLevel(n), 1);
        ASSERT_EQ(encodeLevelMap(game.board()), Bytes(map.begin(), map.end()));
        // With recording on, a solved board does not run the level-solved
        // flow, so the board stays to be checked.
        game.beginRecording();
        ASSERT_GT(st.position.boxesOffGoal(), 0);

        for (std::size_t k = 0; k < lurd.size(); ++k) {
            const std::int32_t key = keyOf(lurd[k]);
            ASSERT_NE(key, 0) << "letter " << k << " '" << lurd[k] << "'";
            const int steps = st.stepCount;
            ASSERT_EQ(game.applyArrowKey(key), 0);
            ASSERT_EQ(st.stepCount, steps + 1) << "step " << k << " was refused";
            ASSERT_EQ(st.lastMovePushed, std::isupper(static_cast<unsigned char>(lurd[k])) != 0)
                << "letter " << k << " '" << lurd[k] << "'";
            if (k + 1 < lurd.size()) {
                ASSERT_GT(st.position.boxesOffGoal(), 0) << "solved early, at letter " << k;
            }
        }
        EXPECT_EQ(st.position.boxesOffGoal(), 0);
        int boxesLeft = 0;
        for (CellCode code : game.board().cells) boxesLeft += code == CELL_BOX;
        EXPECT_EQ(boxesLeft, 0);
    }
}

}  // namespace
}  // namespace tarrik
