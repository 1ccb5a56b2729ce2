#include "app/GameSession.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/LevelTransfer.h"
#include "app/SolutionFile.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "platform/ProfileFile.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/ManCell.h"

namespace tarrik {
namespace {

using testing::FakeServices;
using testing::manCell;

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test runs in a fresh folder: the store file is looked for in the
// current directory, box.ini in the program's directory (the same folder here).
class GameSessionTest : public ::testing::Test {
protected:
    GameSessionTest() {
        dir = std::filesystem::temp_directory_path() /
              ("tarrik-session-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    ~GameSessionTest() override {
        std::filesystem::current_path(oldDir);
        std::filesystem::remove_all(dir);
    }
    std::unique_ptr<GameSession> makeSession() {
        return std::make_unique<GameSession>(SessionServices{f.view, f.sound, f.dialogs, f.clock, pictures, f.worker},
                                             dir.string() + "/");
    }
    ProfileFile settings() const { return ProfileFile((dir / "box.ini").string()); }

    FakeServices f;
    testing::FakePictures pictures;
    std::filesystem::path dir, oldDir;
};

TEST_F(GameSessionTest, firstStartSeedsTheStoreAndOpensLevelOne) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    EXPECT_TRUE(std::filesystem::exists(dir / "Z-VEK.edb"));
    const GameState& st = session->game().state();
    EXPECT_EQ(st.currentLevel, 1);
    EXPECT_TRUE(st.soundOn);
    EXPECT_TRUE(f.view.status->soundOn);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是第1关");
    EXPECT_EQ(f.view.animationInterval, 500);
    EXPECT_EQ(manCell(st).first, 8);
    EXPECT_EQ(manCell(st).second, 9);
    EXPECT_TRUE(f.dialogs.messages.empty());
    // Records 1..3 are the default scene, man and music schemes; level 1 follows.
    SchemeStore& store = session->store();
    ASSERT_EQ(store.table().recordCount(), 4);
    const std::string_view kinds[] = {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME, KIND_LEVEL};
    for (int n = 1; n <= 4; ++n) {
        store.table().gotoRecord(n);
        EXPECT_EQ(store.table().readText(FIELD_KIND), kinds[n - 1]);
    }
    ASSERT_FALSE(f.sound.plays.empty());
    EXPECT_EQ(f.sound.plays.back().data, st.sounds[SoundSlot::restartSound]);
    EXPECT_FALSE(st.sounds[SoundSlot::restartSound].empty());
}

TEST_F(GameSessionTest, quittingWritesEverySettingOnce) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    session->game().toggleSound();
    session->names().sceneSchemeName.clear();  // as after a chooser with no selection
    session->saveSettingsAndQuit();
    const ProfileFile ini = settings();
    EXPECT_EQ(ini.getInt("score", "lastscore", -1), 1);
    EXPECT_EQ(ini.getString("sound", "sound", ""), "0");
    for (const char* key : {"ren", "gui", "sound"}) EXPECT_EQ(ini.getString("config", key, ""), DEFAULT_SCHEME_NAME);
    EXPECT_FALSE(session->store().isOpen());
    EXPECT_FALSE(pictures.released.empty());
    std::filesystem::remove(dir / "box.ini");
    session->saveSettingsAndQuit();
    EXPECT_FALSE(std::filesystem::exists(dir / "box.ini"));
}

TEST_F(GameSessionTest, anInstalledGameKeepsEachFileInItsOwnFolder) {
    const GamePaths paths{true, (dir / "config").string(), (dir / "data").string(), (dir / "records").string(),
                          (dir / "share").string()};
    ASSERT_TRUE(createUserFolders(paths).empty());
    {
        GameSession session({f.view, f.sound, f.dialogs, f.clock, pictures, f.worker}, paths);
        ASSERT_TRUE(session.startUp());
        EXPECT_EQ(session.helpFilePath(), paths.helpDir + "/box.html");
        session.recording().saveRecording();
        session.recording().openRecording();
        ASSERT_EQ(session.game().loadLevel(7), 1);
        session.saveSettingsAndQuit();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "Z-VEK.edb"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Z-VEK.edb")) << "nothing in the current directory";
    EXPECT_EQ(ProfileFile((dir / "config" / "box.ini").string()).getInt("score", "lastscore", -1), 7);
    ASSERT_EQ(f.dialogs.fileRequests.size(), 2u);
    for (const auto& request : f.dialogs.fileRequests) EXPECT_EQ(request.initialDir, paths.recordingsDir);

    // The next start reads what the last one wrote.
    GameSession again({f.view, f.sound, f.dialogs, f.clock, pictures, f.worker}, paths);
    ASSERT_TRUE(again.startUp());
    EXPECT_EQ(again.game().state().currentLevel, 7);
}

TEST_F(GameSessionTest, anySoundSettingButOneStartsSilentButTheStartUpSoundPlays) {
    settings().writeString("sound", "sound", "2");
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    EXPECT_FALSE(session->game().state().soundOn);
    EXPECT_FALSE(f.view.status->soundOn);
    EXPECT_EQ(f.sound.plays.size(), 1u);
    session->saveSettingsAndQuit();
    EXPECT_EQ(settings().getString("sound", "sound", ""), "0");
}

TEST_F(GameSessionTest, theDeadlockWarningIsOnUnlessBoxIniSaysOff) {
    struct Case {
        const char* saved;  // nullptr: no such key yet
        bool on;
        const char* written;
    };
    for (const Case& c : {Case{nullptr, true, "1"}, Case{"0", false, "0"}, Case{"1", true, "1"}}) {
        std::filesystem::remove(dir / "box.ini");
        if (c.saved) settings().writeString("assist", "deadlock", c.saved);
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        EXPECT_EQ(session->assistant().deadlockWarning(), c.on) << (c.saved ? c.saved : "none");
        session->saveSettingsAndQuit();
        EXPECT_EQ(settings().getString("assist", "deadlock", ""), c.written) << (c.saved ? c.saved : "none");
    }
}

TEST_F(GameSessionTest, bestScoresAreKeptInBoxIniUnderBoxAndTheLevelNumber) {
    const std::vector<std::pair<int, std::string>> keys = {{1, "box1"}, {100, "box100"}, {101, "box101"}};
    for (const auto& [level, key] : keys) EXPECT_EQ(GameSession::scoreKey(level), key);
    settings().writeString("box", "box7", "12");
    auto session = makeSession();
    EXPECT_EQ(session->bestSteps(7), 12);
    EXPECT_EQ(session->bestSteps(101), 0);
    EXPECT_TRUE(session->recordBestSteps(101, 17));
    EXPECT_EQ(settings().getString("box", "box101", ""), "17");
    EXPECT_EQ(session->bestSteps(101), 17);
}

// Level 1 solved twice through the session's own files: box1 in box.ini as
// it always was, the best solution in the file beside it.
TEST_F(GameSessionTest, aSolvedLevelKeepsItsBestsBesideBoxIni) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    Game& game = session->game();
    // One refused step on the way.
    for (std::int32_t key : {KEY_DOWN, KEY_UP, KEY_UP, KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_LEFT, KEY_LEFT, KEY_LEFT,
                             KEY_RIGHT, KEY_UP, KEY_UP})
        game.applyArrowKey(key);
    EXPECT_EQ(settings().getInt("box", "box1", 0), 11);
    game.chooseLevel(1);
    for (std::int32_t key : keysOfLurd("DuuRldLLrUU")) game.applyArrowKey(key);
    EXPECT_EQ(settings().getInt("box", "box1", 0), 11);
    EXPECT_EQ(f.dialogs.messages.back().title, "没进步");
    const auto one = builtInLevel(1);
    const LevelBests bests = session->bestSolutions(1, Bytes(one.begin(), one.end()));
    EXPECT_EQ(bests.byMoves, (Solution{11, 6, "DuuRldLLrUU"}));
    EXPECT_EQ(bests.byPushes, bests.byMoves);
    EXPECT_TRUE(std::filesystem::exists(dir / SOLUTION_FILE_NAME));
}

TEST_F(GameSessionTest, settingsThatCannotBeWrittenOnQuittingAreToldWithTheFile) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    f.dialogs.messages.clear();
    std::filesystem::create_directory(dir / "box.ini");  // no file can be written there
    session->saveSettingsAndQuit();
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, GameSession::SETTINGS_NOT_KEPT_TEXT + session->settingsPath());
}

// What 关卡一览 lists of each level: only solutions that solve the level's
// map as it is now, whatever best.txt holds for its number, the step count
// and the mark of a level solved with help from box.ini.
TEST_F(GameSessionTest, theLevelListCountsOnlySolutionsOfEachLevelsMapAsItIsNow) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    const Bytes replaced = encodeLevelMap(testing::boardFromText({"######", "#@-$.#", "######"}));
    const Bytes now = encodeLevelMap(testing::boardFromText({"#####", "#@$.#", "#####"}));
    ASSERT_TRUE(session->recordBestSolutions(101, replaced, LevelBests{Solution{2, 1, "rR"}, Solution{2, 1, "rR"}}));
    ASSERT_TRUE(session->store().addLevelRecord(101, now));
    ASSERT_TRUE(session->store().addLevelRecord(102, now));
    std::ofstream(dir / SOLUTION_FILE_NAME, std::ios::app) << "102 moves 1 1 R\n"   // the first version's line
                                                           << "1 moves 3 0 lrl\n";  // one that solves nothing
    settings().writeString("box", "box101", "2");
    settings().writeString(GameSession::HELPED_SECTION, "box101", "1");
    settings().writeString(GameSession::HELPED_SECTION, "box2", "1");  // a mark without a solve shows nothing

    const std::vector<LevelEntry> list = listLevels(session->store(), session->keptResults());
    ASSERT_EQ(list.size(), 102u);
    const LevelEntry &one = list[0], &two = list[1], &stale = list[100], &kept = list[101];
    EXPECT_FALSE(one.solved());
    EXPECT_FALSE(two.solved() || two.onlyWithHelp);
    EXPECT_FALSE(stale.bests.solved());
    EXPECT_EQ(stale.bestSteps, 2);
    EXPECT_TRUE(stale.onlyWithHelp);
    EXPECT_EQ(kept.bests.byMoves, (Solution{1, 1, "R"}));
    EXPECT_FALSE(kept.onlyWithHelp);
}

TEST_F(GameSessionTest, theLevelListsLayoutIsKeptInItsOwnSectionOnceSet) {
    {
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        EXPECT_EQ(session->levelListLayout(), LevelListLayout{});
        session->saveSettingsAndQuit();
        EXPECT_EQ(readFile(dir / "box.ini").find("[levellist]"), std::string::npos);  // never opened, nothing written
    }
    {
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        session->setLevelListLayout({640, 500, 3, true});
        session->saveSettingsAndQuit();
    }
    auto session = makeSession();
    EXPECT_EQ(session->levelListLayout(), (LevelListLayout{640, 500, 3, true}));
    // A size no screen shows, or a column below the first, is as if none were kept.
    settings().writeString(GameSession::LEVEL_LIST_SECTION, "width", "90000");
    settings().writeString(GameSession::LEVEL_LIST_SECTION, "height", "12");
    settings().writeString(GameSession::LEVEL_LIST_SECTION, "sortcolumn", "-2");
    EXPECT_EQ(makeSession()->levelListLayout(), (LevelListLayout{0, 0, 0, true}));
}

// Level 1's man steps up and back down without pushing; "D" pushes the box
// below him. What is left at quitting is there again on the next start: the
// board, the counts and every step to undo, replayed without a sound; long
// attempts span several keys of the "attempt" section.
TEST_F(GameSessionTest, anAttemptLeftMidLevelIsTakenUpAgainOnTheNextStart) {
    std::string longWay;
    for (int i = 0; i < 150; ++i) longWay += "ud";
    for (const std::string& moves : {std::string("Du"), longWay + "D"}) {
        SCOPED_TRACE(moves.size());
        std::filesystem::remove(dir / "box.ini");
        Board left;
        {
            auto session = makeSession();
            ASSERT_TRUE(session->startUp());
            for (std::int32_t key : keysOfLurd(moves)) session->game().applyArrowKey(key);
            left = session->game().board();
            session->saveSettingsAndQuit();
        }
        EXPECT_EQ(settings().getInt("attempt", "parts", 0), static_cast<int>((moves.size() + 199) / 200));
        f.sound.plays.clear();
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        const GameState& st = session->game().state();
        EXPECT_TRUE(f.dialogs.messages.empty());
        EXPECT_EQ(session->game().board(), left);
        EXPECT_EQ(st.stepCount, static_cast<int>(moves.size()));
        EXPECT_EQ(st.pushCount, 1);
        EXPECT_EQ(f.view.stepsText, Game::stepsText(st.stepCount));
        EXPECT_EQ(f.sound.plays.size(), 1u);  // the start-up sound only
        EXPECT_TRUE(st.soundOn);
        EXPECT_EQ(attemptMoves(st), moves);
        session->game().undoLastMove();
        EXPECT_EQ(st.stepCount, static_cast<int>(moves.size()) - 1);
        session->game().restartLevel();
        EXPECT_EQ(st.stepCount, 0);
        EXPECT_EQ(manCell(st).first, 8);
    }
}

// A level change or a solve forgets the attempt; one that cannot be played
// again where it is (damaged, edited by hand, or the level changed since)
// is said and the level starts afresh; one for another level is not asked.
TEST_F(GameSessionTest, anAttemptThatDoesNotFitTheLevelIsSaidAndTheLevelStartsAfresh) {
    struct Case {
        const char* name;
        std::function<void(ProfileFile&)> write;
        bool said;
    };
    auto attempt = [](const char* level, const char* parts, const char* m1) {
        return [=](ProfileFile& ini) {
            ini.writeString("attempt", "level", level);
            ini.writeString("attempt", "parts", parts);
            ini.writeString("attempt", "m1", m1);
        };
    };
    const Case cases[] = {
        {"another level", attempt("2", "1", "ud"), false},
        {"no parts", attempt("1", "-5", "ud"), false},
        {"into a wall", attempt("1", "1", "r"), true},
        {"a push written as a walk", attempt("1", "1", "d"), true},
        {"not moves", attempt("1", "1", "u?d"), true},
        {"solving it", attempt("1", "1", "DuuRldLLrUU"), true},
        {"a part missing", attempt("1", "2", "ud"), true},
        {"a part cut short", [&](ProfileFile& ini) { attempt("1", "2", "ud")(ini), ini.writeString("attempt", "m2", "u"); },
         true},
        {"a level change", [this](ProfileFile&) {
             auto session = makeSession();
             ASSERT_TRUE(session->startUp());
             session->game().applyArrowKey(KEY_UP);
             session->game().chooseLevel(2);
             session->game().chooseLevel(1);
             session->saveSettingsAndQuit();
         }, false},
        {"a solve", [this](ProfileFile&) {
             auto session = makeSession();
             ASSERT_TRUE(session->startUp());
             for (std::int32_t key : keysOfLurd("DuuRldLLrUU")) session->game().applyArrowKey(key);
             session->game().chooseLevel(1);
             session->saveSettingsAndQuit();
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "box.ini");
        ProfileFile ini = settings();
        c.write(ini);
        f.dialogs.messages.clear();
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        EXPECT_EQ(session->game().state().currentLevel, 1);
        EXPECT_EQ(session->game().state().stepCount, 0);
        EXPECT_EQ(manCell(session->game().state()).first, 8);
        ASSERT_EQ(f.dialogs.messages.size(), c.said ? 1u : 0u);
        if (c.said) {
            EXPECT_EQ(f.dialogs.messages[0].title, GameSession::ATTEMPT_TITLE);
        }
    }
}

// Level 1's man pushes the box below him ("D", a hint's move here) and
// steps back; the position saved then is listed on the next start and
// restored with its counts, who made each move, and every move to undo,
// played without a sound.
TEST_F(GameSessionTest, aSavedPositionComesBackOnTheNextStartWithItsMovesToUndo) {
    Board saved;
    {
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        session->game().feedKey(KEY_DOWN, StepBy::hint);
        session->game().endFedKeys();
        session->game().applyArrowKey(KEY_UP);
        saved = session->game().board();
        ASSERT_TRUE(session->savePosition());
        session->game().restartLevel();
        session->saveSettingsAndQuit();
    }
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    const GameState& st = session->game().state();
    ASSERT_EQ(st.stepCount, 0);
    const SavedPositions listed = session->savedPositions();
    ASSERT_EQ(listed.positions.size(), 1u);
    EXPECT_EQ(listed.unreadable, 0);
    const SavedPosition& p = listed.positions[0];
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.moves, "Du");
    EXPECT_EQ(p.madeBy, "hp");
    EXPECT_EQ(p.steps, 2);
    EXPECT_EQ(p.pushes, 1);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LE(now - p.savedAt, 60);
    f.sound.plays.clear();
    EXPECT_EQ(session->restorePosition(p), "");
    EXPECT_EQ(session->game().board(), saved);
    EXPECT_EQ(st.stepCount, 2);
    EXPECT_EQ(st.pushCount, 1);
    EXPECT_EQ(f.view.stepsText, Game::stepsText(2));
    EXPECT_EQ(f.view.pushesText, Game::pushesText(1));
    ASSERT_EQ(st.undoHistory.size(), 2u);
    EXPECT_EQ(st.undoHistory[0], (Move{Direction::down, true, false, StepBy::hint}));
    EXPECT_TRUE(f.sound.plays.empty());
    EXPECT_TRUE(st.soundOn);
    session->game().undoLastMove();
    session->game().undoLastMove();
    EXPECT_EQ(st.stepCount, 0);
    EXPECT_EQ(manCell(st).first, 8);
}

// A position that cannot be restored is refused with a reason and leaves
// the attempt on the board as it was.
TEST_F(GameSessionTest, aSavedPositionThatNoLongerFitsItsLevelIsRefused) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    Game& game = session->game();
    const GameState& st = game.state();
    game.applyArrowKey(KEY_DOWN);
    game.applyArrowKey(KEY_UP);
    ASSERT_TRUE(session->savePosition());
    const SavedPosition good = session->savedPositions().positions.at(0);
    game.applyArrowKey(KEY_UP);  // the attempt on the board when a restore is refused
    const Board board = session->game().board();
    const History history = st.undoHistory;

    auto with = [&](const std::function<void(SavedPosition&)>& change) {
        SavedPosition p = good;
        change(p);
        return p;
    };
    Board elsewhere = board;
    elsewhere.setCell(1, 1, CELL_BOX);
    struct Case {
        const char* name;
        SavedPosition position;
        const char* reason;
    };
    const Case cases[] = {
        {"another level's", with([](SavedPosition& p) { p.level = 2; }), "不是第1关的"},
        {"moves into a wall", with([](SavedPosition& p) { p.moves = "Dd"; }), "改动过了"},
        {"a push taken as a walk", with([](SavedPosition& p) { p.moves = "du"; }), "改动过了"},
        {"moves that solve the level", with([](SavedPosition& p) { p.moves = "DuuRldLLrUU"; }), "改动过了"},
        {"moves that end elsewhere", with([&](SavedPosition& p) { p.board = encodeLevelMap(elsewhere); }), "改动过了"},
        {"too many moves", with([](SavedPosition& p) {
             for (std::size_t i = 0; i <= MAX_LURD_MOVES / 2; ++i) p.moves += "ud";
         }), "改动过了"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = session->restorePosition(c.position);
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(session->game().board(), board);
        EXPECT_EQ(st.undoHistory, history);
        EXPECT_EQ(st.stepCount, 3);
    }

    // The player edits level 1 after saving: the box one square further down.
    ASSERT_TRUE(session->store().findLevelRecord(1));
    const int record = session->store().table().currentRecordNumber();
    Board edited;
    const DecodedLevel start = decodeLevelMap(session->store().readCurrentLevelMap(), edited);
    ASSERT_EQ(edited.cellAt(start.manRow + 1, start.manCol), CELL_BOX);
    edited.setCell(start.manRow + 1, start.manCol, CELL_FLOOR);
    edited.setCell(start.manRow + 2, start.manCol, CELL_BOX);
    ASSERT_TRUE(session->store().rewriteLevelMap(record, encodeLevelMap(edited)));
    const std::string said = session->restorePosition(good);
    EXPECT_NE(said.find("改动过了"), std::string::npos) << said;
    EXPECT_EQ(session->game().board(), board);
    EXPECT_EQ(st.undoHistory, history);
}

// The pace box.ini keeps: auto-complete's steps and a shown best solution's
// at the chosen part of 50 ms and 200 ms; anything unknown is as ever.
TEST_F(GameSessionTest, thePaceOfAutoCompleteAndShownSolutionsIsKeptInBoxIni) {
    struct Case {
        const char* saved;
        int walkMs, solutionMs;
        const char* written;
    };
    for (const Case& c : {Case{"200", 100, 400, "200"}, Case{"50", 25, 100, "50"}, Case{"75", 50, 200, "100"},
                          Case{"fast", 50, 200, "100"}, Case{"", 50, 200, "100"}}) {
        SCOPED_TRACE(c.saved);
        std::filesystem::remove(dir / "box.ini");
        settings().writeString("pace", "percent", c.saved);
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        f.clock.starts.clear();
        session->assistant().autoComplete();
        f.worker.finishAll();
        f.clock.runOut();
        ASSERT_FALSE(f.clock.starts.empty());
        for (int ms : f.clock.starts) EXPECT_EQ(ms, c.walkMs);
        f.clock.starts.clear();
        const Bytes levelOne(builtInLevel(1).begin(), builtInLevel(1).end());
        session->recording().playSolution(keysOfLurd("DuuRldLLrUU"), levelOne, 1);
        f.clock.runOut();
        EXPECT_EQ(f.clock.starts, std::vector<int>(11, c.solutionMs));
        session->saveSettingsAndQuit();
        EXPECT_EQ(settings().getString("pace", "percent", ""), c.written);
    }
}

// 从这里接着玩: the playback's steps so far become the attempt's moves on
// the level from its start, whatever attempt was on the board before.
TEST_F(GameSessionTest, aPausedPlaybackIsTakenOverWithItsStepsAsTheAttempt) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    Game& game = session->game();
    const GameState& st = game.state();
    RecordingController& rec = session->recording();
    const Bytes levelOne(builtInLevel(1).begin(), builtInLevel(1).end());
    game.applyArrowKey(KEY_LEFT);  // the attempt the take-over replaces
    rec.playSolution(keysOfLurd("DuuRldLLrUU"), levelOne, 1);
    rec.pauseOrGoOn();
    rec.jumpToEnd();
    rec.stepBack();
    rec.stepBack();
    EXPECT_EQ(session->takeOverPlayback(), "");
    EXPECT_FALSE(session->driver().running());
    EXPECT_EQ(st.mode, GameMode::idle);
    EXPECT_EQ(attemptMoves(st), "DuuRldLLr");
    EXPECT_EQ(st.stepCount, 9);
    EXPECT_EQ(st.pushCount, 4);
    EXPECT_EQ(f.view.stepsText, Game::stepsText(9));
    EXPECT_TRUE(st.savedGameMap.empty());  // 返回游戏 has nothing to go back to
    game.undoLastMove();
    EXPECT_EQ(st.stepCount, 8);
    game.redoMove();
    game.applyArrowKey(KEY_UP);
    game.applyArrowKey(KEY_UP);  // solves level 1
    EXPECT_EQ(session->bestSteps(1), 11);
    EXPECT_EQ(st.currentLevel, 2);
}

// A take-over that cannot be made is said, and the playback stays as it was.
TEST_F(GameSessionTest, aPlaybackThatCannotBeTakenOverStaysOnShow) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    Game& game = session->game();
    const GameState& st = game.state();
    RecordingController& rec = session->recording();
    const Bytes levelOne(builtInLevel(1).begin(), builtInLevel(1).end());
    struct Case {
        const char* what;
        std::function<void()> play;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"running",
         [&] { rec.playSolution(keysOfLurd("DuuRldLLrUU"), levelOne, 1); },
         "先暂停播放，才能从这里接着玩。"},
        {"the level solved at the end",
         [&] {
             rec.playSolution(keysOfLurd("DuuRldLLrUU"), levelOne, 1);
             rec.pauseOrGoOn();
             rec.jumpToEnd();
         },
         "第1关在这里已经推完了，没有可以接着玩的。"},
        {"a recording started part way through the level",
         [&] {
             game.applyArrowKey(KEY_DOWN);
             rec.startRecording();
             game.applyArrowKey(KEY_UP);
             rec.stopRecording();
             rec.playRecording();
             rec.pauseOrGoOn();
         },
         "这次播放不是从第1关现在的开头走起的，不能从这里接着玩。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.play();
        const Board board = session->game().board();
        const GameMode mode = st.mode;
        const bool running = session->driver().running();
        EXPECT_EQ(session->takeOverPlayback(), c.said);
        EXPECT_EQ(session->game().board(), board);
        EXPECT_EQ(st.mode, mode);
        EXPECT_EQ(session->driver().running(), running);
        rec.stopPlayback();
        rec.returnToGame();
        game.restartLevel();
    }
}

TEST_F(GameSessionTest, aSavedLevelBelowOneStartsLevelOne) {
    for (const char* saved : {"0", "-5", "abc", ""}) {
        SCOPED_TRACE(saved);
        settings().writeString("score", "lastscore", saved);
        f.dialogs.messages.clear();
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        EXPECT_TRUE(f.dialogs.messages.empty());
        EXPECT_EQ(session->game().state().currentLevel, 1);
        EXPECT_EQ(manCell(session->game().state()).first, 8);
        EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是第1关");
        session->saveSettingsAndQuit();
        EXPECT_EQ(settings().getInt("score", "lastscore", -1), 1);
    }
}

TEST_F(GameSessionTest, aSavedLevelThatCannotBeLoadedLeavesAnEmptyBoard) {
    {
        SchemeStore store;
        ASSERT_TRUE(store.openSchemeStore());
        ASSERT_TRUE(store.addLevelRecord(2, Bytes(100, 0)));  // a map of the wrong size
        store.closeTable();
    }
    settings().writeString("score", "lastscore", "2");
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "没有可以过的关!");
    EXPECT_EQ(f.dialogs.messages[0].title, "一个很严重的问题:");
    EXPECT_EQ(session->game().state().currentLevel, 0);
    EXPECT_EQ(f.view.animationInterval, 0);

    // A level added in the editor then makes level 1 playable.
    session->levelEditorClosed(true);
    EXPECT_EQ(session->game().state().currentLevel, 1);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是1关");
    session->saveSettingsAndQuit();
    EXPECT_EQ(settings().getInt("score", "lastscore", -1), 1);
}

TEST_F(GameSessionTest, leavingTheEditorWhileALevelIsPlayedKeepsTheBoard) {
    settings().writeString("score", "lastscore", "2");
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    const Board before = session->game().board();
    session->levelEditorClosed(true);
    EXPECT_EQ(session->game().state().currentLevel, 2);
    EXPECT_EQ(session->game().board(), before);
}

TEST_F(GameSessionTest, aManSchemeThatCannotBeLoadedEndsTheStartWithoutSaving) {
    {
        SchemeStore store;
        ASSERT_TRUE(store.openSchemeStore());
        std::vector<Bytes> sevenPictures(7, Bytes{1, 2, 3});
        sevenPictures.push_back(Bytes{});  // "数据8" empty
        ASSERT_TRUE(store.addScheme(KIND_MAN_SCHEME, "broken", sevenPictures));
        store.closeTable();
    }
    settings().writeString("config", "ren", "broken");
    auto session = makeSession();
    EXPECT_FALSE(session->startUp());
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "小人图片载入失败!");
    EXPECT_EQ(f.dialogs.messages[0].title, "退出");
    EXPECT_EQ(settings().getString("config", "ren", ""), "broken");
    EXPECT_EQ(settings().getString("score", "lastscore", "none"), "none");
}

TEST_F(GameSessionTest, aSceneSchemeThatCannotBeLoadedIsTheSecondCheck) {
    {
        SchemeStore store;
        ASSERT_TRUE(store.openSchemeStore());
        ASSERT_TRUE(store.addScheme(KIND_SCENE_SCHEME, "empty", std::vector<Bytes>(6)));
        store.closeTable();
    }
    settings().writeString("config", "gui", "empty");
    auto session = makeSession();
    EXPECT_FALSE(session->startUp());
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "场景图片载入失败!");
}

// A store file of any other kind is set aside untouched, the player is told
// where it went, and the game starts with a new store at level 1 (issue 21:
// before, "没有可以过的关!" on an empty board, and the place was lost).
TEST_F(GameSessionTest, aStoreFileThatIsNotOursIsMovedAsideAndTheGameStartsAfresh) {
    std::string garbage(50 * 1024, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) >> 3);
    {
        std::ofstream out(dir / "Z-VEK.edb", std::ios::binary);
        out << garbage;
    }
    settings().writeString("score", "lastscore", "3");
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    const std::string moved = session->store().setAsidePath();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(readFile(dir / moved), garbage);

    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    const std::string& text = f.dialogs.messages[0].text;
    EXPECT_NE(text.find((dir / "Z-VEK.edb").string()), std::string::npos) << text;
    EXPECT_NE(text.find((dir / moved).string()), std::string::npos) << text;
    EXPECT_EQ(f.dialogs.messages[0].title, "存档文件");
    EXPECT_EQ(session->game().state().currentLevel, 3);
    EXPECT_EQ(session->store().table().recordCount(), 4);  // three defaults and level 3
}

// A store made by a newer version is never moved aside: used when the
// tables this version knows are as it writes them, otherwise left exactly
// as it is, and the player is told why his levels are missing.
TEST_F(GameSessionTest, aStoreOfANewerVersionIsUsedOrLeftUntouchedButNeverMovedAside) {
    const struct {
        const char* change;
        bool usable;
    } cases[] = {
        {"PRAGMA user_version = 99", true},
        {"ALTER TABLE tarrik_records ADD COLUMN f11 BLOB; PRAGMA user_version = 99", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        std::filesystem::remove(dir / "Z-VEK.edb");
        {
            SchemeStore store;
            ASSERT_TRUE(store.openSchemeStore());
            ASSERT_EQ(store.addNewLevels(101, {Bytes(LEVEL_MAP_BYTES, 0)}), std::vector<int>{101});
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "Z-VEK.edb").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.change, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = readFile(dir / "Z-VEK.edb");

        f.dialogs.messages.clear();
        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        EXPECT_TRUE(session->store().setAsidePath().empty());
        EXPECT_EQ(session->store().isOpen(), c.usable);
        EXPECT_EQ(session->store().findLevelRecord(101), c.usable);
        if (!c.usable) {
            ASSERT_FALSE(f.dialogs.messages.empty());
            const std::string& text = f.dialogs.messages[0].text;
            EXPECT_NE(text.find((dir / "Z-VEK.edb").string()), std::string::npos) << text;
            EXPECT_NE(text.find("较新的版本"), std::string::npos) << text;
            session->saveSettingsAndQuit();
            EXPECT_EQ(readFile(dir / "Z-VEK.edb"), before);
        }
        session.reset();
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
    }
}

// Reading a large store whole takes time at every start; it is done once a
// week, and a store found damaged then is moved aside as always.
TEST_F(GameSessionTest, aLargeStoreIsReadWholeForDamageOnceAWeek) {
    const int today = static_cast<int>(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()).time_since_epoch().count());
    const struct {
        const char* what;
        int lastCheck;  // 0: never
        bool checked;
    } cases[] = {
        {"never checked", 0, true},
        {"checked a week ago", today - 7, true},
        {"checked yesterday", today - 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "Z-VEK.edb");
        {
            SchemeStore store;
            ASSERT_TRUE(store.openSchemeStore());
            for (auto kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME}) store.ensureDefaultScheme(kind);
            ASSERT_EQ(store.addNewLevels(101, std::vector<Bytes>(400, Bytes(LEVEL_MAP_BYTES, 2))).size(), 400u);
        }
        std::string bytes = readFile(dir / "Z-VEK.edb");
        ASSERT_GT(bytes.size(), 600u * 1024);
        const std::size_t page = (bytes.size() / 4096 - 4) * 4096;
        for (std::size_t i = page + 8; i < page + 40; ++i) bytes[i] = '\xA5';
        {
            std::ofstream out(dir / "Z-VEK.edb", std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        if (c.lastCheck != 0) {
            settings().writeString("store", "checked", std::to_string(c.lastCheck));
        } else {
            std::filesystem::remove(dir / "box.ini");
        }

        auto session = makeSession();
        ASSERT_TRUE(session->startUp());
        EXPECT_EQ(session->store().setAsidePath().empty(), !c.checked);
        EXPECT_EQ(settings().getInt("store", "checked", 0), c.checked ? today : c.lastCheck);
        session.reset();
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) std::filesystem::remove(entry);
    }
}

// A 0-byte store, as a first start killed at the wrong moment used to
// leave, is no store: the game starts as on a first start, without a word.
TEST_F(GameSessionTest, anEmptyStoreFileStartsLikeAFirstStart) {
    { std::ofstream(dir / "Z-VEK.edb", std::ios::binary); }
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(session->game().state().currentLevel, 1);
    EXPECT_TRUE(session->store().setAsidePath().empty());
    EXPECT_EQ(session->store().table().recordCount(), 4);
}

// Settings and store writes cut short leave temporary files; a start removes
// those whose process has ended, and nothing else.
TEST_F(GameSessionTest, startUpRemovesTheTemporariesOfWritesThatWereCutShort) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // its process id now names no process
    const std::string dead = std::to_string(child);
    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> stale{"box.ini.tmp-" + dead + "-0", "box.ini.tmp-" + dead + "-17",
                                         "Z-VEK.edb.tmp-" + dead + "-3"};
    const std::vector<std::string> kept{"box.ini.tmp-" + own + "-2", "box.ini.tmp-" + dead,
                                        "box.ini.tmp-x-1", "other.tmp-" + dead + "-1", "box.ini.bak"};
    for (const auto& name : stale) std::ofstream(dir / name) << "half";
    for (const auto& name : kept) std::ofstream(dir / name) << "keep";
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

// A store that cannot be written: the player is told once, with the file's
// path, and plays on from the built-in levels; the level saved at quit is
// one that was really on the board.
TEST_F(GameSessionTest, aStoreThatCannotBeWrittenIsSaidOnceAndPlayGoesOn) {
    {
        SchemeStore store;  // defaults in place, no level yet
        ASSERT_TRUE(store.openSchemeStore());
        for (auto kind : {KIND_SCENE_SCHEME, KIND_MAN_SCHEME, KIND_MUSIC_SCHEME}) store.ensureDefaultScheme(kind);
    }
    // Another program holds the store's write lock, as a read-only file or
    // folder would refuse the write; reads still work.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "Z-VEK.edb").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    Game& game = session->game();
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, "无法写入存档文件\n" + (dir / "Z-VEK.edb").string());
    EXPECT_EQ(game.state().currentLevel, 1);
    EXPECT_EQ(f.view.caption, "Tarrik2.2 你现在推的是第1关");

    // Level 1 solved: level 2 is not in the store either, and comes from
    // the program all the same, without a second message.
    for (char step : std::string("DuLUUddLrurR")) {
        const int key = std::string("lurd").find(static_cast<char>(step | 0x20)) + 37;
        game.applyArrowKey(key);
    }
    ASSERT_EQ(f.dialogs.messages.size(), 2u);
    EXPECT_EQ(f.dialogs.messages[1].title, "恭喜");
    EXPECT_EQ(game.state().currentLevel, 2);
    EXPECT_NE(manCell(game.state()).first, 0);
    // Level 2 plays: the man takes a step in the first way open to him.
    const int stepsBefore = game.state().stepCount;
    for (std::int32_t key : {KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN}) {
        if (game.state().stepCount == stepsBefore) game.applyArrowKey(key);
    }
    EXPECT_EQ(game.state().stepCount, stepsBefore + 1);

    session->saveSettingsAndQuit();
    EXPECT_EQ(settings().getInt("score", "lastscore", -1), 2);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

TEST_F(GameSessionTest, quittingWithNoLevelOnTheBoardKeepsTheSavedLevel) {
    settings().writeString("score", "lastscore", "5");
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    session->game().forgetLevel();  // as a failed load leaves it
    session->saveSettingsAndQuit();
    EXPECT_EQ(settings().getInt("score", "lastscore", -1), 5);
}

TEST_F(GameSessionTest, confirmingTheChooserReloadsAndRedraws) {
    auto session = makeSession();
    ASSERT_TRUE(session->startUp());
    const PictureHandle wallBefore = session->tilePicture(CELL_WALL);
    f.view.draws.clear();
    session->schemeChooserClosed(false);
    EXPECT_TRUE(f.view.draws.empty());
    session->schemeChooserClosed(true);
    EXPECT_EQ(f.view.draws.size(), std::size_t(BOARD_CELLS));
    EXPECT_NE(session->tilePicture(CELL_WALL), wallBefore);
    EXPECT_EQ(pictures.live.count(wallBefore), 0u);
}

}  // namespace
}  // namespace tarrik
