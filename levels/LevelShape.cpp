#include "levels/LevelShape.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarrik {

namespace {

// Cells joined to `starts` through cells that `open` allows; cells beyond
// the picture's edge count as joined when `fromEdge` is set.
template <class Open>
std::vector<bool> flood(const TextLevel& level, std::vector<int> todo, bool fromEdge, Open open) {
    const int h = level.height, w = level.width;
    std::vector<bool> seen(static_cast<std::size_t>(h * w), false);
    if (fromEdge) {
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                if (r == 0 || c == 0 || r == h - 1 || c == w - 1) todo.push_back(r * w + c);
            }
        }
    }
    std::vector<int> kept;
    for (int i : todo) {
        if (!open(i) || seen[static_cast<std::size_t>(i)]) continue;
        seen[static_cast<std::size_t>(i)] = true;
        kept.push_back(i);
    }
    while (!kept.empty()) {
        const int i = kept.back();
        kept.pop_back();
        const int r = i / w, c = i % w;
        const int nr[4] = {r - 1, r + 1, r, r}, nc[4] = {c, c, c - 1, c + 1};
        for (int d = 0; d < 4; ++d) {
            if (nr[d] < 0 || nc[d] < 0 || nr[d] >= h || nc[d] >= w) continue;
            const int j = nr[d] * w + nc[d];
            if (seen[static_cast<std::size_t>(j)] || !open(j)) continue;
            seen[static_cast<std::size_t>(j)] = true;
            kept.push_back(j);
        }
    }
    return seen;
}

}  // namespace

std::vector<bool> manArea(const TextLevel& level) {
    std::vector<int> men;
    for (int i = 0; i < level.height * level.width; ++i) {
        const char ch = level.cells[static_cast<std::size_t>(i)];
        if (ch == '@' || ch == '+') men.push_back(i);
    }
    return flood(level, men, false, [&](int i) { return level.cells[static_cast<std::size_t>(i)] != '#'; });
}

int sealedSquares(const TextLevel& level) {
    const std::vector<bool> man = manArea(level);
    const std::vector<bool> outside = flood(level, {}, true, [&](int i) {
        return level.cells[static_cast<std::size_t>(i)] != '#' && !man[static_cast<std::size_t>(i)];
    });
    int sealed = 0;
    for (int i = 0; i < level.height * level.width; ++i) {
        const auto k = static_cast<std::size_t>(i);
        sealed += level.cells[k] != '#' && !man[k] && !outside[k];
    }
    return sealed;
}

int lonePillars(const TextLevel& level) {
    const std::vector<bool> man = manArea(level);
    int lone = 0;
    for (int r = 1; r + 1 < level.height; ++r) {
        for (int c = 1; c + 1 < level.width; ++c) {
            if (level.at(r, c) != '#') continue;
            const int w = level.width, i = r * w + c;
            lone += man[static_cast<std::size_t>(i - w)] && man[static_cast<std::size_t>(i + w)] &&
                    man[static_cast<std::size_t>(i - 1)] && man[static_cast<std::size_t>(i + 1)];
        }
    }
    return lone;
}

namespace {

// The least of the texts of the level's eight rotations and mirror images,
// every cell outside the man's area written as wall. Inside it, a room form
// keeps only floor; a full form keeps goals and boxes, and marks the squares
// the man can walk to without moving a box.
std::string symmetricForm(const TextLevel& level, bool roomOnly) {
    const int h = level.height, w = level.width;
    int man = -1;
    for (int i = 0; i < h * w; ++i) {
        if (level.cells[static_cast<std::size_t>(i)] == '@' || level.cells[static_cast<std::size_t>(i)] == '+') man = i;
    }
    if (man < 0) return writeLevelText(level);
    // Cells inside the walls, and the ones among them the man can walk to
    // without moving a box: where exactly he stands inside that area does
    // not change the puzzle.
    auto reach = [&](bool boxesBlock) {
        return flood(level, {man}, false, [&](int j) {
            const char ch = level.cells[static_cast<std::size_t>(j)];
            return ch != '#' && !(boxesBlock && (ch == '$' || ch == '*'));
        });
    };
    const auto inside = reach(false);
    const auto walk = reach(true);
    std::vector<char> pic(static_cast<std::size_t>(h * w), '#');
    for (int i = 0; i < h * w; ++i) {
        if (!inside[static_cast<std::size_t>(i)]) continue;
        const char ch = level.cells[static_cast<std::size_t>(i)];
        const bool goal = ch == '.' || ch == '*' || ch == '+';
        if (roomOnly) {
            pic[static_cast<std::size_t>(i)] = ' ';
        } else if (ch == '$' || ch == '*') {
            pic[static_cast<std::size_t>(i)] = goal ? '*' : '$';
        } else if (walk[static_cast<std::size_t>(i)]) {
            pic[static_cast<std::size_t>(i)] = goal ? 'g' : 'm';
        } else {
            pic[static_cast<std::size_t>(i)] = goal ? '.' : ' ';
        }
    }
    std::string best;
    for (int t = 0; t < 8; ++t) {
        const bool swapAxes = t & 1;
        const int th = swapAxes ? w : h, tw = swapAxes ? h : w;
        std::string s = std::to_string(th) + "x" + std::to_string(tw) + ":";
        for (int r = 0; r < th; ++r) {
            for (int c = 0; c < tw; ++c) {
                int sr = swapAxes ? c : r, sc = swapAxes ? r : c;
                if (t & 2) sr = h - 1 - sr;
                if (t & 4) sc = w - 1 - sc;
                s.push_back(pic[static_cast<std::size_t>(sr * w + sc)]);
            }
        }
        if (best.empty() || s < best) best = s;
    }
    return best;
}

}  // namespace

std::string canonicalForm(const TextLevel& level) { return symmetricForm(level, false); }

std::string roomForm(const TextLevel& level) { return symmetricForm(level, true); }

}  // namespace tarrik
