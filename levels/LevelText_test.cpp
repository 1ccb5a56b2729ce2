// The level notation reader and the built-in block made from a level file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/LevelMap.h"
#include "levels/LevelText.h"

namespace tarrik {
namespace {

// Turns the cells into one string so a whole grid can be compared with a single literal, its rows
// written one after another: a level 3 rows by 4 columns gives 12 characters.
std::string cellsOf(const TextLevel& level) { return std::string(level.cells.begin(), level.cells.end()); }

// One single-row level text and the cells the reader should make of it.
struct CharCase {
    const char* text;
    const char* cells;  // row-major, as the reader normalises them
};

// Each text is one row. '-' and '_' become ' ', while '+' and '*' stay as written, since cells
// keep the man-on-goal and box-on-goal characters.
TEST(LevelTextReader, readsEveryCharacterAndTurnsDashAndUnderscoreIntoFloor) {
    const CharCase cases[] = {
        {"#@$.#", "#@$.#"},
        {"#+*-#", "#+* #"},
        {"#_ _#", "#   #"},
        {"#-$-@", "# $ @"},
    };
    for (const auto& c : cases) {
        const LevelFile file = readLevelText(c.text);
        ASSERT_TRUE(file.error.empty()) << c.text << ": " << file.error;
        ASSERT_EQ(file.levels.size(), 1u) << c.text;
        EXPECT_EQ(cellsOf(file.levels[0]), c.cells) << c.text;
    }
}

// Rows 3 to 5 are indented two columns and rows 1 and 2 three, so only two columns are dropped and
// row 1 keeps one leading space. The widest row, "##$###", sets the width at 6. Row 2's trailing
// blanks do not widen the level past that.
TEST(LevelTextReader, padsRaggedLinesWithFloorAndDropsSharedIndent) {
    const LevelFile file = readLevelText("   ###\n   #.#   \n  ##$###\n  #@   #\n  ######\n");
    ASSERT_TRUE(file.error.empty()) << file.error;
    ASSERT_EQ(file.levels.size(), 1u);
    const TextLevel& level = file.levels[0];
    EXPECT_EQ(level.height, 5);
    EXPECT_EQ(level.width, 6);
    EXPECT_EQ(cellsOf(level),
              " ###  "
              " #.#  "
              "##$###"
              "#@   #"
              "######");
}

TEST(LevelTextReader, blankLinesSeparateLevelsAndTheLastCommentIsTheTitle) {
    const LevelFile file = readLevelText(
        "; collection header\n; first\n#####\n#@$.#\n#####\n\n   \n;second\r\n####\r\n#@*#\r\n####\r\n");
    ASSERT_TRUE(file.error.empty()) << file.error;
    ASSERT_EQ(file.levels.size(), 2u);
    EXPECT_EQ(file.levels[0].title, "first");
    EXPECT_EQ(file.levels[0].firstLine, 3);
    EXPECT_EQ(file.levels[1].title, "second");
    EXPECT_EQ(file.levels[1].firstLine, 9);
    EXPECT_EQ(cellsOf(file.levels[1]), "####" "#@*#" "####");
}

// One bad character refuses the whole file, so the first level, which was fine, is not returned
// either. The line is counted over the whole file and the column is 1-based. A tab is named in
// words rather than quoted.
TEST(LevelTextReader, refusesAForeignCharacterNamingLineAndColumn) {
    const LevelFile file = readLevelText("#####\n#@$.#\n#####\n\n####\n#@x#\n");
    EXPECT_TRUE(file.levels.empty());
    EXPECT_EQ(file.error, "line 6, column 3: 'x' is not a level character");
    EXPECT_EQ(readLevelText("#\t@#").error, "line 1, column 2: a tab is not a level character");
}

// A level text and the exact message storedMapProblem should give for it.
struct ProblemCase {
    const char* name;
    const char* text;
    const char* problem;  // empty: the level is fine
};

// Every row is padded to the level's widest: one very long line in a
// level of many short ones used to take memory of its length times the
// rows (a 60 KB file, 395 MB). A row over the limit is refused by line.
TEST(LevelTextReader, refusesALevelRowOverTheLimitNamingItsLine) {
    // A row exactly MAX_LEVEL_LINE_BYTES long is still accepted and sets the width.
    const std::string atLimit(MAX_LEVEL_LINE_BYTES, '#');
    const LevelFile fits = readLevelText(atLimit + "\n#@$.#\n");
    ASSERT_TRUE(fits.error.empty()) << fits.error;
    EXPECT_EQ(fits.levels.at(0).width, static_cast<int>(MAX_LEVEL_LINE_BYTES));

    std::string text = "; a long comment is no row: " + std::string(5000, 'c') + "\n#@$.#\n";
    for (int i = 0; i < 2000; ++i) text += "#\n";
    text += std::string(60000, '#') + "\n";
    const LevelFile file = readLevelText(text);
    EXPECT_TRUE(file.levels.empty());
    EXPECT_EQ(file.error, "line 2003 is 60000 characters long; a level row may have at most " +
                              std::to_string(MAX_LEVEL_LINE_BYTES));
}

// A row of only floor would be an empty line, which ends a level: the
// writer marks it with "-", so that its text reads back as the same level.
TEST(LevelTextWriter, writesTextThatReadsBackAsTheSameLevel) {
    // These texts use "-" and "_" for rows of only floor, and the last one is a level made
    // entirely of floor. Each round trip compares the size and the cells. Only the final check
    // compares the written text itself.
    const char* const texts[] = {
        "#####\n#@$.#\n-\n#####\n",
        "  ###\n  #.#\n#-$@#\n_\n---\n#####\n",
        "#@$.#",
        "-\n-\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const LevelFile file = readLevelText(text);
        ASSERT_EQ(file.levels.size(), 1u);
        const std::string written = writeLevelText(file.levels[0]);
        const LevelFile again = readLevelText(written);
        ASSERT_EQ(again.levels.size(), 1u) << written;
        EXPECT_EQ(again.levels[0].width, file.levels[0].width);
        EXPECT_EQ(again.levels[0].height, file.levels[0].height);
        EXPECT_EQ(cellsOf(again.levels[0]), cellsOf(file.levels[0]));
    }
    EXPECT_EQ(writeLevelText(readLevelText("#####\n#@$.#\n-\n#####\n").levels[0]), "#####\n#@$.#\n-\n#####\n");
}

// The messages carry no level name: "fine" expects an empty string. A man on a goal gives no
// problem here. In "ragged open row", row 2 is padded with floor out to column 5, so the man walks
// out there just as he does through the explicit gap.
TEST(StoredMapProblem, refusesWhatAStoredLevelCannotHold) {
    const ProblemCase cases[] = {
        {"fine", "#####\n#@$.#\n#####", ""},
        {"no man", "#####\n# $.#\n#####", "has no man"},
        {"two men", "######\n#@$.@#\n######", "has 2 men"},
        {"man on a goal", "######\n#+$ *#\n######", ""},
        {"boxes and goals differ", "######\n#@$$.#\n######", "has 2 boxes but 1 goals"},
        {"no boxes", "####\n#@ #\n####", "has no boxes"},
        {"open wall", "#####\n#@$. \n#####", "is not closed by walls: the man can walk out at row 2, column 5"},
        {"ragged open row", "#####\n#@$.\n#####", "is not closed by walls: the man can walk out at row 2, column 5"},
        {"box outside", "#####  \n#@$.#$.\n#####  ", "has a box outside the man's walls at row 2, column 6"},
        {"too tall", "###\n#@#\n#$#\n#.#\n# #\n# #\n# #\n# #\n# #\n# #\n# #\n# #\n# #\n# #\n###",
         "is 15 rows by 3 columns; the board holds 14 by 16"},
        {"too wide", "#################\n#@$.            #\n#################",
         "is 3 rows by 17 columns; the board holds 14 by 16"},
    };
    for (const auto& c : cases) {
        const LevelFile file = readLevelText(c.text);
        ASSERT_EQ(file.levels.size(), 1u) << c.name;
        EXPECT_EQ(storedMapProblem(file.levels[0]), c.problem) << c.name;
    }
}

// Collections often start the man on a goal: stored, he stands on it, and the
// level map gives him back there.
TEST(StoredMapProblem, aManOnAGoalIsStoredOnHisGoal) {
    // The level goes through storedBoard, encodeLevelMap and decodeLevelMap and is then written
    // back as text. One '$' and one '*' leave one box off its goal.
    const LevelFile file = readLevelText("######\n#+$ *#\n######");
    ASSERT_EQ(file.levels.size(), 1u);
    const Board board = storedBoard(file.levels[0]);
    Board loaded;
    const DecodedLevel d = decodeLevelMap(encodeLevelMap(board), loaded);
    EXPECT_EQ(loaded.cellAt(d.manRow, d.manCol), CELL_MAN_ON_GOAL_DOWN);
    EXPECT_EQ(d.boxesOffGoal, 1);
    EXPECT_EQ(writeLevelText(textLevelFromBoard(loaded)), "######\n#+$ *#\n######\n");
}

// Reads one cell code from a block of 896-byte maps, 14 rows of 16 four-byte little-endian codes.
// Level, row and column are 1-based. For example, level 1, row 7, column 7 starts at byte (6 * 16
// + 6) * 4 = 408.
CellCode cellOfBlock(const Bytes& block, int level, int row, int col) {
    const std::size_t at = static_cast<std::size_t>(level - 1) * 896 + static_cast<std::size_t>((row - 1) * 16 + col - 1) * 4;
    return static_cast<CellCode>(block[at] | block[at + 1] << 8 | block[at + 2] << 16 | block[at + 3] << 24);
}

TEST(BuiltInBlock, centresEachLevelAndEmptiesWhatTheManCannotReach) {
    // 3 rows by 6 columns: margins of 11 rows (5 above, 6 below) and 10
    // columns (5 left, 5 right). The floor right of the inner wall is
    // outside the man's area.
    Bytes block;
    int count = 0;
    // The block always holds 100 maps, 100 * 896 = 89600 bytes, whatever the file's count.
    ASSERT_EQ(builtInBlockFromText("####  \n#@$.# \n#### #\n", block, count), "");
    ASSERT_EQ(block.size(), 89600u);
    EXPECT_EQ(count, 1);
    // Level row 1 lands on board row 6 and level column 1 on board column 6, so the man at level
    // row 2, column 2 is board (7, 7). Board row 5 lies in the top margin.
    EXPECT_EQ(cellOfBlock(block, 1, 6, 6), CELL_WALL);
    EXPECT_EQ(cellOfBlock(block, 1, 5, 6), CELL_EMPTY);
    EXPECT_EQ(cellOfBlock(block, 1, 7, 7), CELL_MAN_DOWN);
    EXPECT_EQ(cellOfBlock(block, 1, 7, 8), CELL_BOX);
    EXPECT_EQ(cellOfBlock(block, 1, 7, 9), CELL_GOAL);
    EXPECT_EQ(cellOfBlock(block, 1, 7, 11), CELL_EMPTY);   // floor outside the walls
    EXPECT_EQ(cellOfBlock(block, 1, 8, 11), CELL_WALL);
    EXPECT_EQ(cellOfBlock(block, 1, 8, 10), CELL_EMPTY);   // floor outside the walls
    EXPECT_EQ(cellOfBlock(block, 2, 7, 7), CELL_EMPTY);    // no level 2 in the file
}

TEST(BuiltInBlock, refusesABadLevelNamingItsNumberLineAndReason) {
    Bytes block;
    int count = 0;
    // Levels are numbered from 1 in file order, and the line is that of the level's first row. A
    // failure leaves the block empty.
    EXPECT_EQ(builtInBlockFromText("#####\n#@$.#\n#####\n\n; two\n#####\n# $.#\n#####\n", block, count),
              "level 2 (line 6) has no man");
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(builtInBlockFromText("#####\n#@$.#\n#####\n\n#@#\n", block, count),
              "level 2 (line 5) has no boxes");
    EXPECT_EQ(builtInBlockFromText("\n\n", block, count), "holds no level");
    // A foreign character gives the reader's own message, with no level number.
    EXPECT_EQ(builtInBlockFromText("#####\n#@$.#\n##y##\n", block, count),
              "line 3, column 3: 'y' is not a level character");
}

TEST(BuiltInBlock, refusesMoreThanAHundredLevels) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "#####\n#@$.#\n#####\n\n";
    Bytes block;
    int count = 0;
    // Exactly 100 levels fill the block. One more is refused, and the block filled by the previous
    // call is emptied.
    EXPECT_EQ(builtInBlockFromText(text, block, count), "");
    EXPECT_EQ(count, 100);
    text += "#####\n#@$.#\n#####\n";
    EXPECT_EQ(builtInBlockFromText(text, block, count), "holds 101 levels; the game has room for 100");
    EXPECT_TRUE(block.empty());
}

}  // namespace
}  // namespace tarrik
