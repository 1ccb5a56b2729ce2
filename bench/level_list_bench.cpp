// How long 关卡一览 takes to open with many of the player's levels in the
// store: listing the levels (with box.ini's best step counts and best.txt's
// solutions, each read once), then building the window and showing its
// first screen of rows, offscreen. Each size runs with a thousand levels
// solved: half with their solutions kept, half with only a step count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>
#include <memory>

#include "app/LevelList.h"
#include "gui/LevelListWindow.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/qt/SessionTestSupport.h"

namespace tarrik {
namespace {

constexpr int SOLVED_LEVELS = 1000;

struct PlayerLevels : testing::SessionUnderTest {
    explicit PlayerLevels(int count) {
        session.startUp();
        const Bytes map = encodeLevelMap(testing::boardFromText(
            {"", "", "", "", "    ########", "    #@-$--.#", "    #--$--.#", "    ########"}));
        session.store().addNewLevels(101, std::vector<Bytes>(static_cast<std::size_t>(count), map));
        std::string scores = "[box]\n", solutions;
        const std::string mark = levelMapMark(map);
        for (int n = 0; n < SOLVED_LEVELS; ++n) {
            const int level = 101 + n * (count / SOLVED_LEVELS);
            scores += GameSession::scoreKey(level) + "=11\n";
            if (n % 2 == 0)
                for (const char* kind : {"moves", "pushes"})
                    solutions += std::to_string(level) + " " + kind + " 11 6 rRRRllldRRR " + mark + "\n";
        }
        testing::putFile(session.settingsPath(), scores);
        testing::putFile(session.solutionsPath(), solutions);
    }
    std::vector<LevelEntry> list() { return listLevels(session.store(), session.keptResults()); }
};

PlayerLevels& levels(int count) {
    static std::map<int, std::unique_ptr<PlayerLevels>> made;
    auto& g = made[count];
    if (!g) g = std::make_unique<PlayerLevels>(count);
    return *g;
}

void listingTheLevels(benchmark::State& state) {
    PlayerLevels& g = levels(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(g.list());
}
BENCHMARK(listingTheLevels)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of the listing that is the store's own: every level record's name.
void listingTheStoredLevels(benchmark::State& state) {
    PlayerLevels& g = levels(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(g.session.store().listLevelRecords());
}
BENCHMARK(listingTheStoredLevels)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void openingTheLevelList(benchmark::State& state) {
    PlayerLevels& g = levels(static_cast<int>(state.range(0)));
    SchemeStore& store = g.session.store();
    for (auto _ : state) {
        LevelListWindow window(g.list(), 600, [&store](const LevelEntry& e) { return levelMapOf(store, e); },
                               g.tiles());
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.model().picturesDrawn());
    }
}
BENCHMARK(openingTheLevelList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One row's picture: a map of the board, and a level larger than the
// board (a walled room of that size), drawn at full size and shrunk.
void drawingALevelsPicture(benchmark::State& state) {
    PlayerLevels& g = levels(1000);
    const int size = static_cast<int>(state.range(0));
    std::string room;
    for (int r = 0; r < size; ++r) {
        std::string row(static_cast<std::size_t>(size), r == 0 || r == size - 1 ? '#' : ' ');
        row.front() = row.back() = '#';
        if (r == 1) row.replace(1, 3, "@$.");
        room += row + "\n";
    }
    const Bytes map = levelMapOf(g.session.store(), g.list().at(BUILT_IN_LEVEL_COUNT));  // level 101
    const Bytes squares(room.begin(), room.end());
    if (map.size() != LEVEL_MAP_BYTES) state.SkipWithError("level 101 has no map");
    for (auto _ : state)
        benchmark::DoNotOptimize(size == 0 ? drawLevel(map, g.tiles()) : drawLargerLevel(squares, g.tiles()));
}
BENCHMARK(drawingALevelsPicture)->Arg(0)->Arg(20)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tarrik

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
