// How long 关卡一览 takes to open with a thousand of the player's levels in
// the store (and half of them solved): listing the levels, then building
// the window and showing its first screen of rows, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/LevelList.h"
#include "gui/LevelListWindow.h"
#include "levels/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/qt/SessionTestSupport.h"

namespace tarrik {
namespace {

constexpr int PLAYER_LEVELS = 1000;

struct ThousandLevels : testing::SessionUnderTest {
    ThousandLevels() {
        session.startUp();
        const Bytes map = encodeLevelMap(testing::boardFromText(
            {"", "", "", "", "    ########", "    #@-$--.#", "    #--$--.#", "    ########"}));
        for (int n = 0; n < PLAYER_LEVELS; ++n) {
            const int level = 101 + n;
            session.store().addLevelRecord(level, map);
            if (n % 2 == 0) session.recordBestSolutions(level, LevelBests{Solution{6, 2, "rRRRdL"}, Solution{6, 2, "rRRRdL"}});
        }
    }
    std::vector<LevelEntry> list() { return listLevels(session.store(), session.keptResults()); }
};

ThousandLevels& levels() {
    static ThousandLevels instance;
    return instance;
}

void listingTheLevels(benchmark::State& state) {
    ThousandLevels& g = levels();
    for (auto _ : state) benchmark::DoNotOptimize(g.list());
}
BENCHMARK(listingTheLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void openingTheLevelList(benchmark::State& state) {
    ThousandLevels& g = levels();
    SchemeStore& store = g.session.store();
    for (auto _ : state) {
        LevelListWindow window(g.list(), 600, [&store](const LevelEntry& e) { return levelMapOf(store, e); },
                               g.tiles());
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.model().picturesDrawn());
    }
}
BENCHMARK(openingTheLevelList)->Unit(benchmark::kMillisecond)->UseRealTime();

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
