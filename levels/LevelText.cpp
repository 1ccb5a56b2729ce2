/*
 * Reads and writes the text notation of levels: '#' wall, '$' box, '.' goal, '*' box on goal, '@'
 * man, '+' man on goal. readLevelText reads a strict file of levels split by blank or comment
 * lines. readLevelCollection reads a looser collection with run-length rows, '|' row breaks, key
 * lines and byte order marks, judging each board and handing it to a callback. Both build padded
 * rectangles through makeLevel, and checkLevel decides whether a level is playable before
 * storedBoard centres it on the fixed board.
 */
#include "levels/LevelText.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <optional>

namespace tarrik {

namespace {

// The line from `pos` up to its '\n' (or the text's end), and `pos` moved
// past it; false once the text is used up. A text ending in '\n' ends with
// an empty line.
bool nextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    // pos == text.size() still yields one empty line and then moves pos past the end. So "a\n"
    // gives "a" and then "", and an empty text gives one empty line.
    if (pos > text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Names a character for error messages: printable ASCII is quoted, and anything else is shown as
// two hex digits, so byte 0xd6 reads "byte 0xd6".
std::string describeChar(char c) {
    if (c == '\t') return "a tab";
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127) {
        static const char* digits = "0123456789abcdef";
        return std::string("byte 0x") + digits[u >> 4] + digits[u & 15];
    }
    return std::string("'") + c + "'";
}

// The byte count is chosen by the code point's range; U+00E9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 text (after its byte order mark) as UTF-8. A surrogate without
// its partner becomes U+FFFD; an odd last byte is dropped.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t u = unit(i);
        // A high surrogate joins the next unit only when that unit exists and is a low surrogate.
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
    return out;
}

// Turns the collected rows of one level into a padded rectangle.
TextLevel makeLevel(std::vector<std::string>& rows, int firstLine, const std::string& title) {
    // The indent common to all rows is cut from each, and the rows are changed in place. An empty
    // row finds no non-space and yields npos, which leaves the minimum alone. Rows "  ##" and "
    // #" become "##" and " #", width 2.
    std::size_t indent = std::string::npos;
    for (const auto& r : rows) {
        indent = std::min(indent, r.find_first_not_of(' '));
    }
    TextLevel level;
    level.title = title;
    level.firstLine = firstLine;
    level.height = static_cast<int>(rows.size());
    std::size_t width = 0;
    for (auto& r : rows) {
        r.erase(0, indent);
        width = std::max(width, r.size());
    }
    level.width = static_cast<int>(width);
    // Shorter rows are padded with spaces, so cells holds exactly height x width characters.
    level.cells.assign(width * rows.size(), ' ');
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::copy(rows[i].begin(), rows[i].end(), level.cells.begin() + static_cast<std::ptrdiff_t>(i * width));
    }
    return level;
}

bool isGoalChar(char c) { return c == '.' || c == '*' || c == '+'; }
bool isBoxChar(char c) { return c == '$' || c == '*'; }
bool isManChar(char c) { return c == '@' || c == '+'; }

std::string where(int row, int col) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1);
}

// Cells reachable from (row, col) through non-wall cells; `leaks` is set
// when the walk reaches the rim of the level's rectangle, from where the man
// could step out.
std::vector<bool> reachable(const TextLevel& level, int row, int col, bool& leaks, int& leakRow, int& leakCol) {
    std::vector<bool> seen(level.cells.size(), false);
    leaks = false;
    std::deque<std::pair<int, int>> todo{{row, col}};
    // The start is marked seen without testing for a wall. The walk is breadth-first, so the leak
    // recorded is one nearest the start, and the start itself counts when it lies on the rim.
    seen[static_cast<std::size_t>(row * level.width + col)] = true;
    while (!todo.empty()) {
        auto [r, c] = todo.front();
        todo.pop_front();
        if (!leaks && (r == 0 || c == 0 || r == level.height - 1 || c == level.width - 1)) {
            leaks = true;
            leakRow = r;
            leakCol = c;
        }
        for (Direction d : ALL_DIRECTIONS) {
            const int nr = r + dRowOf(d), nc = c + dColOf(d);
            if (nr < 0 || nc < 0 || nr >= level.height || nc >= level.width) continue;
            const auto i = static_cast<std::size_t>(nr * level.width + nc);
            if (seen[i] || level.cells[i] == '#') continue;
            seen[i] = true;
            todo.emplace_back(nr, nc);
        }
    }
    return seen;
}

}  // namespace

// Lines are numbered from 1 for messages. finish turns the collected rows into a level and clears
// them; it runs at each blank or comment line and at the end. Any bad line discards every level
// read so far and leaves only the error.
LevelFile readLevelText(std::string_view text) {
    LevelFile file;
    std::vector<std::string> rows;
    std::string lastComment;
    std::string title;
    int firstLine = 0;
    int lineNo = 0;
    auto finish = [&] {
        if (!rows.empty()) file.levels.push_back(makeLevel(rows, firstLine, title));
        rows.clear();
    };
    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == ';') {
            // A comment also ends a level, so a title written straight under
            // the previous level still belongs to the next one.
            finish();
            std::string_view t = line.substr(1);
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
            // Only the latest comment is kept. It survives blank lines until the next level's
            // first row takes it as its title.
            lastComment = std::string(t);
            continue;
        }
        if (isBlank(line)) {
            finish();
            continue;
        }
        // The length is checked before the characters and is measured without the CR.
        if (line.size() > MAX_LEVEL_LINE_BYTES) {
            file.error = "line " + std::to_string(lineNo) + " is " + std::to_string(line.size()) +
                         " characters long; a level row may have at most " +
                         std::to_string(MAX_LEVEL_LINE_BYTES);
            file.levels.clear();
            return file;
        }
        std::string row;
        row.reserve(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            // '-' and '_' stand for floor and are stored as spaces.
            if (c == '-' || c == '_') c = ' ';
            if (c != '#' && c != '@' && c != '+' && c != '$' && c != '*' && c != '.' && c != ' ') {
                file.error = "line " + std::to_string(lineNo) + ", column " + std::to_string(i + 1) +
                             ": " + describeChar(line[i]) + " is not a level character";
                file.levels.clear();
                return file;
            }
            row.push_back(c);
        }
        // If only spaces remain, npos + 1 wraps to 0 and the row becomes empty. A row of "---"
        // therefore still counts as a row of the level.
        row.erase(row.find_last_not_of(' ') + 1);
        // The first row fixes the level's first line number and consumes the remembered comment as
        // its title.
        if (rows.empty()) {
            firstLine = lineNo;
            title = lastComment;
            lastComment.clear();
        }
        rows.push_back(std::move(row));
    }
    finish();
    return file;
}

// Trailing floor is trimmed. A row with nothing left is written as "-", so reading the text back
// does not mistake it for a blank line that ends the level.
std::string writeLevelText(const TextLevel& level) {
    std::string out;
    for (int r = 0; r < level.height; ++r) {
        std::string row(level.cells.begin() + r * level.width, level.cells.begin() + (r + 1) * level.width);
        row.erase(row.find_last_not_of(' ') + 1);
        out += row.empty() ? "-" : row;
        out += '\n';
    }
    return out;
}

namespace {

struct MapCheck {
    LevelRefusal refusal = LevelRefusal::None;
    std::string message;
};

// `limit` names what holds at most maxRows x maxCols, for the message.
MapCheck checkLevel(const TextLevel& level, int maxRows, int maxCols, const char* limit) {
    // The first failing check wins, in this order: size, number of men, boxes against goals, no
    // boxes, enclosure, then pieces out of reach. '+' counts as man and goal and '*' as box and
    // goal, so "@$." and "+$" both pass the counts.
    if (level.height > maxRows || level.width > maxCols) {
        return {LevelRefusal::TooLarge, "is " + std::to_string(level.height) + " rows by " +
                                            std::to_string(level.width) + " columns; " + limit + " " +
                                            std::to_string(maxRows) + " by " + std::to_string(maxCols)};
    }
    int men = 0, boxes = 0, goals = 0, manRow = 0, manCol = 0;
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            const char ch = level.at(r, c);
            if (isManChar(ch)) {
                ++men;
                manRow = r;
                manCol = c;
            }
            boxes += isBoxChar(ch);
            goals += isGoalChar(ch);
        }
    }
    if (men == 0) return {LevelRefusal::NoMan, "has no man"};
    if (men > 1) return {LevelRefusal::TwoMen, "has " + std::to_string(men) + " men"};
    // Because this test comes before the no-boxes test, a level with no boxes but two goals is
    // reported as differing.
    if (boxes != goals)
        return {LevelRefusal::BoxesAndGoalsDiffer,
                "has " + std::to_string(boxes) + " boxes but " + std::to_string(goals) + " goals"};
    if (boxes == 0) return {LevelRefusal::NoBoxes, "has no boxes"};
    bool leaks = false;
    int leakRow = 0, leakCol = 0;
    const auto inside = reachable(level, manRow, manCol, leaks, leakRow, leakCol);
    // Only walls block this walk; boxes do not.
    if (leaks)
        return {LevelRefusal::NotEnclosed,
                "is not closed by walls: the man can walk out at " + where(leakRow, leakCol)};
    // A box or goal inside the walls but shut off from the man, for instance behind a second ring
    // of wall, refuses the level.
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            const char ch = level.at(r, c);
            if ((isBoxChar(ch) || isGoalChar(ch)) && !inside[static_cast<std::size_t>(r * level.width + c)]) {
                return {LevelRefusal::OutOfReach, std::string(isBoxChar(ch) ? "has a box" : "has a goal") +
                                                      " outside the man's walls at " + where(r, c)};
            }
        }
    }
    return {};
}

MapCheck checkStoredMap(const TextLevel& level) { return checkLevel(level, BOARD_ROWS, BOARD_COLS, "the board holds"); }

MapCheck checkLargeLevel(const TextLevel& level) {
    return checkLevel(level, MAX_LEVEL_ROWS, MAX_LEVEL_COLS, "a level may have at most");
}

}  // namespace

// Empty when the level passes. Otherwise it is a predicate such as "has no man", which
// builtInBlockFromText places after the level's number.
std::string storedMapProblem(const TextLevel& level) { return checkStoredMap(level).message; }

std::string largeLevelProblem(const TextLevel& level) { return checkLargeLevel(level).message; }

// The last man in reading order is used; with no man, the walk starts at the top-left cell. Only
// cells the walk reaches keep their piece. Every other non-wall cell becomes CELL_EMPTY, so floor
// outside the room is dropped.
std::vector<CellCode> levelCellCodes(const TextLevel& level) {
    int manRow = 0, manCol = 0;
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            if (isManChar(level.at(r, c))) {
                manRow = r;
                manCol = c;
            }
        }
    }
    bool leaks = false;
    int leakRow = 0, leakCol = 0;
    const auto inside = reachable(level, manRow, manCol, leaks, leakRow, leakCol);
    std::vector<CellCode> codes(level.cells.size(), CELL_EMPTY);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char ch = level.cells[i];
        if (ch == '#') {
            codes[i] = CELL_WALL;
        } else if (inside[i]) {
            switch (ch) {
                case '$': codes[i] = CELL_BOX; break;
                case '*': codes[i] = CELL_BOX_ON_GOAL; break;
                case '.': codes[i] = CELL_GOAL; break;
                case '@': codes[i] = CELL_MAN_DOWN; break;
                case '+': codes[i] = CELL_MAN_ON_GOAL_DOWN; break;
                default: codes[i] = CELL_FLOOR; break;
            }
        }
    }
    return codes;
}

// Centres the level, rounding down. When the board has three more rows than the level, top is 1,
// leaving one empty row above and two below. The +1 maps 0-based offsets to the board's 1-based
// cells. The level must fit the board.
Board storedBoard(const TextLevel& level) {
    const std::vector<CellCode> codes = levelCellCodes(level);
    const int top = (BOARD_ROWS - level.height) / 2;
    const int left = (BOARD_COLS - level.width) / 2;
    Board board;
    for (int r = 0; r < level.height; ++r)
        for (int c = 0; c < level.width; ++c)
            board.setCell(top + r + 1, left + c + 1, codes[static_cast<std::size_t>(r * level.width + c)]);
    return board;
}

std::vector<std::string> levelRows(const TextLevel& level) {
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(level.height));
    for (int r = 0; r < level.height; ++r)
        rows.emplace_back(level.cells.begin() + r * level.width, level.cells.begin() + (r + 1) * level.width);
    return rows;
}

// This undoes levelRows. The width comes from the first row, so every row must have that length;
// title and firstLine keep their defaults.
TextLevel levelOfRows(const std::vector<std::string>& rows) {
    TextLevel level;
    level.height = static_cast<int>(rows.size());
    level.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    for (const std::string& row : rows) level.cells.insert(level.cells.end(), row.begin(), row.end());
    return level;
}

// Returns 0 for a code with no notation character, which textLevelFromBoard writes as floor.
char notationOf(CellCode code) {
    if (code == CELL_WALL) return '#';
    if (code == CELL_FLOOR) return ' ';
    if (code == CELL_BOX) return '$';
    if (code == CELL_GOAL) return '.';
    if (code == CELL_BOX_ON_GOAL) return '*';
    if (isManOnFloor(code)) return '@';
    if (isManOnGoal(code)) return '+';
    return 0;
}

TextLevel textLevelFromBoard(const Board& board) {
    // Crops to the smallest rectangle holding every non-empty cell. A board with none leaves
    // bottom at 0 and yields the empty level; empty cells inside the rectangle become spaces.
    int top = BOARD_ROWS + 1, bottom = 0, left = BOARD_COLS + 1, right = 0;
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLS; ++c) {
            if (board.cellAt(r, c) == CELL_EMPTY) continue;
            top = std::min(top, r);
            bottom = std::max(bottom, r);
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    TextLevel level;
    if (bottom == 0) return level;
    level.height = bottom - top + 1;
    level.width = right - left + 1;
    level.cells.assign(static_cast<std::size_t>(level.height * level.width), ' ');
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            const char ch = notationOf(board.cellAt(r, c));
            level.at(r - top, c - left) = ch ? ch : ' ';
        }
    }
    return level;
}

// Produces the same layout as encodeLevelMap: four little-endian bytes per code, in the order of
// board.cells.
Bytes storedMapBytes(const Board& board) {
    Bytes out;
    out.reserve(static_cast<std::size_t>(BOARD_CELLS) * 4);
    for (CellCode code : board.cells) {
        const auto u = static_cast<std::uint32_t>(code);
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    return out;
}

namespace {

bool isNotationChar(char c) {
    return c == '#' || c == '@' || c == '+' || c == '$' || c == '*' || c == '.' || c == ' ' || c == '-' ||
           c == '_';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

enum class RowKind { Board, Spoilt, Text };

// Adds the rows one line of a collection holds to `rows`: run-length digits
// expanded, '|' starting a new row, trailing floor trimmed. A line holding
// anything else adds nothing and is text, unless it starts like a board row
// (a wall after blanks and digits): then it is a row spoilt by a foreign
// character, which refuses its board. No row is made past the board's
// MAX_LEVEL_LINE_BYTES rows, nor a cell past a row's MAX_LEVEL_LINE_BYTES:
// `tooLong` tells that some were left out.
RowKind readRowLine(std::string_view line, std::vector<std::string>& rows, std::string& foreign, bool& tooLong) {
    const std::size_t before = rows.size();
    // Removes every row this line added, so a refused line leaves rows as it found them.
    const auto spoiltOrText = [&](const std::string& what) {
        rows.resize(before);
        const std::size_t lead = line.find_first_not_of(" 0123456789");
        if (lead == std::string_view::npos || line[lead] != '#') return RowKind::Text;
        if (foreign.empty()) foreign = what;
        return RowKind::Spoilt;
    };
    bool cut = false;
    bool open = false;  // rows.back() is this line's row being read
    // Opening a row first trims trailing floor from the one before it. Once the row limit is
    // reached, the cells of later '|' rows are dropped rather than added to the last row.
    const auto startRow = [&] {
        if (open) rows.back().erase(rows.back().find_last_not_of(' ') + 1);
        open = rows.size() < MAX_LEVEL_LINE_BYTES;
        if (open) rows.emplace_back();
        else cut = true;
    };
    startRow();
    std::size_t run = 0;
    bool counting = false;
    for (const char c : line) {
        if (isDigit(c)) {
            // The count is capped at one past the limit, so a long run of digits cannot overflow
            // yet still exceeds it.
            run = std::min<std::size_t>(run * 10 + static_cast<std::size_t>(c - '0'), MAX_LEVEL_LINE_BYTES + 1);
            counting = true;
            continue;
        }
        // '|' ends a row only when no count is pending; in "3|" it falls through to the next test
        // and refuses the line.
        if (c == '|' && !counting) {
            startRow();
            continue;
        }
        // A count of 0, as in "0#", refuses the line. "3#|#2 #" gives the rows "###" and "#  #".
        if (!isNotationChar(c) || (counting && run == 0)) return spoiltOrText(describeChar(c));
        const std::size_t n = counting ? run : 1;
        // A run that would make the row too long is dropped whole, not cut short.
        if (open && rows.back().size() + n > MAX_LEVEL_LINE_BYTES) cut = true;
        else if (open) rows.back().append(n, (c == '-' || c == '_') ? ' ' : c);
        run = 0;
        counting = false;
    }
    if (counting) return spoiltOrText("a number with nothing after it");
    if (open) rows.back().erase(rows.back().find_last_not_of(' ') + 1);
    tooLong = tooLong || cut;
    return RowKind::Board;
}

// "Key: value", the key a word or a few (letters, digits, blanks, '-', '_').
bool readKeyLine(std::string_view line, std::string& key, std::string& value) {
    // The key must start with a letter and is lowercased, and the value loses its leading blanks.
    // "Title: Level 1" gives key "title" and value "Level 1".
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!isLetter(line[0])) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = line[i];
        if (!isLetter(c) && !isDigit(c) && c != ' ' && c != '-' && c != '_') return false;
    }
    key.clear();
    for (std::size_t i = 0; i < colon; ++i) key += static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    std::string_view v = line.substr(colon + 1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    value = std::string(v);
    return true;
}

// Swaps rows and columns: cell (r, c) moves to (c, r), so a 3 x 5 level becomes 5 x 3. Title and
// first line carry over.
TextLevel transposed(const TextLevel& level) {
    TextLevel t;
    t.title = level.title;
    t.firstLine = level.firstLine;
    t.height = level.width;
    t.width = level.height;
    t.cells.resize(level.cells.size());
    for (int r = 0; r < level.height; ++r)
        for (int c = 0; c < level.width; ++c) t.at(c, r) = level.at(r, c);
    return t;
}

// Fills the entry's written level, refusal and detail, then either its board or largerThanBoard.
// The size given in detail is the cropped level as written, before any turning.
void judge(CollectionLevel& entry, std::vector<std::string>& rows, bool tooLong) {
    // Blank rows above and below are no part of the board (nor are blank
    // columns, which makeLevel drops): a board stands where it would
    // without them, as it does when written out again, cropped.
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    const auto firstRow = std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return !r.empty(); });
    rows.erase(rows.begin(), firstRow);
    entry.written = makeLevel(rows, entry.firstLine, entry.title);
    const TextLevel& level = entry.written;
    const std::string size = std::to_string(level.height) + " x " + std::to_string(level.width);
    // A board cut for length is refused before any other check, and nothing of it is kept.
    if (tooLong) {
        entry.refusal = LevelRefusal::TooLarge;
        entry.detail = size;
        entry.written = {};
        return;
    }
    const bool fits = level.height <= BOARD_ROWS && level.width <= BOARD_COLS;
    // A level too big as written is turned when its width fits the board's rows and its height
    // fits the board's columns. Its written form stays unturned.
    const bool turn = !fits && level.width <= BOARD_ROWS && level.height <= BOARD_COLS;
    // A board that fits neither way is kept as written, neither turned nor
    // centred: the board it is played on takes its size.
    const bool larger = !fits && !turn;
    const TextLevel turned = turn ? transposed(level) : TextLevel{};
    const TextLevel& onBoard = turn ? turned : level;
    const MapCheck check = larger ? checkLargeLevel(level) : checkStoredMap(onBoard);
    entry.refusal = check.refusal;
    if (check.refusal == LevelRefusal::TooLarge) entry.detail = size;
    if (check.refusal != LevelRefusal::None) return;
    if (larger) entry.largerThanBoard = true;
    else entry.board = storedBoard(onBoard);
}

}  // namespace

// take is called once per board, in order, always with the same pending object. A refused board
// still reaches it, with its refusal set.
void readLevelCollection(std::string_view text, const std::function<void(const CollectionLevel&)>& take) {
    std::string decoded;
    // FF FE marks little-endian UTF-16 and FE FF big-endian. decoded lives in function scope
    // because text views it from here on.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        decoded = utf8FromUtf16(text.substr(2), text[0] == '\xFE');
        text = decoded;
    }
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // A board is handed on only once the lines after it are read, since a
    // "Title:" line after it may still name it.
    CollectionLevel pending;
    bool hasPending = false;
    std::vector<std::string> rows;  // of the board being read
    bool anyRow = false;            // it has a row that is not spoilt
    bool tooLong = false;
    std::string foreign;
    std::string comment;            // the last comment since the last board
    std::string titleAhead;         // a "Title:" line waiting for its board
    bool keysFollowBoard = false;   // key lines now belong to the board just read
    bool lastTitledByKey = false;
    std::string authorAhead;        // an "Author:" line waiting for its board
    std::string collectionAuthor;   // an "Author:" line before the first board
    bool lastAuthoredByKey = false;
    int firstLine = 0;
    int lineNo = 0;

    // Closes the board being read. The previous pending board is handed on and this one takes its
    // place. Its title is a "Title:" line read ahead of it, or else the last comment; its author
    // is an "Author:" line ahead of it, or else the collection's author. A board holding a foreign
    // character is refused with that character's description and not judged.
    auto finish = [&] {
        if (rows.empty() && foreign.empty()) return;
        // A lone line that merely starts like a row is text, not a board.
        if (anyRow) {
            if (hasPending) take(pending);
            hasPending = true;
            pending.firstLine = firstLine;
            lastTitledByKey = !titleAhead.empty();
            pending.title = lastTitledByKey ? titleAhead : comment;
            lastAuthoredByKey = !authorAhead.empty();
            pending.author = lastAuthoredByKey ? authorAhead : collectionAuthor;
            authorAhead.clear();
            pending.detail.clear();
            pending.board = Board{};
            pending.largerThanBoard = false;
            pending.written = TextLevel{};
            if (!foreign.empty()) {
                pending.refusal = LevelRefusal::ForeignCharacter;
                pending.detail = foreign;
            } else {
                judge(pending, rows, tooLong);
            }
            comment.clear();
            titleAhead.clear();
            keysFollowBoard = true;
        }
        rows.clear();
        anyRow = tooLong = false;
        foreign.clear();
    };

    std::size_t pos = 0;
    std::string_view line;
    while (nextLine(text, pos, line)) {
        ++lineNo;
        // Trailing blanks and CR are cut, so a line of only blanks becomes empty.
        const std::size_t last = line.find_last_not_of(" \t\r");
        line = last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
        if (line.empty()) {
            finish();
            keysFollowBoard = false;
            continue;
        }
        if (line.front() == ';') {
            finish();
            keysFollowBoard = false;
            std::string_view t = line.substr(1);
            while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
            comment = std::string(t);
            continue;
        }
        std::string key, value;
        // A key line first closes the board above it. So "Title: Foo" directly under a board's
        // last row names that board, while one before a board waits in titleAhead.
        if (readKeyLine(line, key, value)) {
            finish();
            if (key == "author") {
                // An "Author:" line after a board already authored by a key ahead goes to the next
                // board instead. One before any board becomes the collection's author as well as
                // the first board's.
                if (keysFollowBoard && hasPending && !lastAuthoredByKey) {
                    pending.author = std::move(value);
                    lastAuthoredByKey = true;
                } else {
                    if (!hasPending) collectionAuthor = value;
                    authorAhead = std::move(value);
                }
                continue;
            }
            if (key != "title") continue;
            if (keysFollowBoard && hasPending && !lastTitledByKey) {
                pending.title = std::move(value);
                lastTitledByKey = true;
            } else {
                titleAhead = std::move(value);
            }
            continue;
        }
        const bool inBoard = !rows.empty() || !foreign.empty();
        const std::size_t before = rows.size();
        std::string spoilt;
        bool cut = false;
        const RowKind kind = readRowLine(line, rows, spoilt, cut);
        const bool hasWall = line.find('#') != std::string_view::npos;
        // A row line with no wall cannot start a board, so a line such as "..." outside a board is
        // text; inside a board it is accepted as a row.
        if (kind == RowKind::Text || (kind == RowKind::Board && !hasWall && !cut && !inBoard)) {
            rows.resize(before);
            finish();
            keysFollowBoard = false;
            continue;
        }
        if (!inBoard) firstLine = lineNo;
        keysFollowBoard = false;
        if (kind == RowKind::Spoilt) {
            // The first foreign character is kept, and the board's remaining lines still belong to
            // it.
            if (foreign.empty()) foreign = spoilt;
            continue;
        }
        anyRow = true;
        tooLong = tooLong || cut;
    }
    finish();
    if (hasPending) take(pending);
}

// When read back by readLevelCollection, the "; title" line titles the board. The key lines that
// follow attach to it because no blank line separates them, and the closing blank line ends the
// entry.
std::string collectionEntry(const TextLevel& level, const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string entry = "; " + title + "\n" + writeLevelText(level);
    for (const auto& [key, value] : keys) entry += key + ": " + value + "\n";
    return entry + "\n";
}

// Wall cells are skipped. Every other cell gets floor or goal ground, and '*' also gets a box and
// '+' the man.
Position positionOfText(const TextLevel& level) {
    Position position(level.height, level.width);
    for (int row = 0; row < level.height; ++row) {
        for (int col = 0; col < level.width; ++col) {
            const char c = level.at(row, col);
            if (c == '#') continue;
            position.setGround(row, col, c == '.' || c == '*' || c == '+' ? Ground::goal : Ground::floor);
            if (c == '$' || c == '*') position.setBox(row, col, true);
            if (c == '@' || c == '+') position.placeMan(row, col);
        }
    }
    return position;
}

// The step must be one that directionOfStep recognises, since its result is used without a check.
char lurdChar(int dRow, int dCol, bool pushed) { return lurdLetter(*directionOfStep(dRow, dCol), pushed); }

// Digits give a count for the letter that follows, so "3r" adds three keys. Blanks and line breaks
// are skipped only while no count is pending. Each key comes from keyOf, which sees only the
// letter's direction.
LurdMoves readLurd(std::string_view text) {
    LurdMoves moves;
    const auto refuse = [&moves](LurdProblem problem, std::size_t offset) {
        moves.keys.clear();
        moves.problem = problem;
        moves.offset = offset;
        return moves;
    };
    std::size_t run = 0;
    bool counting = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            // Capped at one past MAX_LURD_MOVES, so a huge count still trips the limit test below
            // without overflowing.
            run = std::min<std::size_t>(run * 10 + static_cast<std::size_t>(c - '0'), MAX_LURD_MOVES + 1);
            counting = true;
            continue;
        }
        if (!counting && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) continue;
        const std::optional<Direction> d = directionOfLetter(c);
        if (!d) return refuse(LurdProblem::ForeignCharacter, i);
        const std::int32_t key = keyOf(*d);
        const std::size_t n = counting ? run : 1;
        if (moves.keys.size() + n > MAX_LURD_MOVES) return refuse(LurdProblem::TooManyMoves, i);
        moves.keys.insert(moves.keys.end(), n, key);
        run = 0;
        counting = false;
    }
    if (counting) return refuse(LurdProblem::EndsWithNumber, text.size());
    return moves;
}

std::string builtInBlockFromText(std::string_view text, Bytes& block, int& levelCount) {
    block.clear();
    levelCount = 0;
    const LevelFile file = readLevelText(text);
    if (!file.error.empty()) return file.error;
    if (file.levels.empty()) return "holds no level";
    constexpr std::size_t maxLevels = 100;
    if (file.levels.size() > maxLevels) {
        return "holds " + std::to_string(file.levels.size()) + " levels; the game has room for " +
               std::to_string(maxLevels);
    }
    Bytes out;
    for (std::size_t i = 0; i < file.levels.size(); ++i) {
        const TextLevel& level = file.levels[i];
        const std::string problem = storedMapProblem(level);
        if (!problem.empty()) {
            return "level " + std::to_string(i + 1) + " (line " + std::to_string(level.firstLine) + ") " + problem;
        }
        const Bytes map = storedMapBytes(storedBoard(level));
        out.insert(out.end(), map.begin(), map.end());
    }
    // The block always holds room for 100 maps; after three levels come 97 maps of zero bytes.
    out.resize(maxLevels * BOARD_CELLS * 4, 0);
    block = std::move(out);
    levelCount = static_cast<int>(file.levels.size());
    return {};
}

}  // namespace tarrik
