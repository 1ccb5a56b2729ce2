#pragma once

// Levels in the community's text notation:
//   '#' wall, '@' man, '+' man on a goal, '$' box, '*' box on a goal,
//   '.' goal, ' ', '-' or '_' floor.
// Levels are separated by blank lines; a line starting with ';' is a comment,
// and the last comment before a level is taken as its title. A row of a
// level is at most MAX_LEVEL_LINE_BYTES long, so that the padded grids of
// a file never take more memory than that many bytes per byte of the file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Board.h"
#include "core/Position.h"
#include "platform/Bytes.h"

namespace tarrik {

// One level as written, on a rectangular grid: ragged rows are padded with
// floor, and floor columns shared by every row on the left are dropped.
// Cells hold only '#', ' ', '.', '$', '*', '@' and '+'.
struct TextLevel {
    std::string title;
    int firstLine = 0;  // 1-based line of the level's first row in its file
    int height = 0;
    int width = 0;
    std::vector<char> cells;  // row-major, height * width

    char at(int row, int col) const { return cells[static_cast<std::size_t>(row * width + col)]; }
    char& at(int row, int col) { return cells[static_cast<std::size_t>(row * width + col)]; }
};

struct LevelFile {
    std::vector<TextLevel> levels;
    std::string error;  // empty when the whole text was read; else names the line and the reason
};

inline constexpr std::size_t MAX_LEVEL_LINE_BYTES = 256;

// The largest level the game keeps. A level of a collection that fits the
// 14 x 16 board becomes a level map as ever; a larger one, up to this size,
// is kept as it was written.
inline constexpr int MAX_LEVEL_ROWS = 64;
inline constexpr int MAX_LEVEL_COLS = 64;

LevelFile readLevelText(std::string_view text);

// The level in the notation, one row a line, trailing floor trimmed; a row
// of only floor is written as "-", since an empty line would end the level.
// Reading the text back gives the level again (title and line aside) for
// every level that readLevelText gives.
std::string writeLevelText(const TextLevel& level);

// Why the level cannot become a built-in level map (no man, two men, a man on
// a goal, boxes and goals in different numbers, no boxes, not closed by
// walls, larger than the board, a box or goal the man cannot reach); empty
// when it can.
std::string storedMapProblem(const TextLevel& level);

// The same for a level kept as written: why it cannot be one (larger than
// MAX_LEVEL_ROWS x MAX_LEVEL_COLS, or any of the problems above but size);
// empty when it can, whether or not it fits the board.
std::string largeLevelProblem(const TextLevel& level);

// The level centred on the 14 x 16 board: the odd row of margin goes to the
// bottom, the odd column to the right. Cells the man can reach through
// non-wall cells become floor, goals or boxes; walls stay walls; everything
// else is CELL_EMPTY. The man is CELL_MAN_DOWN, or CELL_MAN_ON_GOAL_DOWN on a goal.
// Precondition: storedMapProblem(level) is empty.
Board storedBoard(const TextLevel& level);

// The level's squares as cell codes, row-major: walls stay walls; squares
// the man can reach through non-wall squares become floor, goals, boxes and
// the man (CELL_MAN_DOWN, or CELL_MAN_ON_GOAL_DOWN on a goal); everything
// else is CELL_EMPTY. Precondition: the level has one man.
std::vector<CellCode> levelCellCodes(const TextLevel& level);

// The level as the rules play it: every cell but a wall is open, the
// outside included, as a text level is searched and replayed.
Position positionOfText(const TextLevel& level);

// The level's rows as strings of `width` characters (as a LargeLevel holds
// its squares), and a level made of such rows again.
std::vector<std::string> levelRows(const TextLevel& level);
// Precondition: every row is as long as the first.
TextLevel levelOfRows(const std::vector<std::string>& rows);

// The notation's character for a cell code: ' ' for floor, 0 for a code it
// has none for (an empty cell, a code the game never writes).
char notationOf(CellCode code);

// A board read back into the notation: walls, and the floor, goals, boxes
// and man of the cells that hold them; every other cell becomes outside
// floor. The picture is cropped to the cells that are not CELL_EMPTY.
TextLevel textLevelFromBoard(const Board& board);

// The 896-byte stored form: 224 little-endian int32 codes, row-major.
Bytes storedMapBytes(const Board& board);

// ---- collections as players exchange them ----
//
// A collection holds boards separated by lines that are not board rows. The
// reader is tolerant: rows may be run-length encoded ("4#" is "####") and a
// whole board may stand on one line with its rows separated by '|'; a
// ";" line is a comment, and the last one before a board is its title;
// "Key: value" lines belong to the board they follow without a blank line
// between, else to the next one, and a "Title:" line names its board; any
// other text (a header, notes) is skipped. CRLF or LF, a UTF-8 byte order
// mark and trailing blanks and tabs are all accepted; a text that starts
// with a UTF-16 byte order mark is read as UTF-16.

// Why a board of a collection cannot be played here.
enum class LevelRefusal {
    None,
    TooLarge,          // more than MAX_LEVEL_ROWS rows or MAX_LEVEL_COLS columns
    NoMan,
    TwoMen,
    NoBoxes,
    BoxesAndGoalsDiffer,
    NotEnclosed,       // the man can walk out of the walls
    OutOfReach,        // a box or goal the man can never reach
    ForeignCharacter,
};

struct CollectionLevel {
    std::string title;  // from "Title:", else the last comment before the board; may be empty
    // From "Author:" (placed as "Title:" is), else the collection's: an
    // "Author:" line before its first board. May be empty.
    std::string author;
    int firstLine = 0;  // 1-based line of the board's first row
    LevelRefusal refusal = LevelRefusal::None;
    std::string detail;  // the size of a board too large, the foreign character
    // When refusal is None and the board fits 14 x 16: the board as level
    // loading reads it, turned a quarter turn (transposed) when only so it
    // fits, centred as the built-in levels are (blank rows and columns round
    // it left out). Otherwise empty.
    Board board;
    // Refusal None, and the board fits 14 x 16 neither as written nor
    // turned: `written` is the level to keep, and `board` is empty.
    bool largerThanBoard = false;
    // The board as written, at any size, for the solver and the tools; no
    // cells when a foreign character or an overlong row spoilt it.
    TextLevel written;
};

// Hands every board of the text to `take`, in the text's order. Nothing of
// a board is kept once it was handed on, so a collection of any length is
// read in the memory of its longest line and one board; a caller that keeps
// every board keeps about 1 KB a board.
void readLevelCollection(std::string_view text, const std::function<void(const CollectionLevel&)>& take);

// The level in the notation with a "; N" title line, then a "Key: value"
// line for each of `keys`, and a blank line after: one entry of an
// exported collection.
std::string collectionEntry(const TextLevel& level, const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& keys = {});

// Moves in the notation: l, u, r, d for a walk, upper case for a push.
// Precondition: (dRow, dCol) is a one-square step.
char lurdChar(int dRow, int dCol, bool pushed);

// More than a level could ever use; a longer text would only stall the game.
inline constexpr std::size_t MAX_LURD_MOVES = 100000;

enum class LurdProblem {
    None,
    ForeignCharacter,  // at `offset`
    TooManyMoves,      // more than MAX_LURD_MOVES
    EndsWithNumber,
};

struct LurdMoves {
    std::vector<std::int32_t> keys;  // empty unless problem is None
    LurdProblem problem = LurdProblem::None;
    std::size_t offset = 0;  // byte offset of the foreign character
};

// The arrow-key codes of a move text. Case is ignored (the game finds out
// itself whether a step pushes); a number before a letter repeats it;
// blanks and line ends are skipped. Reading stops at the first problem.
LurdMoves readLurd(std::string_view text);

// The built-in block from a level file: 100 maps of 896 bytes, levels missing
// from the file left zero. Returns an empty string and fills `block` and
// `levelCount` on success; otherwise a message naming the level (number and
// line) and the reason, and `block` is left empty.
std::string builtInBlockFromText(std::string_view text, Bytes& block, int& levelCount);

}  // namespace tarrik
