#include "app/SolutionFile.h"

#include <charconv>
#include <filesystem>
#include <sstream>

#include "platform/Files.h"

namespace tarrik {

namespace {

// Far beyond a thousand levels with two long solutions each.
constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

constexpr const char* HEADER =
    "# Tarrik: the best solutions of each level (level, moves or pushes, moves, pushes, LURD)\n";

bool readNumber(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

// False when the line is not a solution line of ours.
bool readLine(const std::string& line, std::map<int, LevelBests>& levels) {
    std::istringstream in(line);
    std::string levelText, kind, movesText, pushesText, lurd, rest;
    if (!(in >> levelText >> kind >> movesText >> pushesText >> lurd) || (in >> rest)) return false;
    int level = 0, moves = 0, pushes = 0;
    if (!readNumber(levelText, level) || level < 1 || !readNumber(movesText, moves) ||
        !readNumber(pushesText, pushes))
        return false;
    const std::optional<Solution> solution = solutionFromLurd(lurd);
    // Counts that disagree with the steps mean the line was changed by hand or damaged.
    if (!solution || solution->moves != moves || solution->pushes != pushes) return false;
    if (kind != "moves" && kind != "pushes") return false;
    (kind == "moves" ? levels[level].byMoves : levels[level].byPushes) = solution;
    return true;
}

void writeLine(std::string& out, int level, const char* kind, const Solution& s) {
    out += std::to_string(level) + " " + kind + " " + std::to_string(s.moves) + " " + std::to_string(s.pushes) + " " +
           s.lurd + "\n";
}

}  // namespace

SolutionFile::Contents SolutionFile::read() const {
    Contents contents;
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return contents;
    const std::optional<Bytes> data = readWholeFile(path_, MAX_FILE_BYTES);
    if (!data) {
        contents.readable = false;
        return contents;
    }
    std::istringstream in(std::string(data->begin(), data->end()));
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!readLine(line, contents.levels)) contents.otherLines.push_back(line);
    }
    // A level whose other line was damaged keeps the line that reads for both.
    for (auto& [level, bests] : contents.levels) {
        if (!bests.byMoves) bests.byMoves = bests.byPushes;
        if (!bests.byPushes) bests.byPushes = bests.byMoves;
    }
    return contents;
}

LevelBests SolutionFile::bestsOf(int level) const {
    Contents contents = read();
    auto it = contents.levels.find(level);
    return it == contents.levels.end() ? LevelBests{} : it->second;
}

bool SolutionFile::write(int level, const LevelBests& bests) const {
    Contents contents = read();
    if (!contents.readable) return false;
    contents.levels[level] = bests;
    std::string out = HEADER;
    for (const auto& [n, b] : contents.levels) {
        if (b.byMoves) writeLine(out, n, "moves", *b.byMoves);
        if (b.byPushes) writeLine(out, n, "pushes", *b.byPushes);
    }
    for (const std::string& line : contents.otherLines) out += line + "\n";
    return writeWholeFile(path_, Bytes(out.begin(), out.end()));
}

}  // namespace tarrik
