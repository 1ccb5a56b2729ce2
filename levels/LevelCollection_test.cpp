// Collections as players exchange them: the tolerant reader, the refusals,
// the move notation, and built-in levels written out and read back.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "levels/LevelText.h"
#include "platform/testing/LevelTesting.h"

namespace tarrik {
namespace {

// A small level, 5 rows by 6 columns; centred on the board its man stands
// at row 7, column 7 (4 rows above, 5 below; 5 columns left, 5 right).
const char* const SMALL =
    "######\n"
    "#    #\n"
    "#@$. #\n"
    "#    #\n"
    "######\n";

// Gathers every level the reader hands to the callback, in the order the text holds them, refused
// ones included.
std::vector<CollectionLevel> readAll(std::string_view text) {
    std::vector<CollectionLevel> levels;
    readLevelCollection(text, [&levels](const CollectionLevel& level) { levels.push_back(level); });
    return levels;
}

// The board row by row in the notation, '~' for an empty cell: a failure
// shows where two boards differ.
std::string picture(const Board& board) {
    std::string out;
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLS; ++c) {
            const char ch = notationOf(board.cellAt(r, c));
            // notationOf gives zero for an empty cell, and '~' replaces it so every row is
            // BOARD_COLS characters long and a diff shows the column.
            out += ch ? ch : '~';
        }
        out += '\n';
    }
    return out;
}

// One collection text and the titles expected from it; every board in it is SMALL, so each one's
// cells are checked the same way.
struct ShapeCase {
    const char* name;
    std::string text;
    std::vector<std::string> titles;  // one per board read, in order
};

TEST(LevelCollectionReader, readsTheShapesFoundInRealCollections) {
    // SMALL with every LF, the comment line's included, turned into CR LF; the title must still
    // come out as "crlf" with no CR.
    const std::string crlf = [] {
        std::string s = std::string("; crlf\r\n") + SMALL;
        std::string out;
        for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    }();
    // In the run-length rows "6#" is six walls, '-' and '_' are floor like a space, and '|' ends a
    // row on one line; a board with no title line before it gets "".
    const ShapeCase cases[] = {
        {"plain, titled by a comment", std::string("; 1\n") + SMALL, {"1"}},
        {"first board without a title", std::string(SMALL) + "\n; two\n" + SMALL, {"", "two"}},
        {"run-length rows", "; rl\n6#\n#4-#\n#@$.-#\n#4 #\n6#\n", {"rl"}},
        {"one line with | rows", "; bar\n6#|#4-#|#@$.-#|#4_#|6#\n", {"bar"}},
        {"Title: after the board with other keys", std::string(SMALL) + "Title: After\nAuthor: Someone\n\n" + SMALL +
                                                     "Title: Second\n", {"After", "Second"}},
        {"Title: before the board beats the comment", std::string("; 7\nTitle: Named\n") + SMALL, {"Named"}},
        {"a header, notes and comments between boards",
         std::string("My collection\nBy somebody, 2024\n\n; first\n") + SMALL +
             "\nThis one is easy.\n; a note\n; second\n" + SMALL + "\n\nThe end.\n",
         {"first", "second"}},
        {"CRLF line ends", crlf, {"crlf"}},
        {"a byte order mark and trailing blanks and tabs",
         "\xEF\xBB\xBF; bom \t\n######  \n#    #\t\n#@$. #\t \n#    #\n######\n", {"bom"}},
        {"a text line that starts like a board row is skipped", std::string("# of levels: 1\n\n") + SMALL, {""}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto levels = readAll(c.text);
        ASSERT_EQ(levels.size(), c.titles.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].title, c.titles[i]);
            ASSERT_EQ(levels[i].refusal, LevelRefusal::None) << levels[i].detail;
            // Man, box and goal at (7,7), (7,8) and (7,9) show the board centred the same way
            // whichever shape the text took.
            EXPECT_EQ(levels[i].board.cellAt(7, 7), CELL_MAN_DOWN);
            EXPECT_EQ(levels[i].board.cellAt(7, 8), CELL_BOX);
            EXPECT_EQ(levels[i].board.cellAt(7, 9), CELL_GOAL);
            // (5,6) is the room's top-left corner: with 4 blank rows above it, (4,6) lies outside
            // the level and stays empty.
            EXPECT_EQ(levels[i].board.cellAt(5, 6), CELL_WALL);
            EXPECT_EQ(levels[i].board.cellAt(4, 6), CELL_EMPTY);
        }
    }
}

// An "Author:" line belongs to a board as a "Title:" line does; one in the
// header, before the first board, is the author of every board without one.
TEST(LevelCollectionReader, authorsComeFromTheirBoardOrTheHeader) {
    const std::string small(SMALL);
    // One expected author per board, "" where neither the board's own lines nor the header give
    // one.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> authors;
    } cases[] = {
        {"after each board", small + "Title: A\nAuthor: Ann\n\n" + small + "Author: Bob\n", {"Ann", "Bob"}},
        {"before a later board", "; 1\n" + small + "\n; 2\nAuthor: Ann\n" + small + "\n; 3\n" + small,
         {"", "Ann", ""}},
        {"in the header, and one board's own",
         "Title: Pack\nAuthor: Ann\n\n; 1\n" + small + "\n; 2\n" + small + "Author: Bob\n\n; 3\n" + small,
         {"Ann", "Bob", "Ann"}},
        {"none", small, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto levels = readAll(c.text);
        ASSERT_EQ(levels.size(), c.authors.size());
        for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i].author, c.authors[i]) << i;
    }
}

// 16 rows by 12 columns: too tall for the board, but it fits turned.
TEST(LevelCollectionReader, turnsABoardThatFitsOnlyTurned) {
    // One wall row, the man's row, 13 open rows and a last wall row make 16 rows, each 12
    // characters wide.
    std::string text = "############\n#@$.       #\n";
    for (int i = 0; i < 13; ++i) text += "#          #\n";
    text += "############\n";
    const auto levels = readAll(text);
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].refusal, LevelRefusal::None) << levels[0].detail;
    // Turned: 12 rows by 16 columns, one row of margin above and below.
    EXPECT_EQ(levels[0].board.cellAt(2, 1), CELL_WALL);
    // Text column c lands on board row c + 1 and text row r on board column r: the man at text row
    // 2, column 2 stands at (3,2), with box and goal below him.
    EXPECT_EQ(levels[0].board.cellAt(3, 2), CELL_MAN_DOWN);
    EXPECT_EQ(levels[0].board.cellAt(4, 2), CELL_BOX);
    EXPECT_EQ(levels[0].board.cellAt(5, 2), CELL_GOAL);
    // (13,16) is the far corner of the turned room; row 14 is the blank margin below it.
    EXPECT_EQ(levels[0].board.cellAt(13, 16), CELL_WALL);
    EXPECT_EQ(levels[0].board.cellAt(14, 1), CELL_EMPTY);
}

// `detail` is the text the refusal must carry; an empty one is not checked.
struct RefusalCase {
    const char* name;
    std::string text;
    LevelRefusal refusal;
    const char* detail;
};

using testing::walledRoom;

TEST(LevelCollectionReader, refusesEachUnplayableBoardWithItsReasonAndReadsOn) {
    // walledRoom takes rows, then columns, and a TooLarge detail reads rows x columns:
    // walledRoom(64, 65) is 64 rows of 65 and reports "64 x 65".
    const RefusalCase cases[] = {
        {"65 x 65", walledRoom(65, 65), LevelRefusal::TooLarge, "65 x 65"},
        {"65 columns by 64 rows", walledRoom(64, 65), LevelRefusal::TooLarge, "64 x 65"},
        {"65 rows by 64 columns", walledRoom(65, 64), LevelRefusal::TooLarge, "65 x 64"},
        {"a row of 100 squares", std::string(100, '#') + "\n#@$.#\n#####\n", LevelRefusal::TooLarge, "3 x 100"},
        {"larger than the board and no man", [] {
             // A 20 x 20 room is over the board yet within 64 x 64, so once its man is blanked the
             // refusal is NoMan, not TooLarge.
             std::string text = walledRoom(20, 20);
             text[text.find('@')] = ' ';
             return text;
         }(), LevelRefusal::NoMan, ""},
        {"a row beyond any board", "300#\n#@$.#\n#####\n", LevelRefusal::TooLarge, ""},
        {"more rows on one line than any board", "5#|#@$.#" + [] {
             // 300 rows of "#---#" between the first and last rows, all on one line, make more
             // rows than any board.
             std::string rows;
             for (int i = 0; i < 300; ++i) rows += "|#---#";
             return rows;
         }() + "|5#\n", LevelRefusal::TooLarge, ""},
        {"no man", "#####\n# $.#\n#####\n", LevelRefusal::NoMan, ""},
        {"two men", "######\n#@$.@#\n######\n", LevelRefusal::TwoMen, ""},
        {"no boxes", "####\n#@ #\n####\n", LevelRefusal::NoBoxes, ""},
        {"more boxes than goals", "######\n#@$$.#\n######\n", LevelRefusal::BoxesAndGoalsDiffer, ""},
        {"more goals than boxes", "######\n#@$..#\n######\n", LevelRefusal::BoxesAndGoalsDiffer, ""},
        {"man not enclosed", "#####\n#@$. \n#####\n", LevelRefusal::NotEnclosed, ""},
        {"a box out of reach", "#####  \n#@$.#$.\n#####  \n", LevelRefusal::OutOfReach, ""},
        {"a foreign character", "#####\n#@$.#\n##x##\n", LevelRefusal::ForeignCharacter, "'x'"},
        {"a foreign first row", "#####X\n#@$.#\n#####\n", LevelRefusal::ForeignCharacter, "'X'"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused board sits between two good ones, which are still read.
        const auto levels = readAll(std::string(SMALL) + "\n; bad\n" + c.text + "\n" + SMALL);
        // Three levels come back whatever the middle text holds, so a refusal never swallows the
        // board after it.
        ASSERT_EQ(levels.size(), 3u);
        EXPECT_EQ(levels[0].refusal, LevelRefusal::None);
        EXPECT_EQ(levels[1].refusal, c.refusal);
        // A refused board still keeps the title of the comment before it.
        EXPECT_EQ(levels[1].title, "bad");
        if (*c.detail) {
            EXPECT_EQ(levels[1].detail, c.detail);
        }
        EXPECT_EQ(levels[2].refusal, LevelRefusal::None);
    }
}

// A board that fits 14 x 16 neither as written nor turned is kept as
// written, up to 64 x 64; one that fits either way becomes a map as ever.
TEST(LevelCollectionReader, keepsABoardLargerThanTheBoardUpTo64By64AsWritten) {
    // `larger` marks a board that fits neither 14 x 16 nor, turned, 16 x 14.
    struct SizeCase {
        int rows, cols;
        bool larger;
    };
    // 14 x 16 fits as written, 15 x 10 and 16 x 14 only turned; each true case is over 14 rows or
    // 16 columns both ways, as 17 x 14, whose turn is 14 x 17.
    const SizeCase cases[] = {{64, 64, true}, {19, 11, true}, {20, 18, true}, {15, 17, true},
                              {17, 14, true}, {15, 10, false}, {14, 16, false}, {16, 14, false}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
        const std::string text = walledRoom(c.rows, c.cols);
        const auto levels = readAll(text);
        ASSERT_EQ(levels.size(), 1u);
        ASSERT_EQ(levels[0].refusal, LevelRefusal::None) << levels[0].detail;
        EXPECT_EQ(levels[0].largerThanBoard, c.larger);
        // A larger board leaves the map an empty Board, so comparing with Board{} tells the two
        // kinds apart.
        EXPECT_EQ(levels[0].board == Board{}, c.larger);
        // Every size keeps its text exactly, so writing it out gives back walledRoom's text.
        EXPECT_EQ(writeLevelText(levels[0].written), text);
        if (c.larger) {
            EXPECT_EQ(largeLevelProblem(levels[0].written), "");
        }
    }
}

// The solver and the tools take a board of any size as it was written.
TEST(LevelCollectionReader, keepsEveryBoardAsWrittenUnlessItsTextIsSpoilt) {
    // A 70 x 21 room is over 64 rows and refused as TooLarge yet keeps its text; the board with
    // 'x' and the one with a 300-square row keep none.
    const auto levels = readAll(walledRoom(70, 21) + "\n#####\n#@$.#\n##x##\n\n300#\n#@$.#\n#####\n");
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].refusal, LevelRefusal::TooLarge);
    ASSERT_EQ(levels[0].written.height, 70);
    ASSERT_EQ(levels[0].written.width, 21);
    // written.at counts from zero: the man, box and goal follow the corner wall in row 1, and (69,
    // 20) is the bottom-right wall.
    EXPECT_EQ(levels[0].written.at(1, 1), '@');
    EXPECT_EQ(levels[0].written.at(1, 2), '$');
    EXPECT_EQ(levels[0].written.at(69, 20), '#');
    EXPECT_TRUE(levels[1].written.cells.empty());
    EXPECT_TRUE(levels[2].written.cells.empty());
}

TEST(LevelCollectionReader, everyBuiltInLevelWrittenOutReadsBackAsTheSameMap) {
    std::string text;
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        // Every built-in level goes into one collection text, titled by its number, which is then
        // read back in a single pass.
        text += collectionEntry(builtInTextLevel(n), std::to_string(n));
    }
    const auto levels = readAll(text);
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(BUILT_IN_LEVEL_COUNT));
    for (int n = 1; n <= BUILT_IN_LEVEL_COUNT; ++n) {
        const CollectionLevel& level = levels[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(level.title, std::to_string(n));
        ASSERT_EQ(level.refusal, LevelRefusal::None) << n << ": " << level.detail;
        const auto builtIn = builtInLevel(n);
        // Compared as encoded maps, so each board read back must stand on exactly the cells of its
        // built-in map.
        EXPECT_EQ(encodeLevelMap(level.board), Bytes(builtIn.begin(), builtIn.end())) << n;
    }
}

// The bytes of `text` (ASCII) as UTF-16 with a byte order mark.
std::string utf16(const std::string& text, bool bigEndian) {
    // FE FF marks big-endian and FF FE little-endian; each ASCII byte becomes two, the zero byte
    // first when big-endian and second otherwise.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

TEST(LevelCollectionReader, readsUtf16WithAByteOrderMark) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // CR LF inside the UTF-16 text must also leave the title as "one".
        const auto levels = readAll(utf16(std::string("; one\r\n") + SMALL, bigEndian));
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0].title, "one");
        EXPECT_EQ(levels[0].refusal, LevelRefusal::None);
        // Compared with SMALL read as plain bytes, so the decoded board stands where the UTF-8 one
        // does.
        EXPECT_EQ(picture(levels[0].board), picture(readAll(SMALL)[0].board));
    }
}

// Blank rows above or below a board, or blank columns beside it, are no part
// of it: the board stands where it would without them, so a board written
// out (cropped) and read back stands where it stood.
TEST(LevelCollectionReader, placesABoardTheSameWayWhateverItsBlankMargins) {
    // "6#|#@$.-#|6#" is a 3 x 6 room on one line; the texts below add '-' rows above or below it,
    // or two spaces before each row.
    const Board plain = readAll("6#|#@$.-#|6#\n")[0].board;
    for (const char* text : {"-|6#|#@$.-#|6#\n", "-|-|-|6#|#@$.-#|6#\n", "6#|#@$.-#|6#|-\n", "-|  6#|  #@$.-#|  6#\n"}) {
        SCOPED_TRACE(text);
        const auto levels = readAll(text);
        ASSERT_EQ(levels.size(), 1u);
        ASSERT_EQ(levels[0].refusal, LevelRefusal::None);
        EXPECT_EQ(picture(levels[0].board), picture(plain));
        // Writing the read board out crops its margins; reading that back must put it on the same
        // cells.
        const auto again = readAll(collectionEntry(textLevelFromBoard(levels[0].board), "1"));
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(picture(again[0].board), picture(levels[0].board));
    }
}

TEST(LurdNotation, readsMovesWithRunLengthsAndSaysWhereOtherTextStands) {
    // Case marks a push only: lower and capital letters give the same key.
    EXPECT_EQ(readLurd("lUrD").keys, (std::vector<std::int32_t>{KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN}));
    // "3r2L" repeats r three times and L twice; the CR LF and the space between moves are skipped.
    EXPECT_EQ(readLurd("3r2L\r\n u").keys,
              (std::vector<std::int32_t>{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT, KEY_LEFT, KEY_UP}));
    // Exactly MAX_LURD_MOVES moves are still read; one more is refused below.
    EXPECT_EQ(readLurd(std::string(MAX_LURD_MOVES, 'r')).keys.size(), MAX_LURD_MOVES);
    struct Case {
        std::string text;
        LurdProblem problem;
        std::size_t offset;
    };
    // The offset is the byte where the trouble shows: '中' starts at byte 4 after 'r', LF, 'r' and
    // a space; "rr3" reports 3, the end of the text; "99999999r" reports 8, where the count would
    // be used.
    const Case cases[] = {
        {"rrx", LurdProblem::ForeignCharacter, 2},
        {"r\nr 中", LurdProblem::ForeignCharacter, 4},
        {"rr3", LurdProblem::EndsWithNumber, 3},
        {"99999999r", LurdProblem::TooManyMoves, 8},
        {std::string(MAX_LURD_MOVES, 'u') + "d", LurdProblem::TooManyMoves, MAX_LURD_MOVES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        const LurdMoves moves = readLurd(c.text);
        // Any problem leaves no keys at all, not the moves read before it.
        EXPECT_TRUE(moves.keys.empty());
        EXPECT_EQ(moves.problem, c.problem);
        EXPECT_EQ(moves.offset, c.offset);
    }
    // lurdChar takes a row step, a column step and whether a box was pushed: -1 row is 'u', +1 row
    // 'd', and a push gives the capital letter.
    EXPECT_EQ(std::string({lurdChar(-1, 0, false), lurdChar(1, 0, true), lurdChar(0, -1, true), lurdChar(0, 1, false)}),
              "uDLr");
}

}  // namespace
}  // namespace tarrik
