// The game's store and settings writes, done through the game's own code in
// the current folder until the process is killed: a start as the game
// makes it, then levels played for the first time (each copied into the
// store), best scores, best solutions and the level number saved, schemes
// added. After
// each write that reported success it prints one line, so whoever kills it
// knows what was committed (the first line, "started", only says that it
// runs):
//   level N         level N's record is in the store
//   box N STEPS     box.ini holds boxN=STEPS
//   best N          best.txt holds level N's built-in solution
//   lastscore N     box.ini holds lastscore=N
//   scheme NAME     a scene scheme of that name is in the store
// and before each settings write "try" and the line it will print, since a
// kill between the write and its line leaves the new value in the file.
//
// With the argument "upgrade" it instead puts a store of the older format
// in place (made whole beside it, then renamed) and opens it with this
// version's tables, which upgrades it, over and over; it prints "old" and
// "upgraded" after each.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/GameSession.h"
#include "levels/BuiltInLevels.h"
#include "platform/ProfileFile.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/StoredSolutions.h"
#include "tests/crash/UpgradeTrial.h"

using namespace tarrik;

namespace {

// Unbuffered: a line printed is a line the reader gets, whenever the kill comes.
void report(const std::string& line) {
    const std::string out = line + "\n";
    if (::write(STDOUT_FILENO, out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(3);
}

int upgradeForever() {
    std::vector<std::vector<Bytes>> records;
    for (int n = 1; n <= testing::UPGRADE_TRIAL_RECORDS; ++n)
        records.push_back({Bytes(KIND_LEVEL.begin(), KIND_LEVEL.end()), Bytes{'1'}, testing::upgradeTrialRecordMap(n)});
    for (;;) {
        {
            RecordTable older;
            std::remove("next.edb");
            if (!older.createTable("next", schemeTableFields()) || !older.openTable("next") ||
                older.appendRecords(records) != records.size())
                return 6;
        }
        if (std::rename("next.edb", "Z-VEK.edb") != 0) return 7;
        report("old");
        RecordTable newer;
        if (newer.open("Z-VEK", {}, testing::UPGRADE_TRIAL_TABLES) != OpenResult::Opened) return 8;
        report("upgraded");
    }
}

}  // namespace

int main(int argc, char** argv) {
    report("started");
    if (argc > 1 && std::string(argv[1]) == "upgrade") return upgradeForever();
    testing::FakeServices f;
    testing::FakePictures pictures;
    GameSession session({f.view, f.sound, f.dialogs, f.clock, pictures, f.worker}, ".");
    if (!session.startUp() || !session.store().isOpen()) return 2;
    Game& game = session.game();
    ProfileFile settings(session.settingsPath());
    const std::vector<std::string> solutions = testing::storedSolutions(TARRIK_SOLUTIONS_FILE);
    if (solutions.size() != 100) return 2;
    for (int round = 0;; ++round) {
        for (int level = 1; level <= 100; ++level) {
            game.chooseLevel(level);
            if (game.state().currentLevel == level && session.store().findLevelRecord(level))
                report("level " + std::to_string(level));
            const std::string box = "box " + std::to_string(level) + " " + std::to_string(1000 - level - round);
            report("try " + box);
            if (settings.writeString("box", GameSession::scoreKey(level), std::to_string(1000 - level - round))) report(box);
            // Written once a folder: a later round's is no better.
            const auto map = builtInLevel(level);
            const Solution solution = *solutionFromLurd(solutions[static_cast<std::size_t>(level - 1)]);
            const std::string best = "best " + std::to_string(level);
            report("try " + best);
            if (session.recordBestSolutions(level, Bytes(map.begin(), map.end()), LevelBests{solution, solution}))
                report(best);
            const std::string lastscore = "lastscore " + std::to_string(level);
            report("try " + lastscore);
            if (settings.writeString("score", "lastscore", std::to_string(level))) report(lastscore);
            if (level % 10 == 0) {
                const std::string name = "trial-" + std::to_string(round) + "-" + std::to_string(level);
                if (session.store().addScheme(KIND_SCENE_SCHEME, name, std::vector<Bytes>(6, Bytes(300, 7))))
                    report("scheme " + name);
            }
        }
    }
}
