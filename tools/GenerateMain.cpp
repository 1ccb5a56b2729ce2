// tarrik_generate: makes the built-in levels 2..100 in ten bands of rising
// size and difficulty, and writes the level file.
//
//   tarrik_generate --seed S --work DIR --bands A-B [--out LEVELS.txt]
//
// Band b (0..9) holds levels 2..10 for b = 0 and 10b+1..10b+10 after it. Each
// band is written to DIR/band-b.txt, sorted by difficulty; a band whose file
// exists is kept as it is, and the bands are made in order because each one
// refuses the puzzles of the bands before it (under rotation and mirroring).
// The same seed gives the same files. With --out and all ten bands present,
// writes level 1 followed by the ten bands.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelText.h"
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

struct Band {
    int count;
    int minBoxes, maxBoxes;
    int minRows, maxRows, minCols, maxCols;
    int minPushes, maxPushes;
};

// Box counts rise from 3-4 to 7-8 and push counts from under 10 to 35 and
// more; the overlap between neighbouring bands keeps the ramp smooth.
constexpr Band BANDS[10] = {
    {9, 3, 4, 5, 7, 5, 8, 5, 9},
    {10, 4, 4, 6, 8, 6, 9, 10, 17},
    {10, 4, 5, 7, 9, 7, 10, 13, 21},
    {10, 5, 5, 7, 9, 8, 11, 16, 24},
    {10, 5, 6, 8, 10, 8, 12, 19, 27},
    {10, 6, 6, 8, 10, 9, 12, 22, 30},
    {10, 6, 7, 9, 11, 9, 13, 25, 33},
    {10, 7, 7, 9, 12, 10, 14, 28, 36},
    {10, 7, 8, 10, 12, 10, 14, 31, 40},
    {10, 7, 8, 10, 12, 11, 14, 35, 60},
};

std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a * 0x9e3779b97f4a7c15ull ^ (b + 0x632be59bd9b4e019ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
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

int usage() {
    std::cerr << "usage: tarrik_generate --seed S --work DIR --bands A-B [--out LEVELS.txt]\n";
    return 2;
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

    std::set<std::string> known;
    known.insert(tarrik::canonicalForm(tarrik::readLevelText(LEVEL_ONE).levels.at(0)));
    for (int band = 0; band < firstBand; ++band) {
        if (!std::filesystem::exists(bandPath(work, band))) {
            std::cerr << "tarrik_generate: band " << band << " must be made before band " << firstBand << '\n';
            return 1;
        }
    }
    for (int band = 0; band <= 9; ++band) {
        const std::string path = bandPath(work, band);
        if (std::filesystem::exists(path)) {
            for (const auto& level : tarrik::readLevelText(readFile(path)).levels) {
                known.insert(tarrik::canonicalForm(level));
            }
            continue;
        }
        if (band < firstBand || band > lastBand) break;
        const Band& b = BANDS[band];
        std::vector<tarrik::GeneratedLevel> pool;
        int rejected[8] = {};
        const int wanted = b.count * 3;
        for (int attempt = 0; attempt < 20000 && static_cast<int>(pool.size()) < wanted; ++attempt) {
            std::uint64_t s = mix(mix(seed, static_cast<std::uint64_t>(band)), static_cast<std::uint64_t>(attempt));
            tarrik::GeneratorSettings settings;
            settings.boxes = b.minBoxes + static_cast<int>(s % static_cast<std::uint64_t>(b.maxBoxes - b.minBoxes + 1));
            s = mix(s, 1);
            settings.rows = b.minRows + static_cast<int>(s % static_cast<std::uint64_t>(b.maxRows - b.minRows + 1));
            s = mix(s, 2);
            settings.cols = b.minCols + static_cast<int>(s % static_cast<std::uint64_t>(b.maxCols - b.minCols + 1));
            settings.minPushes = b.minPushes;
            settings.maxPushes = b.maxPushes;
            const tarrik::Attempt a = tarrik::generateLevel(mix(s, 3), settings);
            if (!a.level) {
                ++rejected[static_cast<int>(a.rejection)];
                continue;
            }
            const std::string form = tarrik::canonicalForm(a.level->level);
            if (!known.insert(form).second) continue;
            pool.push_back(*a.level);
            std::cerr << "band " << band << " attempt " << attempt << ": " << pool.size() << "/" << wanted
                      << " boxes " << settings.boxes << " pushes " << a.level->solve.pushes << " difficulty "
                      << a.level->difficulty << " nodes " << a.level->solve.nodes << '\n';
        }
        std::cerr << "band " << band << " rejections: room " << rejected[1] << ", goals " << rejected[2]
                  << ", no far state " << rejected[3] << ", solver " << rejected[4] << ", push range " << rejected[5]
                  << ", pockets " << rejected[6] << ", greedy " << rejected[7] << '\n';
        if (static_cast<int>(pool.size()) < b.count) {
            std::cerr << "tarrik_generate: band " << band << " found only " << pool.size() << " levels\n";
            return 1;
        }
        // The first band keeps its easiest levels, so the game opens gently;
        // the others keep their hardest.
        std::stable_sort(pool.begin(), pool.end(), [&](const auto& x, const auto& y) {
            return band == 0 ? x.difficulty < y.difficulty : x.difficulty > y.difficulty;
        });
        pool.resize(static_cast<std::size_t>(b.count));
        std::stable_sort(pool.begin(), pool.end(), [](const auto& x, const auto& y) {
            return x.difficulty != y.difficulty ? x.difficulty < y.difficulty : x.solve.pushes < y.solve.pushes;
        });
        std::ofstream o(path, std::ios::binary | std::ios::trunc);
        for (const auto& g : pool) o << "\n" << tarrik::writeLevelText(g.level);
        if (!o) {
            std::cerr << "tarrik_generate: cannot write " << path << '\n';
            return 1;
        }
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
            text += "\n; " + std::to_string(++number) + "\n" + tarrik::writeLevelText(level);
        }
    }
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << text;
    return o ? 0 : 1;
}
