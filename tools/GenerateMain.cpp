// tarrik_generate: makes the built-in levels 2..100 and writes the level
// file. Levels 2..10 teach one idea each; the nine bands after them grow
// harder band by band.
//
//   tarrik_generate --seed S --work DIR --bands A-B [--out LEVELS.txt]
//
// Band b (1..9) holds levels 10b+1..10b+10; band 0 is the teaching set, 2..10.
// Each band is written to DIR/band-b.txt in playing order; a band whose file
// exists is kept as it is, and the bands are made in order because each one
// refuses the puzzles and rooms of the bands before it (under rotation and
// mirroring). The same seed gives the same files. With --out and all bands
// present, writes level 1, the teaching levels and the nine bands; each
// level's title is its number and its room style.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelText.h"
#include "levels/LevelShape.h"
#include "tools/Generator.h"

namespace {

// The level every player starts with; the rest are made to follow it.
constexpr const char* LEVEL_ONE =
    "  ###\n"
    "  #.#\n"
    "  # ####\n"
    "###$ $.#\n"
    "#. $@###\n"
    "####$#\n"
    "   #.#\n"
    "   ###\n";

// What a teaching level asks beyond pushing boxes home in the right order.
enum class Idea {
    Order,      // nothing more: every box goes its own shortest way
    WalkRound,  // the man has to walk round a box to push it from the other side
    Park,       // a box is pushed out of the way and moved again later
};

const char* ideaName(Idea idea) {
    switch (idea) {
        case Idea::Order: return "order";
        case Idea::WalkRound: return "walk round";
        case Idea::Park: return "park";
    }
    return "?";
}

Idea ideaOf(const tarrik::SolveResult& r) {
    if (r.pushes > r.searchBound) return Idea::Park;
    if (r.searchBound > r.lowerBound) return Idea::WalkRound;
    return Idea::Order;
}

struct Lesson {
    Idea idea;
    int boxes;
    int minPushes, maxPushes;
};

// Levels 2..10 teach one idea each, in turn, each lesson a little longer
// than the one before: three or four boxes and fifteen pushes at most.
constexpr Lesson LESSONS[9] = {
    {Idea::Order, 3, 5, 9},      {Idea::WalkRound, 3, 6, 10}, {Idea::Park, 3, 6, 11},
    {Idea::Order, 3, 8, 12},     {Idea::WalkRound, 4, 8, 13}, {Idea::Park, 4, 9, 14},
    {Idea::Order, 4, 10, 15},    {Idea::WalkRound, 4, 10, 15}, {Idea::Park, 4, 11, 15},
};

struct Band {
    int minBoxes, maxBoxes;
    int minRows, maxRows, minCols, maxCols;
    int minPushes, maxPushes;
    int minDetour;
    std::size_t solverNodes;
    int beamWidth;  // > 0: every other attempt searches with a beam instead of walks
    int maxAttempts;
};

// Box counts rise from 4 to 7 or 8 and push counts from about 15 to past 80;
// from level 61 on every level needs ten pushes or more beyond the plain
// bound (boxes parked and moved again, boxes taken the long way round).
constexpr Band BANDS[10] = {
    {},
    {4, 4, 6, 8, 7, 9, 14, 26, 0, 200'000, 0, 4000},
    {4, 5, 7, 9, 8, 10, 20, 34, 1, 200'000, 0, 4000},
    {5, 5, 7, 9, 8, 11, 26, 42, 2, 200'000, 0, 4000},
    {5, 6, 8, 10, 9, 12, 32, 50, 4, 250'000, 0, 5000},
    {6, 6, 8, 10, 10, 12, 38, 56, 6, 250'000, 150, 6000},
    {6, 7, 9, 11, 10, 13, 44, 64, 10, 300'000, 150, 6000},
    {7, 7, 10, 12, 11, 14, 50, 72, 10, 300'000, 150, 8000},
    {7, 7, 11, 12, 12, 14, 60, 90, 11, 300'000, 150, 8000},
    {7, 8, 12, 12, 13, 14, 80, 110, 12, 300'000, 150, 10000},
};

constexpr int BAND_SIZE = 10;
constexpr int MIN_STYLES = 3;  // room styles every band shows at least

constexpr tarrik::RoomStyle STYLES[tarrik::ROOM_STYLE_COUNT] = {
    tarrik::RoomStyle::Chambers, tarrik::RoomStyle::Hall,  tarrik::RoomStyle::Ring,
    tarrik::RoomStyle::Aisles,   tarrik::RoomStyle::Wings, tarrik::RoomStyle::Twins,
};

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a * 0x9e3779b97f4a7c15ull ^ (b + 0x632be59bd9b4e019ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int pick(std::uint64_t& s, int lo, int hi, std::uint64_t salt) {
    s = mix(s, salt);
    return lo + static_cast<int>(s % static_cast<std::uint64_t>(hi - lo + 1));
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string bandPath(const std::string& dir, int band) {
    return dir + "/band-" + std::to_string(band) + ".txt";
}

std::string rejectionText(const int (&rejected)[tarrik::REJECTION_KINDS]) {
    const char* names[tarrik::REJECTION_KINDS] = {"",       "room",       "goals",  "no far state", "solver",
                                                  "push range", "detour", "greedy", "unused floor"};
    std::string out;
    for (int k = 1; k < tarrik::REJECTION_KINDS; ++k) {
        out += (k > 1 ? ", " : "") + std::string(names[k]) + " " + std::to_string(rejected[k]);
    }
    return out;
}

int usage() {
    std::cerr << "usage: tarrik_generate --seed S --work DIR --bands A-B [--out LEVELS.txt]\n";
    return 2;
}

// The ten levels of a band from its pool (sorted hardest first): the
// hardest level of each style, then the hardest of the rest with no style
// more than three times (more only when the pool is short of styles);
// played easiest first.
std::vector<tarrik::GeneratedLevel> chooseBand(const std::vector<tarrik::GeneratedLevel>& pool) {
    std::vector<tarrik::GeneratedLevel> chosen;
    std::vector<bool> taken(pool.size(), false);
    std::map<tarrik::RoomStyle, int> perStyle;
    for (std::size_t i = 0; i < pool.size() && static_cast<int>(chosen.size()) < BAND_SIZE; ++i) {
        if (perStyle.count(pool[i].style)) continue;
        perStyle[pool[i].style] = 1;
        chosen.push_back(pool[i]);
        taken[i] = true;
    }
    for (int cap = 3; cap <= BAND_SIZE && static_cast<int>(chosen.size()) < BAND_SIZE; ++cap) {
        for (std::size_t i = 0; i < pool.size() && static_cast<int>(chosen.size()) < BAND_SIZE; ++i) {
            if (taken[i] || perStyle[pool[i].style] >= cap) continue;
            ++perStyle[pool[i].style];
            chosen.push_back(pool[i]);
            taken[i] = true;
        }
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const auto& x, const auto& y) {
        return x.difficulty != y.difficulty ? x.difficulty < y.difficulty : x.solve.pushes < y.solve.pushes;
    });
    return chosen;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 0;
    bool haveSeed = false;
    std::string work, out;
    int firstBand = 0, lastBand = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
            haveSeed = true;
        } else if (arg == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--bands" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d", &firstBand, &lastBand) != 2 || firstBand < 0 || lastBand > 9 ||
                firstBand > lastBand) {
                return usage();
            }
        } else {
            return usage();
        }
    }
    if (!haveSeed || work.empty()) return usage();
    std::filesystem::create_directories(work);

    std::set<std::string> known, knownRooms;
    auto remember = [&](const tarrik::TextLevel& level) {
        known.insert(tarrik::canonicalForm(level));
        knownRooms.insert(tarrik::roomForm(level));
    };
    remember(tarrik::readLevelText(LEVEL_ONE).levels.at(0));
    for (int band = 0; band < firstBand; ++band) {
        if (!std::filesystem::exists(bandPath(work, band))) {
            std::cerr << "tarrik_generate: band " << band << " must be made before band " << firstBand << '\n';
            return 1;
        }
    }
    for (int band = 0; band <= 9; ++band) {
        const std::string path = bandPath(work, band);
        if (std::filesystem::exists(path)) {
            for (const auto& level : tarrik::readLevelText(readFile(path)).levels) remember(level);
            continue;
        }
        if (band < firstBand || band > lastBand) break;
        std::ofstream o(path + ".part", std::ios::binary | std::ios::trunc);
        if (band == 0) {
            std::set<tarrik::RoomStyle> used;
            tarrik::RoomStyle previous = tarrik::RoomStyle::Aisles;
            for (int lesson = 0; lesson < 9; ++lesson) {
                const Lesson& l = LESSONS[lesson];
                std::optional<tarrik::GeneratedLevel> found;
                for (int attempt = 0; attempt < 20000 && !found; ++attempt) {
                    std::uint64_t s = mix(mix(mix(seed, 100), static_cast<std::uint64_t>(lesson)),
                                          static_cast<std::uint64_t>(attempt));
                    tarrik::GeneratorSettings settings;
                    settings.style = STYLES[attempt % tarrik::ROOM_STYLE_COUNT];
                    // A new style for each lesson, and three at least.
                    if (settings.style == previous || (lesson >= 7 && used.size() < MIN_STYLES && used.count(settings.style))) {
                        continue;
                    }
                    settings.boxes = l.boxes;
                    settings.rows = pick(s, 5, 8, 1);
                    settings.cols = pick(s, 6, 9, 2);
                    settings.minPushes = l.minPushes;
                    settings.maxPushes = l.maxPushes;
                    settings.solverNodes = 50'000;
                    const tarrik::Attempt a = tarrik::generateLevel(mix(s, 3), settings);
                    if (!a.level || ideaOf(a.level->solve) != l.idea) continue;
                    if (known.count(tarrik::canonicalForm(a.level->level)) ||
                        knownRooms.count(tarrik::roomForm(a.level->level))) {
                        continue;
                    }
                    found = a.level;
                }
                if (!found) {
                    std::cerr << "tarrik_generate: no level for lesson " << lesson + 2 << " (" << ideaName(l.idea) << ")\n";
                    return 1;
                }
                remember(found->level);
                used.insert(found->style);
                previous = found->style;
                std::cerr << "lesson " << lesson + 2 << " " << ideaName(l.idea) << ": "
                          << tarrik::roomStyleName(found->style) << " boxes " << l.boxes << " pushes "
                          << found->solve.pushes << '\n';
                o << "\n; " << tarrik::roomStyleName(found->style) << "\n" << tarrik::writeLevelText(found->level);
            }
        } else {
            const Band& b = BANDS[band];
            std::vector<tarrik::GeneratedLevel> pool;
            std::set<tarrik::RoomStyle> styles;
            int rejected[tarrik::REJECTION_KINDS] = {};
            const int wanted = BAND_SIZE * 2;
            // Enough once the pool holds twice the band in four styles, or
            // three times the band in three.
            auto enough = [&] {
                const int n = static_cast<int>(pool.size()), k = static_cast<int>(styles.size());
                return (n >= wanted && k >= MIN_STYLES + 1) || (n >= wanted + BAND_SIZE && k >= MIN_STYLES);
            };
            for (int attempt = 0; attempt < b.maxAttempts && !enough(); ++attempt) {
                std::uint64_t s = mix(mix(seed, static_cast<std::uint64_t>(band)), static_cast<std::uint64_t>(attempt));
                tarrik::GeneratorSettings settings;
                settings.style = STYLES[(attempt / 2) % tarrik::ROOM_STYLE_COUNT];
                settings.boxes = pick(s, b.minBoxes, b.maxBoxes, 1);
                settings.rows = pick(s, b.minRows, b.maxRows, 2);
                settings.cols = pick(s, b.minCols, b.maxCols, 3);
                settings.minPushes = b.minPushes;
                settings.maxPushes = b.maxPushes;
                settings.minDetour = b.minDetour;
                settings.solverNodes = b.solverNodes;
                settings.walks = 50;
                settings.walkLength = 400;
                settings.outwardPercent = 50;
                if (b.beamWidth > 0 && attempt % 2 == 1) {
                    settings.beamWidth = b.beamWidth;
                    settings.beamDistance = 3;
                    settings.beamDetour = 6;
                    settings.beamOnGoal = 20;
                    settings.beamSlack = 10;
                }
                const tarrik::Attempt a = tarrik::generateLevel(mix(s, 4), settings);
                if (attempt % 100 == 99) {
                    std::cerr << "band " << band << " attempt " << attempt + 1 << ": rejections " << rejectionText(rejected)
                              << '\n';
                }
                if (!a.level) {
                    ++rejected[static_cast<int>(a.rejection)];
                    continue;
                }
                if (known.count(tarrik::canonicalForm(a.level->level)) ||
                    knownRooms.count(tarrik::roomForm(a.level->level))) {
                    continue;
                }
                remember(a.level->level);
                pool.push_back(*a.level);
                styles.insert(a.level->style);
                std::cerr << "band " << band << " attempt " << attempt << ": " << pool.size() << "/" << wanted << " "
                          << tarrik::roomStyleName(settings.style) << " boxes " << settings.boxes << " pushes "
                          << a.level->solve.pushes << " detour " << a.level->solve.pushes - a.level->solve.lowerBound
                          << " difficulty " << a.level->difficulty << " nodes " << a.level->solve.nodes << '\n';
            }
            std::cerr << "band " << band << " rejections: " << rejectionText(rejected) << '\n';
            std::stable_sort(pool.begin(), pool.end(),
                             [](const auto& x, const auto& y) { return x.difficulty > y.difficulty; });
            const auto chosen = chooseBand(pool);
            std::set<tarrik::RoomStyle> chosenStyles;
            for (const auto& g : chosen) chosenStyles.insert(g.style);
            if (static_cast<int>(chosen.size()) < BAND_SIZE || static_cast<int>(chosenStyles.size()) < MIN_STYLES) {
                std::cerr << "tarrik_generate: band " << band << " found only " << chosen.size() << " levels in "
                          << chosenStyles.size() << " styles\n";
                return 1;
            }
            for (const auto& g : chosen) o << "\n; " << tarrik::roomStyleName(g.style) << "\n" << tarrik::writeLevelText(g.level);
        }
        o.close();
        if (!o) {
            std::cerr << "tarrik_generate: cannot write " << path << '\n';
            return 1;
        }
        std::filesystem::rename(path + ".part", path);
    }

    if (out.empty()) return 0;
    std::string text = std::string("; 1\n") + LEVEL_ONE;
    int number = 1;
    for (int band = 0; band <= 9; ++band) {
        const std::string path = bandPath(work, band);
        if (!std::filesystem::exists(path)) {
            std::cerr << "tarrik_generate: band " << band << " is missing; " << out << " not written\n";
            return 1;
        }
        for (const auto& level : tarrik::readLevelText(readFile(path)).levels) {
            text += "\n; " + std::to_string(++number) + " " + level.title + "\n" + tarrik::writeLevelText(level);
        }
    }
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << text;
    return o ? 0 : 1;
}
