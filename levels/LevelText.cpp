#include "levels/LevelText.h"

#include <algorithm>
#include <deque>

namespace tarrik {

namespace {

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string describeChar(char c) {
    if (c == '\t') return "a tab";
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127) {
        static const char* digits = "0123456789abcdef";
        return std::string("byte 0x") + digits[u >> 4] + digits[u & 15];
    }
    return std::string("'") + c + "'";
}

// Turns the collected rows of one level into a padded rectangle.
TextLevel makeLevel(std::vector<std::string>& rows, int firstLine, const std::string& title) {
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
    seen[static_cast<std::size_t>(row * level.width + col)] = true;
    while (!todo.empty()) {
        auto [r, c] = todo.front();
        todo.pop_front();
        if (!leaks && (r == 0 || c == 0 || r == level.height - 1 || c == level.width - 1)) {
            leaks = true;
            leakRow = r;
            leakCol = c;
        }
        const int dr[4] = {-1, 1, 0, 0};
        const int dc[4] = {0, 0, -1, 1};
        for (int d = 0; d < 4; ++d) {
            const int nr = r + dr[d], nc = c + dc[d];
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
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == ';') {
            // A comment also ends a level, so a title written straight under
            // the previous level still belongs to the next one.
            finish();
            std::string_view t = line.substr(1);
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
            lastComment = std::string(t);
            continue;
        }
        if (isBlank(line)) {
            finish();
            continue;
        }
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
            if (c == '-' || c == '_') c = ' ';
            if (c != '#' && c != '@' && c != '+' && c != '$' && c != '*' && c != '.' && c != ' ') {
                file.error = "line " + std::to_string(lineNo) + ", column " + std::to_string(i + 1) +
                             ": " + describeChar(line[i]) + " is not a level character";
                file.levels.clear();
                return file;
            }
            row.push_back(c);
        }
        row.erase(row.find_last_not_of(' ') + 1);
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

std::string storedMapProblem(const TextLevel& level) {
    if (level.height > BOARD_ROWS || level.width > BOARD_COLS) {
        return "is " + std::to_string(level.height) + " rows by " + std::to_string(level.width) +
               " columns; the board holds " + std::to_string(BOARD_ROWS) + " by " + std::to_string(BOARD_COLS);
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
    if (men == 0) return "has no man";
    if (men > 1) return "has " + std::to_string(men) + " men";
    if (level.at(manRow, manCol) == '+') return "has the man on a goal, which a stored level cannot hold";
    if (boxes != goals) return "has " + std::to_string(boxes) + " boxes but " + std::to_string(goals) + " goals";
    if (boxes == 0) return "has no boxes";
    bool leaks = false;
    int leakRow = 0, leakCol = 0;
    const auto inside = reachable(level, manRow, manCol, leaks, leakRow, leakCol);
    if (leaks) return "is not closed by walls: the man can walk out at " + where(leakRow, leakCol);
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            const char ch = level.at(r, c);
            if ((isBoxChar(ch) || isGoalChar(ch)) && !inside[static_cast<std::size_t>(r * level.width + c)]) {
                return std::string(isBoxChar(ch) ? "has a box" : "has a goal") + " outside the man's walls at " +
                       where(r, c);
            }
        }
    }
    return {};
}

Board storedBoard(const TextLevel& level) {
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
    const int top = (BOARD_ROWS - level.height) / 2;
    const int left = (BOARD_COLS - level.width) / 2;
    Board board;
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            const char ch = level.at(r, c);
            CellCode code = CELL_EMPTY;
            if (ch == '#') {
                code = CELL_WALL;
            } else if (inside[static_cast<std::size_t>(r * level.width + c)]) {
                switch (ch) {
                    case '$': code = CELL_BOX; break;
                    case '*': code = CELL_BOX_ON_GOAL; break;
                    case '.': code = CELL_GOAL; break;
                    case '@': code = CELL_MAN_DOWN; break;
                    default: code = CELL_FLOOR; break;
                }
            }
            board.setCell(top + r + 1, left + c + 1, code);
        }
    }
    return board;
}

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

Bytes storedMapBytes(const Board& board) {
    Bytes out;
    out.reserve(static_cast<std::size_t>(BOARD_CELLS) * 4);
    for (CellCode code : board.cells) {
        const auto u = static_cast<std::uint32_t>(code);
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    return out;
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
    out.resize(maxLevels * BOARD_CELLS * 4, 0);
    block = std::move(out);
    levelCount = static_cast<int>(file.levels.size());
    return {};
}

}  // namespace tarrik
