// Collections into and out of the store, and the attempt's moves as text.

#include "app/LevelTransfer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "levels/LevelText.h"
#include "platform/testing/GameFixture.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

const char* const GOOD = "#####\n#@$.#\n#####\n";
const char* const GOOD2 = "######\n#@$ .#\n######\n";

Bytes storedMap(SchemeStore& store, int level) {
    return store.findLevelRecord(level) ? store.readCurrentLevelMap() : Bytes{};
}

class LevelTransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.openSchemeStore()); }
    testing::ScratchDir dir{testing::ScratchDir::Enter::Yes};
    SchemeStore store;
};

TEST_F(LevelTransferTest, importGivesTheFreeNumbersInOrderAndGroupsTheRefusals) {
    ASSERT_TRUE(store.addLevelRecord(101, encodeLevelMap(Board{})));
    ASSERT_TRUE(store.addLevelRecord(103, encodeLevelMap(Board{})));
    const std::string text = std::string("; a\n") + GOOD + "\n; no man 1\n#####\n# $.#\n#####\n\n; b\n" + GOOD2 +
                             "\n; no man 2\n#####\n# $.#\n#####\n\n; huge\n" + std::string(20, '#') + "\n";
    const ImportOutcome outcome = importLevelCollection(store, text);
    EXPECT_EQ(outcome.found, 5u);
    EXPECT_EQ(outcome.added, (std::vector<int>{102, 104}));
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.message,
              "添加了2个关卡：第102、104号。\n有3个关卡不能玩：\n太大，放不进14行16列的棋盘：1个，“huge”（1 x 20）\n"
              "没有人：2个，“no man 1”、“no man 2”");
    EXPECT_EQ(storedMap(store, 102), encodeLevelMap(readLevelCollection(GOOD)[0].board));
    EXPECT_EQ(storedMap(store, 104), encodeLevelMap(readLevelCollection(GOOD2)[0].board));
    EXPECT_EQ(importLevelCollection(store, "nothing here\n").message, "没有找到关卡。");
}

TEST_F(LevelTransferTest, aStoreThatRefusesTheWriteAddsNothingAndSaysSo) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("Z-VEK.edb", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ImportOutcome outcome = importLevelCollection(store, std::string(GOOD) + "\n" + GOOD2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(outcome.added.empty());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.message, "添加了0个关卡。\n存档写到第1个能玩的关卡（共2个）时失败，其后的关卡没有添加。");
    EXPECT_FALSE(store.findLevelRecord(101));
}

TEST_F(LevelTransferTest, exportThenImportIntoAFreshStoreGivesTheSameMaps) {
    importLevelCollection(store, std::string(GOOD) + "\n" + GOOD2);
    const std::string text = exportLevelCollection(store);
    EXPECT_EQ(text.substr(0, 4), "; 1\n");

    testing::ScratchDir other;
    SchemeStore fresh;
    ASSERT_TRUE(fresh.openSchemeStore(other.path()));
    const ImportOutcome outcome = importLevelCollection(fresh, text);
    ASSERT_EQ(outcome.added.size(), 102u) << outcome.message;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        const auto builtIn = builtInLevel(n);
        EXPECT_EQ(storedMap(fresh, 100 + n), Bytes(builtIn.begin(), builtIn.end())) << n;
    }
    EXPECT_EQ(storedMap(fresh, 201), storedMap(store, 101));
    EXPECT_EQ(storedMap(fresh, 202), storedMap(store, 102));
}

TEST(AttemptMoves, theMovesOfAnAttemptReplayToTheSameEnd) {
    const std::vector<std::string> rows = {"#######", "#@-$-.#", "#-----#", "#######"};
    testing::TableGame played(rows);
    // Down, right, a refused down into the wall, up, right (a push), right.
    for (std::int32_t key : {KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_UP, KEY_RIGHT, KEY_RIGHT})
        played.game.applyArrowKey(key);
    const std::string moves = attemptMoves(played.game.state());
    EXPECT_EQ(moves, "druRR");

    testing::TableGame replayed(rows);
    std::string error;
    for (std::int32_t key : keysFromLurd(moves, error)) replayed.game.applyArrowKey(key);
    EXPECT_EQ(replayed.game.state().board, played.game.state().board);
}

TEST(PositionText, isTheBoardAsItStandsWithATitleLine) {
    testing::TableGame game({"######", "#@$-.#", "######"});
    game.game.applyArrowKey(KEY_RIGHT);
    testing::stateOf(game.game).currentLevel = 7;
    EXPECT_EQ(positionText(game.game.state()), "######\n# @$.#\n######\nTitle: Tarrik 7\n");
}

}  // namespace
}  // namespace tarrik
