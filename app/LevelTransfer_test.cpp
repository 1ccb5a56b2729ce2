// Collections into and out of the store, and the attempt's moves as text.

#include "app/LevelTransfer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "levels/LevelText.h"
#include "platform/testing/GameFixture.h"
#include "platform/testing/LevelTesting.h"
#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

// Two small playable maps that differ from each other, so the stored map of any level shows which
// one was added under it.
const char* const GOOD = "#####\n#@$.#\n#####\n";
const char* const GOOD2 = "######\n#@$ .#\n######\n";

// The text's levels added, every one, without a question.
ImportOutcome importAll(SchemeStore& store, std::string_view text) {
    // The copies question is always answered yes, so levels the game already has are added again
    // as copies.
    return importLevelCollection(store, text, [](std::size_t, std::size_t) { return true; });
}

// readLevelCollection calls back once per board, so the result is the encoded map of the text's
// last board, or empty Bytes when the text holds none.
Bytes mapOf(std::string_view levelText) {
    Bytes map;
    readLevelCollection(levelText, [&map](const CollectionLevel& level) { map = encodeLevelMap(level.board); });
    return map;
}

// findLevelRecord comes first because readCurrentLevelMap reads the record it found; a number with
// no record gives empty Bytes, which no stored map equals.
Bytes storedMap(SchemeStore& store, int level) {
    return store.findLevelRecord(level) ? store.readCurrentLevelMap() : Bytes{};
}

// dir is declared before store, so it is made first and removed last; Enter::Yes lets the store
// opened without a path sit in the scratch folder, and the locking test opens that file by a
// relative name.
class LevelTransferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.openSchemeStore()); }
    testing::ScratchDir dir{testing::ScratchDir::Enter::Yes};
    SchemeStore store;
};

// Numbers 101 and 103 are taken, so the two playable boards get 102 and 104. Of the five boards
// found, two have no man and one is 65 columns wide, over the 64-column limit. The refusals are
// grouped by reason, each group with its count and titles.
TEST_F(LevelTransferTest, importGivesTheFreeNumbersInOrderAndGroupsTheRefusals) {
    ASSERT_TRUE(store.addLevelRecord(101, encodeLevelMap(Board{})));
    ASSERT_TRUE(store.addLevelRecord(103, encodeLevelMap(Board{})));
    const std::string text = std::string("; a\n") + GOOD + "\n; no man 1\n#####\n# $.#\n#####\n\n; b\n" + GOOD2 +
                             "\n; no man 2\n#####\n# $.#\n#####\n\n; huge\n" + std::string(65, '#') + "\n";
    const ImportOutcome outcome = importAll(store, text);
    EXPECT_EQ(outcome.found, 5u);
    EXPECT_EQ(outcome.added, (std::vector<int>{102, 104}));
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.message,
              "添加了2个关卡：第102、104号。\n有3个关卡不能玩：\n太大，放不进64行64列的棋盘：1个，“huge”（1 x 65）\n"
              "没有人：2个，“no man 1”、“no man 2”");
    EXPECT_EQ(storedMap(store, 102), mapOf(GOOD));
    EXPECT_EQ(storedMap(store, 104), mapOf(GOOD2));
    // A text with no boards gets a message of its own rather than "added 0".
    EXPECT_EQ(importAll(store, "nothing here\n").message, "没有找到关卡。");
}

// A title of any length is shown cut short: the message box lays out every
// character it is given.
TEST_F(LevelTransferTest, theSummaryShowsLongTitlesCutShort) {
    // 600,000 copies of a three-byte character make a title of 1.8 MB. Three such levels still
    // give a message under 600 bytes, because each title is cut to TITLE_CHARS_SHOWN characters.
    std::string title;
    for (int i = 0; i < 600000; ++i) title += "中";
    std::string text;
    for (int i = 0; i < 3; ++i) text += "; " + title + "\n#####\n# $.#\n#####\n\n";
    const std::string message = importAll(store, text).message;
    EXPECT_LT(message.size(), 600u) << message.substr(0, 600);
    EXPECT_NE(message.find("没有人：3个，“中中中"), std::string::npos) << message.substr(0, 600);
}

// A second connection holds an exclusive transaction on the store's file, so the store's first
// write fails. The import stops at the first playable board, and level 101 stays absent: nothing
// is half written.
TEST_F(LevelTransferTest, aStoreThatRefusesTheWriteAddsNothingAndSaysSo) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("Z-VEK.edb", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ImportOutcome outcome = importAll(store, std::string(GOOD) + "\n" + GOOD2);
    // The transaction is rolled back only after the import, so the lock is held for the whole of
    // it.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(outcome.added.empty());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.message, "添加了0个关卡。\n存档写到第1个能玩的关卡（共2个）时失败，其后的关卡没有添加。");
    EXPECT_FALSE(store.findLevelRecord(101));
}

// 100 built-in levels and the two imported ones make 102. In a fresh store the built-in maps are
// known, so the yes answer matters: built-in level n lands at 100 + n, and the player's 101 and
// 102 land at 201 and 202.
TEST_F(LevelTransferTest, exportThenImportIntoAFreshStoreGivesTheSameMaps) {
    importAll(store, std::string(GOOD) + "\n" + GOOD2);
    const ExportedCollection exported = exportLevelCollection(store);
    EXPECT_EQ(exported.levels, 102);
    const std::string& text = exported.text;
    EXPECT_EQ(text.substr(0, 4), "; 1\n");

    testing::ScratchDir other;
    SchemeStore fresh;
    ASSERT_TRUE(fresh.openSchemeStore(other.path()));
    const ImportOutcome outcome = importAll(fresh, text);
    ASSERT_EQ(outcome.added.size(), 102u) << outcome.message;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        const auto builtIn = builtInLevel(n);
        EXPECT_EQ(storedMap(fresh, 100 + n), Bytes(builtIn.begin(), builtIn.end())) << n;
    }
    EXPECT_EQ(storedMap(fresh, 201), storedMap(store, 101));
    EXPECT_EQ(storedMap(fresh, 202), storedMap(store, 102));
}

// A collection imported a second time: the player is told how many of its
// levels the game has already and chooses whether to add them again.
// An imported level keeps its title and author and the collection it came
// from, named by its file; the export writes title and author out again,
// so they come back with the levels.
TEST_F(LevelTransferTest, titlesAndAuthorsAreKeptAndGoOutWithTheExport) {
    // The Author line before the first level gives level 1 its author, Ann. The second level names
    // its own author, Bob.
    testing::putFile(dir.file("Pack.xsb"), std::string("Author: Ann\n\n; 1\n") + GOOD + "Title: First\n\n; 2\n" +
                                               GOOD2 + "Title: Second\nAuthor: Bob\n");
    // An empty question is never asked; here nothing is known yet, so both levels are added. The
    // collection is named by the file name without its extension.
    ASSERT_EQ(importLevelCollectionFile(store, dir.file("Pack.xsb"), {}).added, (std::vector<int>{101, 102}));
    const std::map<int, LevelOrigin> origins{{101, {"Pack", "First", "Ann"}}, {102, {"Pack", "Second", "Bob"}}};
    EXPECT_EQ(store.levelOrigins(), origins);

    const std::string text = exportLevelCollection(store).text;
    EXPECT_NE(text.find("; 101\n" + std::string(GOOD) + "Title: First\nAuthor: Ann\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; 1\n"), std::string::npos);
    // A built-in level has no origin, so no Title line is written for it.
    EXPECT_EQ(text.find("Title: 1\n"), std::string::npos) << "a built-in level has no origin";
    testing::ScratchDir other;
    SchemeStore fresh;
    ASSERT_TRUE(fresh.openSchemeStore(other.path()));
    // The fresh store knows neither map, so both levels are added although the answer is no. The
    // collection argument "Again" replaces the one the text came from.
    ASSERT_EQ(importLevelCollection(fresh, text, [](std::size_t, std::size_t) { return false; }, "Again").added,
              (std::vector<int>{101, 102}));
    EXPECT_EQ(fresh.levelOrigins(), (std::map<int, LevelOrigin>{{101, {"Again", "First", "Ann"}},
                                                                 {102, {"Again", "Second", "Bob"}}}));
}

// GOOD is stored as 101. The text then holds GOOD (stored), built-in level 1 (built in, not
// stored) and GOOD2 (fresh), so the question is (2, 1). A no adds only GOOD2, at 102.
TEST_F(LevelTransferTest, levelsTheGameHasAlreadyAreAddedAgainOnlyWhenThePlayerAsks) {
    const auto builtInOne = builtInLevel(1);
    // Built-in level 1 written as a collection entry under the title "1", so its map is known
    // without being stored.
    const std::string builtIn = collectionEntry(builtInTextLevel(1), "1");
    ASSERT_EQ(importAll(store, std::string(GOOD)).added, (std::vector<int>{101}));

    std::vector<std::pair<std::size_t, std::size_t>> asked;
    const auto answer = [&asked](bool copies) {
        return [&asked, copies](std::size_t known, std::size_t fresh) {
            asked.emplace_back(known, fresh);
            return copies;
        };
    };
    const std::string text = std::string(GOOD) + "\n" + builtIn + GOOD2;
    ImportOutcome outcome = importLevelCollection(store, text, answer(false));
    EXPECT_EQ(asked, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 1}}));
    EXPECT_EQ(outcome.known, 2u);
    EXPECT_EQ(outcome.added, (std::vector<int>{102}));
    EXPECT_EQ(storedMap(store, 102), mapOf(GOOD2));
    EXPECT_EQ(outcome.message, "添加了1个关卡：第102号。\n有2个关卡存档里已经有了（地图相同），没有再添加。");

    outcome = importLevelCollection(store, text, answer(true));
    // GOOD2 is now stored at 102, so all three boards are known: (3, 0). A yes adds them at 103 to
    // 105, and the built-in map lands in the middle, at 104.
    EXPECT_EQ(asked.back(), (std::pair<std::size_t, std::size_t>{3, 0}));
    EXPECT_EQ(outcome.added, (std::vector<int>{103, 104, 105}));
    EXPECT_EQ(storedMap(store, 104), Bytes(builtInOne.begin(), builtInOne.end()));
    // Consecutive numbers are shown as a range: 103-105.
    EXPECT_EQ(outcome.message, "添加了3个关卡：第103-105号。\n其中3个是存档里已有关卡的副本（地图相同）。");

    asked.clear();
    EXPECT_EQ(importLevelCollection(store, GOOD, answer(false)).message,
              "添加了0个关卡。\n有1个关卡存档里已经有了（地图相同），没有再添加。");
    EXPECT_EQ(asked.size(), 1u);
    importLevelCollection(store, "; new\n#######\n#@$  .#\n#######\n", answer(false));
    // A collection none of whose maps are known adds its levels without a question.
    EXPECT_EQ(asked.size(), 1u) << "asked about a collection with nothing known";
}

using testing::walledRoom;

// Levels larger than the board are kept as written, numbered with the
// player's other levels in the collection's order, still there after a
// restart, asked about when the game has them already, and written out by
// the export so that they read back the same.
TEST_F(LevelTransferTest, largerLevelsAreNumberedWithThePlayersAndGoOutWithTheExport) {
    // Both rooms are larger than the 14 x 16 board either way, so they go to addedLarger. Numbers
    // follow the text's order: tall 102, small 103, wide 104. The Author line after the wide room
    // gives that level Ann as author.
    ASSERT_EQ(importAll(store, GOOD).added, std::vector<int>{101});
    const std::string tall = walledRoom(19, 11), wide = walledRoom(20, 18);
    const std::string text = "; tall\n" + tall + "\n; small\n" + GOOD2 + "\n; wide\n" + wide + "Author: Ann\n";
    ImportOutcome outcome = importLevelCollection(store, text, {}, "Big");
    EXPECT_EQ(outcome.added, std::vector<int>{103});
    EXPECT_EQ(outcome.addedLarger, (std::vector<int>{102, 104}));
    EXPECT_EQ(outcome.message, "添加了3个关卡：第102-104号。");
    // Closing and reopening shows the larger levels and their sizes were written to the store, not
    // only held in memory.
    store.closeTable();
    ASSERT_TRUE(store.openSchemeStore());
    EXPECT_EQ(store.largeLevelSizes().levels, (std::map<int, LevelSize>{{102, {19, 11}}, {104, {20, 18}}}));
    ASSERT_TRUE(store.findLargeLevel(104).has_value());
    // The kept squares written back as text give exactly the rows that were imported.
    EXPECT_EQ(writeLevelText(levelOfRows(store.findLargeLevel(104)->squares)), wide);
    EXPECT_EQ(storedMap(store, 103), mapOf(GOOD2));
    EXPECT_EQ(store.levelOrigin(104), (LevelOrigin{"Big", "wide", "Ann"}));

    std::vector<std::pair<std::size_t, std::size_t>> asked;
    outcome = importLevelCollection(store, text, [&asked](std::size_t known, std::size_t fresh) {
        asked.emplace_back(known, fresh);
        return false;
    });
    // All three maps are known now, so a no adds nothing and the store still holds two larger
    // levels.
    EXPECT_EQ(asked, (std::vector<std::pair<std::size_t, std::size_t>>{{3, 0}}));
    EXPECT_TRUE(outcome.addedLarger.empty());
    EXPECT_EQ(store.largeLevelSizes().levels.size(), 2u);

    const ExportedCollection exported = exportLevelCollection(store);
    // 100 built-in levels plus the player's 101 to 104.
    EXPECT_EQ(exported.levels, 104);
    EXPECT_NE(exported.text.find("; 102\n" + tall + "Title: tall\n\n; 103\n"), std::string::npos) << exported.text;
    EXPECT_NE(exported.text.find("; 104\n" + wide + "Title: wide\nAuthor: Ann\n\n"), std::string::npos);
    testing::ScratchDir other;
    SchemeStore fresh;
    ASSERT_TRUE(fresh.openSchemeStore(other.path()));
    outcome = importAll(fresh, exported.text);
    // In the fresh store the built-in copies take 101 to 200, so the export's 101 to 104 become
    // 201 to 204; the larger ones land at 202 and 204.
    EXPECT_EQ(outcome.addedLarger, (std::vector<int>{202, 204}));
    ASSERT_EQ(outcome.added.size(), 102u);
    for (const auto& [before, after] : {std::pair{102, 202}, std::pair{104, 204}})
        EXPECT_EQ(fresh.findLargeLevel(after)->squares, store.findLargeLevel(before)->squares) << before;
}

// More levels than one write takes, each under the next free number.
TEST_F(LevelTransferTest, aLongCollectionIsAddedWholeInItsOrder) {
    std::string text;
    std::vector<Bytes> maps;
    for (int i = 0; i < 5000; ++i) {
        // Rooms of nine widths, each on one line.
        const auto k = static_cast<std::size_t>(i % 9);
        // For k = 0 the line is "#####|#@$.#|5#", with rows split by '|'.
        const std::string level = std::string(k + 5, '#') + "|#@" + std::string(k, ' ') + "$.#|" +
                                  std::to_string(k + 5) + "#\n\n";
        text += level;
        maps.push_back(mapOf(level));
    }
    const ImportOutcome outcome = importAll(store, text);
    ASSERT_EQ(outcome.added.size(), 5000u) << outcome.message.substr(0, 300);
    // 5000 levels numbered from 101 end at 5100.
    EXPECT_EQ(outcome.added.back(), 5100);
    // Level n holds the map of entry n - 101; for example, 2148 holds maps[2047].
    for (int n : {101, 2148, 2149, 5100}) EXPECT_EQ(storedMap(store, n), maps[static_cast<std::size_t>(n - 101)]) << n;
}

TEST_F(LevelTransferTest, aFileOverTheCapIsNotReadAndTheMessageNamesTheCap) {
    const std::string big = dir.path() + "/big.xsb";
    testing::putFile(big, GOOD);
    // A file one byte over the cap is refused by its size alone, before anything is read.
    std::filesystem::resize_file(big, MAX_COLLECTION_BYTES + 1);
    const ImportOutcome tooBig = importLevelCollectionFile(store, big, [](std::size_t, std::size_t) { return true; });
    EXPECT_EQ(tooBig.message, "这个文件超过了64 MB，这么大的关卡集不读。\n" + big);
    EXPECT_TRUE(tooBig.added.empty());
    EXPECT_EQ(importLevelCollectionFile(store, dir.path() + "/missing.xsb", {}).message,
              "读不出这个文件:\n" + dir.path() + "/missing.xsb");
    // Truncating back to GOOD's length keeps its first bytes, so the same file now imports as one
    // level.
    std::filesystem::resize_file(big, std::string(GOOD).size());
    EXPECT_EQ(importLevelCollectionFile(store, big, {}).added, (std::vector<int>{101}));
}

TEST_F(LevelTransferTest, theCollectionFolderIsRememberedInASectionOfItsOwn) {
    const std::string ini = dir.path() + "/box.ini";
    // A settings file that does not exist yet gives an empty folder.
    EXPECT_EQ(rememberedCollectionFolder(ini), "");
    rememberCollectionFolder(ini, "/home/玩家/关卡");
    EXPECT_EQ(rememberedCollectionFolder(ini), "/home/玩家/关卡");
    // The path's bytes are kept unchanged, non-ASCII characters included.
    EXPECT_EQ(testing::fileContent(ini), "[folders]\ncollections=/home/玩家/关卡\n");
}

TEST(AttemptMoves, theMovesOfAnAttemptReplayToTheSameEnd) {
    // The man starts top left with the box two squares to his right; '-' is floor.
    const std::vector<std::string> rows = {"#######", "#@-$-.#", "#-----#", "#######"};
    testing::TableGame played(rows);
    // Down, right, a refused down into the wall, up, right (a push), right.
    for (std::int32_t key : {KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_UP, KEY_RIGHT, KEY_RIGHT})
        played.game.applyArrowKey(key);
    const std::string moves = attemptMoves(played.game.state());
    // The refused down leaves no step. Both rights after the up push the box, the second one onto
    // the goal, so "druRR".
    EXPECT_EQ(moves, "druRR");

    testing::TableGame replayed(rows);
    // Replaying the text as keys on a fresh game must reach the same board.
    for (std::int32_t key : readLurd(moves).keys) replayed.game.applyArrowKey(key);
    EXPECT_EQ(replayed.game.board(), played.game.board());
}

TEST(PositionText, isTheBoardAsItStandsWithATitleLine) {
    testing::TableGame game({"######", "#@$-.#", "######"});
    game.game.applyArrowKey(KEY_RIGHT);
    testing::stateOf(game.game).currentLevel = 7;
    // After one push the man stands where the box was. Floor comes out as a space, and level 7
    // gives the title line.
    EXPECT_EQ(positionText(game.game.state()), "######\n# @$.#\n######\nTitle: Tarrik 7\n");
}

// Pasted moves that cannot be read say why, and where, as the player counts.
TEST(PastedMoves, sayWhatStoppedTheReading) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"rrx", "第1行第3个字符“x”不是步骤：步骤只能是l、u、r、d（大小写都可以），前面可以有次数。"},
        {"lurd\nUU中R", "第2行第3个字符“中”不是步骤：步骤只能是l、u、r、d（大小写都可以），前面可以有次数。"},
        {"r\x01", "第1行第2个字符控制字符0x01不是步骤：步骤只能是l、u、r、d（大小写都可以），前面可以有次数。"},
        {std::string(10000000, 'l'), "步骤太多：最多100000步。"},
        {"rr3", "步骤的最后是一个数字，后面没有字母。"},
        {"rr", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(lurdProblemMessage(c.text, readLurd(c.text)), c.message);
    }
}

}  // namespace
}  // namespace tarrik
