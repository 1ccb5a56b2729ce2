// Kills the crash writer (crash_writer.cpp) at random moments while it does
// the game's store and settings writes, fifty times, and checks after each
// kill what a player would meet at the next start: the store opens as ours
// and holds every record the writer reported, box.ini reads whole with every
// value reported, best.txt reads whole with every solution reported, and the
// game starts without a word and with no stale temporary file left. The
// kills' moments come from a seed printed first; TARRIK_CRASH_SEED=<seed>
// runs the same trials again.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "levels/BuiltInLevels.h"
#include "app/GameSession.h"
#include "app/SolutionFile.h"
#include "platform/ProfileFile.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/ScratchDir.h"
#include "tests/crash/UpgradeTrial.h"

namespace tarrik {
namespace {

namespace fs = std::filesystem;

struct Committed {
    std::set<int> levels;
    std::set<int> solved;  // levels whose solution best.txt holds
    std::set<std::string> schemes;
    // Settings: the last value reported written, and the one whose write
    // had begun when the kill came (either may be in the file).
    std::map<std::string, std::string> box, boxTried;
    std::string lastscore, lastscoreTried;
};

// Starts the writer in `dir` (with `mode` as its argument, when given),
// kills it after `delay`, and adds what it reported to `committed`. False
// when the writer ended by itself.
bool runAndKill(const std::string& dir, std::chrono::microseconds delay, Committed& committed,
                const char* mode = nullptr) {
    int out[2];
    if (::pipe(out) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(dir.c_str()) != 0) ::_exit(4);
        ::execl(TARRIK_CRASH_WRITER, TARRIK_CRASH_WRITER, mode, static_cast<char*>(nullptr));
        ::_exit(5);
    }
    ::close(out[1]);
    // The delay counts from the writer's first line, so that a short one
    // falls in the start-up, whatever loading the program took.
    std::string text;
    char buffer[4096];
    ssize_t n;
    while (text.find('\n') == std::string::npos && ((n = ::read(out[0], buffer, sizeof buffer)) > 0 || errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string what, a, b;
        words >> what;
        const bool tried = what == "try";
        if (tried) words >> what;
        words >> a >> b;
        if (what == "level") committed.levels.insert(std::stoi(a));
        if (what == "best" && !tried) committed.solved.insert(std::stoi(a));
        if (what == "scheme") committed.schemes.insert(a);
        if (what == "box") (tried ? committed.boxTried : committed.box)[GameSession::scoreKey(std::stoi(a))] = b;
        if (what == "lastscore") (tried ? committed.lastscoreTried : committed.lastscore) = a;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Every line of box.ini is a section, a key with its value, or blank.
bool readsWhole(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const bool section = line.front() == '[' && line.back() == ']';
        if (!section && line.find('=') == std::string::npos) return false;
    }
    return true;
}

// The seed of a trial's kills, printed: TARRIK_CRASH_SEED runs the same
// trials again.
unsigned trialSeed(const char* trial) {
    const char* given = std::getenv("TARRIK_CRASH_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("%s: seed %u (TARRIK_CRASH_SEED=%u runs these trials again)\n", trial, seed, seed);
    std::fflush(stdout);
    return seed;
}

TEST(CrashTrial, killsDuringWritesLoseNothingCommittedAndTheGameStartsAfterEach) {
    const unsigned seed = trialSeed("crash trial");
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    testing::ScratchDir root;
    std::string dir;
    Committed committed;
    int noStoreYet = 0, storeWhole = 0, levelsChecked = 0, solutionsChecked = 0;
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Every third trial is a first start in an empty folder, killed
        // early, when the store is being made; the others go on in the
        // folder the last trial left, killed anywhere in the writes.
        const bool first = trial % 3 == 0;
        if (first) {
            dir = root.file("game" + std::to_string(trial));
            fs::create_directory(dir);
            committed = {};
        }
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, first ? 80'000 : 300'000)(random));
        ASSERT_TRUE(runAndKill(dir, delay, committed)) << "the writer ended before it was killed";

        const fs::path previous = fs::current_path();
        fs::current_path(dir);
        {
            // The store is there whole or not yet at all; never half made.
            SchemeStore store;
            const OpenResult found = store.openExisting();
            if (found == OpenResult::Missing) {
                ++noStoreYet;
                EXPECT_TRUE(committed.levels.empty() && committed.schemes.empty());
            } else {
                ++storeWhole;
                levelsChecked += static_cast<int>(committed.levels.size());
                ASSERT_EQ(found, OpenResult::Opened);
                for (int level : committed.levels) {
                    ASSERT_TRUE(store.findLevelRecord(level)) << "level " << level;
                    const auto map = builtInLevel(level);
                    EXPECT_EQ(store.readCurrentLevelMap(), Bytes(map.begin(), map.end())) << "level " << level;
                }
                for (const std::string& name : committed.schemes)
                    EXPECT_TRUE(store.findScheme(KIND_SCENE_SCHEME, name)) << name;
            }

            ProfileFile ini(dir + "/box.ini");
            auto expectWritten = [](const std::string& found, const std::string& done, const std::string& tried) {
                return found == done || found == tried;
            };
            for (const auto& [key, value] : committed.box) {
                const std::string found = ini.getString("box", key, "-");
                EXPECT_TRUE(expectWritten(found, value, committed.boxTried[key])) << key << " is " << found;
            }
            if (!committed.lastscore.empty()) {
                const std::string found = ini.getString("score", "lastscore", "-");
                EXPECT_TRUE(expectWritten(found, committed.lastscore, committed.lastscoreTried)) << found;
            }
            // Every line of best.txt is the header or a solution, and each
            // reported one counts for its level.
            const SolutionFile::Contents best = SolutionFile(dir + "/" + SOLUTION_FILE_NAME).read();
            ASSERT_TRUE(best.readable);
            for (std::size_t i = 0; i < best.lines.size(); ++i)
                EXPECT_TRUE(i == 0 || best.lines[i].kept) << best.lines[i].text;
            solutionsChecked += static_cast<int>(committed.solved.size());
            for (int level : committed.solved) {
                const auto map = builtInLevel(level);
                EXPECT_TRUE(best.bestsOf(level, Bytes(map.begin(), map.end())).solved()) << "level " << level;
            }
            if (fs::exists("box.ini")) {
                std::ifstream in("box.ini", std::ios::binary);
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_TRUE(readsWhole(text)) << text;
            }
        }
        {
            // The next start: no word to the player, a level on the board,
            // and nothing a cut-short write left behind.
            testing::FakeServices f;
            testing::FakePictures pictures;
            GameSession session({f.view, f.sound, f.dialogs, f.clock, pictures, f.worker}, dir);
            ASSERT_TRUE(session.startUp());
            EXPECT_TRUE(session.store().isOpen());
            for (const auto& m : f.dialogs.messages) ADD_FAILURE() << "start-up said: " << m.text;
            EXPECT_GE(session.game().state().currentLevel, 1);
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string name = entry.path().filename().string();
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
                EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
            }
            session.saveSettingsAndQuit();
            if (session.game().state().currentLevel >= 1)
                committed.lastscore = committed.lastscoreTried = std::to_string(session.game().state().currentLevel);
        }
        fs::current_path(previous);
    }
    std::printf("crash trial: 50 kills; after %d the store was not made yet, after %d it opened whole; "
                "%d committed level records and %d solutions checked\n",
                noStoreYet, storeWhole, levelsChecked, solutionsChecked);
}

// Kills the writer while it upgrades stores of the older format, thirty
// times: the store found afterwards is the older one, whole, or the
// upgraded one, whole; the older version still opens it with every record,
// and this version then upgrades it.
TEST(CrashTrial, anUpgradeKilledHalfWayLeavesTheOlderStoreWhole) {
    const unsigned seed = trialSeed("upgrade trial");
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    testing::ScratchDir root;
    int older = 0, upgraded = 0, midway = 0;
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string dir = root.file("upgrade" + std::to_string(trial));
        fs::create_directory(dir);
        Committed ignored;
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(20'000, 400'000)(random));
        ASSERT_TRUE(runAndKill(dir, delay, ignored, "upgrade")) << "the writer ended before it was killed";
        const std::string store = dir + "/Z-VEK";
        if (!fs::exists(store + ".edb")) continue;
        // A journal left beside the store: the kill came inside the upgrade.
        if (fs::exists(store + ".edb-journal")) ++midway;
        {
            RecordTable before;  // as the version before the upgrade opens it
            ASSERT_EQ(before.open(store), OpenResult::Opened);
            const int format = before.fileFormat();
            EXPECT_TRUE(format == 1 || format == 3) << format;
            (format == 1 ? older : upgraded) += 1;
            ASSERT_EQ(before.recordCount(), testing::UPGRADE_TRIAL_RECORDS);
            for (int n = 1; n <= testing::UPGRADE_TRIAL_RECORDS; ++n) {
                ASSERT_TRUE(before.gotoRecord(n));
                EXPECT_EQ(before.readBytes(payloadField(1)), testing::upgradeTrialRecordMap(n)) << n;
            }
            for (const OwnedTable& t : testing::UPGRADE_TRIAL_TABLES)
                EXPECT_EQ(before.runSql("SELECT count(*) FROM " + t.name, {}), format == 3) << t.name;
        }
        RecordTable after;
        ASSERT_EQ(after.open(store, {}, testing::UPGRADE_TRIAL_TABLES), OpenResult::Opened);
        EXPECT_EQ(after.fileFormat(), 3);
        EXPECT_EQ(after.recordCount(), testing::UPGRADE_TRIAL_RECORDS);
    }
    std::printf("upgrade trial: 30 kills; the older store found whole after %d, the upgraded one after %d; "
                "%d kills came inside the upgrade\n",
                older, upgraded, midway);
}

}  // namespace
}  // namespace tarrik
