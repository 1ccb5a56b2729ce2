#include "app/SolutionFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/BoardCodes.h"
#include "levels/LevelMap.h"
#include "platform/Files.h"

namespace tarrik {

namespace {

// Far beyond a thousand levels with two long solutions each.
constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

constexpr const char* HEADER =
    "# Tarrik: the best solutions of each level (level, moves or pushes, moves, pushes, LURD, mark of the "
    "level's map)";

bool readNumber(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

bool isMark(const std::string& text) {
    return text.size() == 8 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::optional<SolutionFile::Kept> readLine(std::string line) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string levelText, kind, movesText, pushesText, lurd, mark, rest;
    if (!(in >> levelText >> kind >> movesText >> pushesText >> lurd)) return std::nullopt;
    if ((in >> mark && !isMark(mark)) || (in >> rest)) return std::nullopt;
    SolutionFile::Kept kept;
    int moves = 0, pushes = 0;
    if (!readNumber(levelText, kept.level) || kept.level < 1 || !readNumber(movesText, moves) ||
        !readNumber(pushesText, pushes))
        return std::nullopt;
    const std::optional<Solution> solution = solutionFromLurd(lurd);
    // Counts that disagree with the steps mean the line was changed by hand or damaged.
    if (!solution || solution->moves != moves || solution->pushes != pushes) return std::nullopt;
    if (kind != "moves" && kind != "pushes") return std::nullopt;
    kept.byPushes = kind == "pushes";
    kept.solution = *solution;
    kept.mark = mark;
    return kept;
}

std::string lineOf(int level, bool byPushes, const Solution& s, const std::string& mark) {
    return std::to_string(level) + (byPushes ? " pushes " : " moves ") + std::to_string(s.moves) + " " +
           std::to_string(s.pushes) + " " + s.lurd + " " + mark;
}

// The level's map as a line is checked against it.
struct LevelStart {
    explicit LevelStart(const Bytes& map) : start(readMap(map, /*anyManCode=*/false).position), mark(levelMapMark(map)) {}
    Position start;
    std::string mark;
    // Whether the line counts for the level: made on this map (a line of
    // the first version says nothing of its map) and solving it.
    bool counts(const SolutionFile::Kept& kept) const {
        return (kept.mark.empty() || kept.mark == mark) &&
               lurdSolves(start, kept.solution.lurd);
    }
};

// Held while the file is read, merged and replaced. The lock is on the file
// itself: a copy of the game that waited for it while the other replaced
// the file holds the old one, sees that, and locks the new one. Without the
// lock (a folder where the file cannot even be made) the write goes ahead
// and fails or succeeds on its own.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) return;
            struct stat held, named;
            if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                fd_ = fd;
            } else {
                ::close(fd);
            }
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

std::string levelMapMark(const Bytes& map) {
    // FNV-1a: enough to tell maps apart; the replay is what proves a solution.
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t byte : map) hash = (hash ^ byte) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
    return text;
}

LevelBests SolutionFile::Contents::bestsOf(int level, const Bytes& map) const {
    LevelBests bests;
    const auto it = levels.find(level);
    if (it == levels.end() || map.size() != LEVEL_MAP_BYTES) return bests;
    const LevelStart start(map);
    // Either kind's line is a solution all the same, and counts for both.
    for (std::size_t i : it->second)
        if (start.counts(*lines[i].kept)) improveBests(bests, lines[i].kept->solution);
    return bests;
}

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
    for (std::string text; std::getline(in, text);) {
        Line line{text, readLine(text)};
        if (line.kept) contents.levels[line.kept->level].push_back(contents.lines.size());
        contents.lines.push_back(std::move(line));
    }
    return contents;
}

bool SolutionFile::write(int level, const Bytes& map, const LevelBests& bests) const {
    if (map.size() != LEVEL_MAP_BYTES) return false;
    const FileLock lock(path_);
    Contents contents = read();
    if (!contents.readable) return false;
    const LevelBests counted = contents.bestsOf(level, map);
    LevelBests merged = counted;
    for (const std::optional<Solution>& s : {bests.byMoves, bests.byPushes})
        if (s) improveBests(merged, *s);
    if (merged == counted) return true;

    const bool newFile = contents.lines.empty();
    const LevelStart start(map);
    std::vector<std::size_t> own = contents.levels[level];
    for (bool byPushes : {false, true}) {
        const std::optional<Solution>& now = byPushes ? merged.byPushes : merged.byMoves;
        // A best that counted may stand on a line of the other kind, which
        // the other kind's new best is about to replace: each kind's best
        // gets a line of its own kind.
        const bool held = std::any_of(own.begin(), own.end(), [&](std::size_t i) {
            const Kept& kept = *contents.lines[i].kept;
            return kept.byPushes == byPushes && kept.solution == *now && start.counts(kept);
        });
        if (held) continue;
        Line line{lineOf(level, byPushes, *now, start.mark), Kept{level, byPushes, *now, start.mark}};
        // In place of the level's first line of this kind, whether it counted
        // or not; else after the level's last line, else at the end.
        auto same = std::find_if(own.begin(), own.end(),
                                 [&](std::size_t i) { return contents.lines[i].kept->byPushes == byPushes; });
        if (same != own.end()) {
            contents.lines[*same] = std::move(line);
        } else {
            const std::size_t at = own.empty() ? contents.lines.size() : own.back() + 1;
            contents.lines.insert(contents.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
            own.push_back(at);
        }
    }
    std::string out = newFile ? std::string(HEADER) + "\n" : std::string();
    for (const Line& line : contents.lines) out += line.text + "\n";
    return writeWholeFile(path_, Bytes(out.begin(), out.end()));
}

}  // namespace tarrik
