// Figures for the hot paths of play: one arrow key (a walk, a push, a
// refusal) and the level-map decode/encode that every level load and
// recording does.
#include <benchmark/benchmark.h>

#include "core/Game.h"
#include "levels/LevelMap.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/Fakes.h"

namespace tarrik {
namespace {

// Null services: the benchmark measures the rules, not the fakes' bookkeeping.
struct NullView : GameView {
    void gameChanged(const Game& game) override {
        const GameSnapshot now = game.snapshot();
        benchmark::DoNotOptimize(now.positionText().data());
        benchmark::DoNotOptimize(now.stepsText().data());
    }
    bool hasPicture(CellCode) const override { return true; }
    void setAnimationInterval(int) override {}
    void setMoveSoundTimerInterval(int) override {}
};
struct NullSound : SoundPlayer {
    void play(const Bytes&, bool) override {}
    void stopAllSound() override {}
};

struct Bench {
    NullView view;
    NullSound sound;
    testing::FakeDialogs dialogs;
    testing::FakeLevelStore levels;
    testing::FakeScoreBook scores;
    Game game{{view, sound, dialogs, levels, scores}};

    explicit Bench(const std::vector<std::string>& rows) {
        game.restoreBoard(encodeLevelMap(testing::boardFromText(rows)));
        game.beginRecording();  // no level-solved flow; keys are recorded like in a real recording
    }
};

// Each iteration applies a key and its opposite, so the board comes back and
// the undo history and recorded keys grow as they do in a long game.
void BM_applyArrowKeyWalk(benchmark::State& state) {
    Bench b({"#@--------#"});
    for (auto _ : state) {
        b.game.applyArrowKey(KEY_RIGHT);
        b.game.applyArrowKey(KEY_LEFT);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_applyArrowKeyWalk);

void BM_applyArrowKeyPushAndUndo(benchmark::State& state) {
    Bench b({"#@$--#"});
    for (auto _ : state) {
        b.game.applyArrowKey(KEY_RIGHT);
        b.game.undoLastMove();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_applyArrowKeyPushAndUndo);

void BM_applyArrowKeyRefusal(benchmark::State& state) {
    Bench b({"#@$#"});
    for (auto _ : state) b.game.applyArrowKey(KEY_RIGHT);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_applyArrowKeyRefusal);

void BM_decodeLevelMap(benchmark::State& state) {
    const Bytes map = encodeLevelMap(testing::boardFromText({"#####", "#@$.#", "#####"}));
    Board board;
    for (auto _ : state) {
        auto d = decodeLevelMap(map, board);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_decodeLevelMap);

void BM_encodeLevelMap(benchmark::State& state) {
    const Board board = testing::boardFromText({"#####", "#@$.#", "#####"});
    for (auto _ : state) {
        auto map = encodeLevelMap(board);
        benchmark::DoNotOptimize(map.data());
    }
}
BENCHMARK(BM_encodeLevelMap);

}  // namespace
}  // namespace tarrik
