// Figures for the route search behind a left click: an open room crossed
// corner to corner (the search reaches nearly every cell before the target)
// and a winding corridor that makes the longest route a board allows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Game.h"
#include "levels/LevelMap.h"
#include "navigation/ClickNavigator.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/Fakes.h"

namespace tarrik {
namespace {

// Fields are built in declaration order, and each uses the ones above it: the game takes the fake
// services, the driver takes the game and the fake clock, and the navigator takes both. Moving a
// field up would hand an unbuilt member to its neighbour.
struct RouteBench {
    testing::FakeServices f;
    Game game{{f.view, f.sound, f.dialogs, f.levels, f.scores}};
    MoveDriver driver{game, f.clock};
    ClickNavigator nav{game, driver};

    explicit RouteBench(const std::vector<std::string>& rows) {
        game.restoreBoard(encodeLevelMap(testing::boardFromText(rows)));
    }

    // The man's position is counted from 0, but findRoute is given his square plus one, so it
    // takes 1-based board coordinates; the targets are 1-based too.
    void run(benchmark::State& state, int targetRow, int targetCol) {
        const GameState& s = game.state();
        std::size_t steps = 0;
        for (auto _ : state) {
            const std::vector<std::int32_t> route = nav.findRoute(s.position.manRow() + 1, s.position.manCol() + 1, targetRow, targetCol);
            benchmark::DoNotOptimize(route.data());
            // Only the last route's length is kept. The board never changes between iterations, so
            // every search returns the same route.
            steps = route.size();
        }
        // An empty route means the search failed, so the figure is marked as an error rather than
        // reported as a time.
        if (steps == 0) state.SkipWithError("no route found");
        state.counters["routeSteps"] = static_cast<double>(steps);
    }
};

void BM_findRouteOpenRoom(benchmark::State& state) {
    RouteBench b({"################",
                  "#@-------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "#--------------#",
                  "################"});
    // Target (13, 15) is square (12, 14) from 0, the bottom-right floor square, diagonally
    // opposite the man.
    b.run(state, 13, 15);
}
BENCHMARK(BM_findRouteOpenRoom);

void BM_findRouteWindingCorridor(benchmark::State& state) {
    // Walls of 13 squares leave a two-wide gap at alternate ends, so the route must sweep every
    // row from one side to the other. The goal marks the target square.
    RouteBench b({"################",
                  "#@-------------#",
                  "#############--#",
                  "#--------------#",
                  "#--#############",
                  "#--------------#",
                  "#############--#",
                  "#--------------#",
                  "#--#############",
                  "#--------------#",
                  "#############--#",
                  "#--------------#",
                  "#-------------.#",
                  "################"});
    // This is the same target as in the open room, so the two figures differ only in the board's
    // shape.
    b.run(state, 13, 15);
}
BENCHMARK(BM_findRouteWindingCorridor);

}  // namespace
}  // namespace tarrik
