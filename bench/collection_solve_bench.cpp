// The solver on level collections players import: every level of the
// files given, each within a time limit, and what it found.
//
//   collection_solve_bench [--any] [--seconds N] [--cpu] [--nodes N] [--cancel-after MS] FILES...
//
// --nodes sets the node budget (3,000,000 by default); with a generous
// --seconds the figures then stay the same however busy the machine is.
// --cpu counts --seconds and the times printed in the search's processor
// time rather than on the wall clock: one core's worth, however many other
// programs share the machine.
// With --cancel-after every search is cancelled that many milliseconds in,
// as a key cancels the game's hint, and the longest wait from the cancel
// to the search's end is printed (it should stay under 50 ms).
// One line a level (solved or not, seconds, pushes, whether it is proved
// optimal), then solved / total and the times. A level that fits the
// game's board is searched as the hint searches it, from the board as the
// game holds it, and its solution is played through the game's own rules;
// a larger one is searched as written and its solution replayed by the
// solver's replay. The exit status is 1 when a solution fails to replay.
// A program rather than a Google Benchmark: each level runs once, and the
// figures wanted are counts and times per level.
//
// Goals with --any --seconds 10 on one core: the classic 90-level set
// (xsokoban0001.sok .. xsokoban0090.sok of Debian's cavepacker-data) at
// least 60 solved; the GRIGoRusha sets (gri*.sok, grigrspecial*.sok) at
// least 95 %.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Game.h"
#include "levels/LevelMap.h"
#include "levels/LevelText.h"
#include "platform/testing/Fakes.h"
#include "solver/GamePosition.h"
#include "solver/Solver.h"

namespace {

using namespace tarrik;

// Plays the solution through the game's rules from `board`: every step is
// made and the last leaves no box off a goal.
bool playsThroughTheGame(const Board& board, const std::string& lurd) {
    testing::FakeServices f;
    Game game({f.view, f.sound, f.dialogs, f.levels, f.scores});
    if (!game.restoreBoard(encodeLevelMap(board))) return false;
    game.beginRecording();  // the level-solved flow stays out
    for (std::int32_t key : arrowKeysOf(lurd)) game.applyArrowKey(key);
    const GameState& st = game.state();
    const bool boxOffGoal = st.position.boxesOffGoal() > 0;
    return st.stepCount == static_cast<std::int32_t>(lurd.size()) && !boxOffGoal;
}

using Clock = std::chrono::steady_clock;

// Runs the search on a thread of its own, cancels it after `afterMs` and
// returns the milliseconds from the cancel to its end; 0 when it ended first.
double cancelWait(const TextLevel& level, SolverLimits limits, bool any, int afterMs) {
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    limits.cancel = &cancel;
    std::thread search([&] {
        if (any) {
            findSolution(level, limits);
        } else {
            solveLevel(level, limits);
        }
        ended = true;
    });
    const auto until = Clock::now() + std::chrono::milliseconds(afterMs);
    while (!ended && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto cancelled = Clock::now();
    const bool early = ended;
    cancel = true;
    search.join();
    return early ? 0.0 : std::chrono::duration<double, std::milli>(Clock::now() - cancelled).count();
}

}  // namespace

int main(int argc, char** argv) {
    SolverLimits limits;
    bool any = false;
    int cancelAfterMs = 0;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--any") {
            any = true;
        } else if (arg == "--seconds" && i + 1 < argc) {
            limits.maxSeconds = std::atof(argv[++i]);
        } else if (arg == "--cpu") {
            limits.cpuTime = true;
        } else if (arg == "--nodes" && i + 1 < argc) {
            limits.maxNodes = static_cast<std::size_t>(std::max(1LL, std::atoll(argv[++i])));
        } else if (arg == "--cancel-after" && i + 1 < argc) {
            cancelAfterMs = std::max(1, std::atoi(argv[++i]));
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty() || limits.maxSeconds <= 0) {
        std::fprintf(stderr, "usage: collection_solve_bench [--any] [--seconds N] [--cpu] [--nodes N] [--cancel-after MS] FILES...\n");
        return 2;
    }
    int total = 0, solved = 0, optimal = 0, badReplays = 0;
    double seconds = 0, slowest = 0, longestWait = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<CollectionLevel> levels;
        readLevelCollection(text.str(), [&levels](const CollectionLevel& entry) { levels.push_back(entry); });
        if (!in || levels.empty()) std::printf("%s: no level read\n", path.c_str());
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const CollectionLevel& entry = levels[k];
            const bool onBoard = entry.refusal == LevelRefusal::None && !entry.largerThanBoard;
            if (entry.refusal != LevelRefusal::None && entry.refusal != LevelRefusal::TooLarge) {
                std::printf("%s #%zu: refused by the reader\n", path.c_str(), k + 1);
                ++total;
                continue;
            }
            const TextLevel level = onBoard ? positionOf(entry.board) : entry.written;
            ++total;
            if (cancelAfterMs > 0) {
                const double wait = cancelWait(level, limits, any, cancelAfterMs);
                longestWait = std::max(longestWait, wait);
                std::printf("%s #%zu: %.1f ms from the cancel to the end\n", path.c_str(), k + 1, wait);
                continue;
            }
            const SolveResult r = any ? findSolution(level, limits) : solveLevel(level, limits);
            seconds += r.seconds;
            slowest = std::max(slowest, r.seconds);
            const bool found = r.status == SolveStatus::Solved;
            bool replays = true;
            if (found) {
                const SolutionStats stats = replaySolution(level, r.solution);
                replays = stats.legal && stats.solved && stats.pushes == r.pushes;
                if (onBoard) replays = replays && playsThroughTheGame(entry.board, r.solution);
                ++solved;
                optimal += r.optimal;
                badReplays += !replays;
            }
            std::printf("%s #%zu: %s %.2f s, %zu nodes", path.c_str(), k + 1, found ? "solved" : "not solved",
                        r.seconds, r.nodes);
            if (found) std::printf(", %d pushes%s%s", r.pushes, r.optimal ? " (optimal)" : "", replays ? "" : ", DOES NOT REPLAY");
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    if (cancelAfterMs > 0) {
        std::printf("%d searches cancelled after %d ms: the longest took %.1f ms more to end\n", total, cancelAfterMs,
                    longestWait);
        return 0;
    }
    std::printf("solved %d / %d (%d proved optimal), %.1f s in all, %.2f s a level on average, slowest %.2f s; "
                "%d solutions failed to replay\n",
                solved, total, optimal, seconds, total ? seconds / total : 0.0, slowest, badReplays);
    return badReplays == 0 ? 0 : 1;
}
