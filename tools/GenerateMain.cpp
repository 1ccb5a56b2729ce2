// tarrik_generate: makes the built-in levels 2..100 and writes the level
// file, in two steps.
//
//   tarrik_generate --seed S --work DIR [--attempts N] [--out LEVELS.txt]
//
// First a pool: attempts 0..N-1, each determined by the seed, its number
// and the pool so far, try one compact room of a named outline with a puzzle whose
// pushes lie well above the man-aware bound (boxes in each other's way),
// the floor its solution leaves untouched walled up. A level that repeats a
// level or a room already in the pool (under rotation and mirroring) is
// dropped. The pool is kept in DIR (pool.txt, pool-solutions.txt, and
// pool-next, the attempt to go on from and the tries of each outline), so a
// run cut short goes on where it stopped and gives the same pool.
//
// Then, with --out, the set: 99 levels from the pool spread over its range of
// difficulty, no outline more than ten times, enough boxes that must leave
// their goals, ordered by the difficulty figure so that every band of ten is
// harder than the one before; each title is the level's number and its
// outline. Prints the goals the set misses.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelShape.h"
#include "levels/LevelText.h"
#include "tools/Generator.h"
#include "tools/LevelFigures.h"

namespace {

// The level every player starts with, and its stored solution; the rest are
// made to follow it.
constexpr const char* LEVEL_ONE =
    "  ###\n"
    "  #.#\n"
    "  # ####\n"
    "###$ $.#\n"
    "#. $@###\n"
    "####$#\n"
    "   #.#\n"
    "   ###\n";
constexpr const char* LEVEL_ONE_SOLUTION = "uRldLUUddLrrD";

constexpr int SET_SIZE = 99;  // levels 2..100
constexpr int MAX_PER_OUTLINE = 10;
constexpr int CLEARING_WANTED = 18;  // levels where a box leaves its goal, with a margin over 15
constexpr int FIRST_HARD = 61;
constexpr double HARD_GAP = 20;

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

std::vector<std::string> readLines(const std::filesystem::path& p) {
    std::vector<std::string> out;
    std::istringstream in(readFile(p));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The compact outline the next attempt tries: the one with the fewest levels in the
// pool, each level weighing as much as 25 tries, so that an outline that
// seldom gives a level is tried more often without taking every attempt.
tarrik::RoomStyle nextStyle(const std::map<std::string, int>& levels, const std::vector<int>& tries) {
    int best = 0, bestScore = 1 << 30;
    for (int k = tarrik::FIRST_OUTLINE_STYLE; k < tarrik::ROOM_STYLE_COUNT; ++k) {
        const auto it = levels.find(tarrik::roomStyleName(static_cast<tarrik::RoomStyle>(k)));
        const int score = 25 * (it == levels.end() ? 0 : it->second) + tries[static_cast<std::size_t>(k)];
        if (score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return static_cast<tarrik::RoomStyle>(best);
}

// The settings of pool attempt `attempt` in the outline given: three to
// eight boxes in a room sized to them, every third attempt with boxes that
// may start on their goals.
tarrik::GeneratorSettings attemptSettings(std::uint64_t seed, int attempt, tarrik::RoomStyle style) {
    std::uint64_t s = mix(seed, static_cast<std::uint64_t>(attempt));
    tarrik::GeneratorSettings settings;
    settings.style = style;
    settings.boxes = pick(s, 3, 8, 1);
    settings.rows = pick(s, 4 + settings.boxes / 3, 5 + settings.boxes / 3, 2);
    settings.cols = pick(s, 5 + settings.boxes / 3, 6 + settings.boxes / 2, 3);
    settings.minPushes = 2 * settings.boxes;
    settings.maxPushes = 10 * settings.boxes;
    settings.solverNodes = 100'000;
    settings.walks = 40;
    settings.walkLength = 300;
    settings.outwardPercent = 40;
    settings.candidates = 8;
    if (attempt % 2 == 1) {
        settings.beamWidth = 60;
        settings.beamDistance = 3;
        settings.beamDetour = 6;
        settings.beamOnGoal = 8;
        settings.beamSlack = 6;
    }
    settings.onGoalBoxes = attempt % 3 == 0 ? pick(s, 1, 2, 4) : 0;
    settings.minGapPercent = 15;
    settings.minTouchedPercent = 85;
    settings.trim = true;
    return settings;
}

struct Candidate {
    tarrik::TextLevel level;
    std::string family;
    tarrik::LevelFigures figures;
};

// 99 levels spread over the pool's range of difficulty: the levels where a
// box leaves its goal chosen first, spread over theirs, then the rest; an
// outline already used ten times is passed over for the next level up.
std::vector<Candidate> chooseSet(std::vector<Candidate> pool) {
    std::stable_sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) {
        return a.figures.difficulty() < b.figures.difficulty();
    });
    // The harder half of the pool is where levels 61 to 100 come from: a
    // level there less than 20 % above its bound is left out.
    const std::size_t half = pool.size() / 2;
    for (std::size_t i = pool.size(); i-- > half;) {
        if (pool[i].figures.gapPercent() < HARD_GAP) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<bool> taken(pool.size(), false);
    std::map<std::string, int> perFamily;
    std::vector<Candidate> chosen;
    auto spread = [&](const std::vector<std::size_t>& from, int count) {
        if (from.empty() || count <= 0) return;
        for (int k = 0; k < count && static_cast<int>(chosen.size()) < SET_SIZE; ++k) {
            std::size_t at = from.size() == 1 ? 0 : static_cast<std::size_t>(k) * (from.size() - 1) /
                                                     static_cast<std::size_t>(std::max(1, count - 1));
            for (std::size_t tries = 0; tries < from.size(); ++tries, at = (at + 1) % from.size()) {
                const std::size_t i = from[at];
                if (taken[i] || perFamily[pool[i].family] >= MAX_PER_OUTLINE) continue;
                taken[i] = true;
                ++perFamily[pool[i].family];
                chosen.push_back(pool[i]);
                break;
            }
        }
    };
    std::vector<std::size_t> clearing, rest;
    for (std::size_t i = 0; i < pool.size(); ++i) (pool[i].figures.leaveGoal > 0 ? clearing : rest).push_back(i);
    spread(clearing, std::min(CLEARING_WANTED, static_cast<int>(clearing.size())));
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        if (!taken[i]) left.push_back(i);
    }
    spread(left, SET_SIZE - static_cast<int>(chosen.size()));
    std::stable_sort(chosen.begin(), chosen.end(), [](const Candidate& a, const Candidate& b) {
        return a.figures.difficulty() < b.figures.difficulty();
    });
    // From level 61 on the gap is to be 20 % or more: a level short of it
    // changes places with the hardest level before 61 that has it.
    const std::size_t firstHard = FIRST_HARD - 2;  // index in the 99
    for (std::size_t i = firstHard; i < chosen.size(); ++i) {
        if (chosen[i].figures.gapPercent() >= HARD_GAP) continue;
        for (std::size_t j = firstHard; j-- > 0;) {
            if (chosen[j].figures.gapPercent() >= HARD_GAP) {
                std::swap(chosen[i], chosen[j]);
                break;
            }
        }
    }
    return chosen;
}

int usage() {
    std::cerr << "usage: tarrik_generate --seed S --work DIR [--attempts N] [--out LEVELS.txt]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 0;
    bool haveSeed = false;
    std::string work, out;
    int attempts = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
            haveSeed = true;
        } else if (arg == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--attempts" && i + 1 < argc) {
            attempts = std::atoi(argv[++i]);
        } else {
            return usage();
        }
    }
    if (!haveSeed || work.empty()) return usage();
    std::filesystem::create_directories(work);
    const std::filesystem::path poolPath = work + "/pool.txt", solutionsPath = work + "/pool-solutions.txt",
                                nextPath = work + "/pool-next";

    const tarrik::TextLevel levelOne = tarrik::readLevelText(LEVEL_ONE).levels.at(0);
    std::set<std::string> known{tarrik::canonicalForm(levelOne)}, knownRooms{tarrik::roomForm(levelOne)};
    const auto pooled = tarrik::readLevelText(readFile(poolPath)).levels;
    for (const auto& level : pooled) {
        known.insert(tarrik::canonicalForm(level));
        knownRooms.insert(tarrik::roomForm(level));
    }
    std::map<std::string, int> perStyle;
    for (const auto& level : pooled) ++perStyle[level.title];
    // pool-next: the next attempt and the tries of every style so far.
    int next = 0;
    std::vector<int> tries(tarrik::ROOM_STYLE_COUNT, 0);
    {
        std::istringstream in(readFile(nextPath));
        in >> next;
        for (int& t : tries) in >> t;
    }
    int rejected[tarrik::REJECTION_KINDS] = {};
    for (; next < attempts; ++next) {
        const tarrik::GeneratorSettings settings = attemptSettings(seed, next, nextStyle(perStyle, tries));
        ++tries[static_cast<std::size_t>(settings.style)];
        const tarrik::Attempt a = tarrik::generateLevel(mix(mix(seed, static_cast<std::uint64_t>(next)), 7), settings);
        if (a.level && !known.count(tarrik::canonicalForm(a.level->level)) &&
            !knownRooms.count(tarrik::roomForm(a.level->level))) {
            known.insert(tarrik::canonicalForm(a.level->level));
            knownRooms.insert(tarrik::roomForm(a.level->level));
            ++perStyle[tarrik::roomStyleName(a.level->style)];
            const tarrik::LevelFigures& f = a.level->figures;
            std::ofstream(poolPath, std::ios::binary | std::ios::app)
                << "\n; " << tarrik::roomStyleName(a.level->style) << "\n" << tarrik::writeLevelText(a.level->level);
            std::ofstream(solutionsPath, std::ios::binary | std::ios::app) << a.level->solve.solution << '\n';
            std::cerr << "attempt " << next << ": " << tarrik::roomStyleName(a.level->style) << " boxes " << f.boxes
                      << " pushes " << f.pushes << " gap " << static_cast<int>(f.gapPercent()) << "% touched "
                      << static_cast<int>(f.touchedPercent()) << "% leave goal " << f.leaveGoal << " difficulty "
                      << f.difficulty() << " nodes " << a.level->solve.nodes << '\n';
        } else if (!a.level) {
            ++rejected[static_cast<int>(a.rejection)];
        }
        {
            std::ofstream o(nextPath, std::ios::binary | std::ios::trunc);
            o << next + 1;
            for (int t : tries) o << ' ' << t;
            o << '\n';
        }
        if (next % 50 == 49) {
            static const char* const names[tarrik::REJECTION_KINDS] = {
                "", "room", "goals", "no far state", "solver", "push range", "detour", "greedy", "unused floor",
                "gap", "stays on goal"};
            std::cerr << "attempt " << next + 1 << ": rejections";
            for (int k = 1; k < tarrik::REJECTION_KINDS; ++k) std::cerr << (k > 1 ? ", " : " ") << names[k] << ' ' << rejected[k];
            std::cerr << '\n';
        }
    }
    if (out.empty()) return 0;

    const auto levels = tarrik::readLevelText(readFile(poolPath)).levels;
    const auto solutions = readLines(solutionsPath);
    std::vector<Candidate> pool;
    for (std::size_t i = 0; i < levels.size() && i < solutions.size(); ++i) {
        const tarrik::LevelFigures f = tarrik::measureLevel(levels[i], solutions[i]);
        if (f.solved) pool.push_back({levels[i], levels[i].title, f});
    }
    const std::vector<Candidate> chosen = chooseSet(pool);
    if (static_cast<int>(chosen.size()) < SET_SIZE) {
        std::cerr << "tarrik_generate: the pool of " << pool.size() << " gives only " << chosen.size() << " levels\n";
        return 1;
    }
    std::string text = std::string("; 1\n") + LEVEL_ONE;
    std::vector<tarrik::SetLevel> set{{tarrik::measureLevel(levelOne, LEVEL_ONE_SOLUTION), "-"}};
    int number = 1;
    for (const Candidate& c : chosen) {
        text += "\n; " + std::to_string(++number) + " " + c.family + "\n" + tarrik::writeLevelText(c.level);
        set.push_back({c.figures, c.family});
    }
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << text;
    for (const std::string& p : tarrik::setProblems(set)) std::cerr << "goal missed: " << p << '\n';
    return o ? 0 : 1;
}
