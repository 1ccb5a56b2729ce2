// How long the store takes to open at start-up, as the game opens it (the
// open with its checks, then the three default schemes looked for), with
// the store as a first start leaves it and with ten thousand of the
// player's levels in it. The two should stay within a tenth of each other.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "levels/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/ScratchDir.h"
#include "schemes/SchemeStore.h"

namespace tarrik {
namespace {

constexpr int PLAYER_LEVELS = 10'000;

void openAsAtStartUp(SchemeStore& store, const std::string& folder, bool checkPages = true) {
    if (!store.openSchemeStore(folder, checkPages)) throw std::runtime_error("the store did not open");
    for (std::string_view kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME}) store.ensureDefaultScheme(kind);
}

// A store in a folder of its own, made as the game makes it, with `levels`
// of the player's levels from 101 up.
struct StoreWithLevels {
    explicit StoreWithLevels(int levels) {
        SchemeStore store;
        openAsAtStartUp(store, dir.path());
        const Bytes map = encodeLevelMap(testing::boardFromText(
            {"", "", "", "", "    ########", "    #@-$--.#", "    #--$--.#", "    ########"}));
        const std::vector<Bytes> maps(static_cast<std::size_t>(levels), map);
        if (!maps.empty() && store.addNewLevels(101, maps).size() != maps.size())
            throw std::runtime_error("the levels were not added");
    }
    testing::ScratchDir dir;
};

// Arguments: the player's levels, and whether every page is read for the
// quick check (a small store always, a large one once in a while).
void openingTheStore(benchmark::State& state) {
    const StoreWithLevels fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SchemeStore store;
        openAsAtStartUp(store, fixture.dir.path(), state.range(1) != 0);
        benchmark::DoNotOptimize(store.isOpen());
    }
}
BENCHMARK(openingTheStore)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({PLAYER_LEVELS, 0})
    ->Args({PLAYER_LEVELS, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace tarrik

BENCHMARK_MAIN();
