/*
 * Ties the game, its move driver, the navigator, the recorder and the assistant to one scheme
 * store, and keeps the player's settings, best steps, best solutions and unfinished attempt in
 * box.ini and the solution file. startUp opens the store, checking its pages depending on its size
 * and the last check's day. It then loads the picture and music schemes and the last level, and
 * replays the saved attempt silently; saveSettingsAndQuit writes all of it back, once. Restoring a
 * saved position and taking over a playback both rebuild the level from its start and replay LURD
 * moves through playInSilence, only after movesLeadTo has shown that those moves reach the
 * expected position.
 */
#include "app/GameSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/LevelTransfer.h"
#include "app/SolutionFile.h"
#include "core/BoardCodes.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"
#include "levels/LevelText.h"
#include "solver/GamePosition.h"
#include "solver/Solver.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"

namespace tarrik {

namespace {

// SQLite's quick check reads the whole store, some 2 ms per thousand of the
// player's levels: a store up to this size is checked on every start, a
// larger one once a week (the day of its last check in box.ini).
constexpr std::uintmax_t STORE_CHECKED_EVERY_START_BYTES = 512 * 1024;
constexpr int STORE_CHECK_DAYS = 7;

// Who made a step, as a saved position keeps it.
char makerLetterOf(StepBy by) {
    // The letters are kept per step in a saved position; a player's step, and any value not
    // listed, becomes 'p'.
    switch (by) {
        case StepBy::hint: return 'h';
        case StepBy::autoComplete: return 'a';
        case StepBy::player: break;
    }
    return 'p';
}

// The reverse of makerLetterOf: any letter other than 'h' or 'a' reads as the player's.
StepBy stepByOf(char letter) {
    return letter == 'h' ? StepBy::hint : letter == 'a' ? StepBy::autoComplete : StepBy::player;
}

// Whether the LURD moves, played from the level map's start, are all taken
// without solving it and end on `end`.
bool movesLeadTo(const Bytes& levelMap, std::string_view moves, const Position& end) {
    // A map of another size cannot be read, so no moves are taken to lead anywhere on it.
    if (levelMap.size() != LEVEL_MAP_BYTES) return false;
    Position played = readMap(levelMap, /*anyManCode=*/false).position;
    for (char letter : moves) {
        const Outcome outcome = played.applyLetter(letter);
        // A refused step means the moves do not fit this level. A step that solves it means the
        // position could not be resumed as play, since solving ends the level.
        if (outcome == Outcome::blocked || outcome == Outcome::solved) return false;
    }
    return played == end;
}

// Whole days since the epoch by the system clock, so today() - lastCheck counts days between two
// starts.
int today() {
    return static_cast<int>(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()).time_since_epoch().count());
}

}  // namespace

GameSession::GameSession(SessionServices services, const GamePaths& paths)
    : s_(services),
      loader_(store_, services.pictures),
      game_({services.view, services.sound, services.dialogs, store_, *this}),
      driver_(game_, services.timer),
      navigator_(game_, driver_),
      recording_(game_, driver_, paths.recordingsDir),
      assistant_(game_, driver_, services.worker),
      settingsDir_(paths.settingsDir),
      storeDir_(paths.storeDir),
      helpDir_(paths.helpDir) {
    // Every change the game reports reaches the assistant first, then the navigator.
    game_.setChangeListener([this] {
        assistant_.gameChanged();
        navigator_.gameChanged();
    });
}

std::string GameSession::helpFilePath() const { return helpDir_ + "/box.html"; }

std::string GameSession::settingsPath() const { return settingsDir_ + "/box.ini"; }

std::string GameSession::scoreKey(int level) { return "box" + std::to_string(level); }

// A level never finished reads as 0 steps.
int GameSession::bestSteps(int level) { return ProfileFile(settingsPath()).getInt("box", scoreKey(level), 0); }

bool GameSession::recordBestSteps(int level, int steps) {
    return ProfileFile(settingsPath()).writeString("box", scoreKey(level), std::to_string(steps));
}

std::string GameSession::solutionsPath() const { return settingsDir_ + "/" + SOLUTION_FILE_NAME; }

LevelBests GameSession::bestSolutions(int level, const Bytes& map) {
    return SolutionFile(solutionsPath()).bestsOf(level, map);
}

bool GameSession::recordBestSolutions(int level, const Bytes& map, const LevelBests& bests) {
    return SolutionFile(solutionsPath()).write(level, map, bests);
}

bool GameSession::solvedOnlyWithHelp(int level) {
    // Only a stored 1 counts; a missing key or any other value reads as not helped.
    return ProfileFile(settingsPath()).getInt(HELPED_SECTION, scoreKey(level), 0) == 1;
}

bool GameSession::recordSolvedOnlyWithHelp(int level, bool onlyWithHelp) {
    return ProfileFile(settingsPath()).writeString(HELPED_SECTION, scoreKey(level), onlyWithHelp ? "1" : "0");
}

std::string GameSession::stepsFilePath() const { return absolutePath(settingsPath()); }

std::string GameSession::solutionsFilePath() const { return absolutePath(solutionsPath()); }

KeptResults GameSession::keptResults() const {
    return {ProfileFile(settingsPath()).snapshot(), SolutionFile(solutionsPath()).read()};
}

bool GameSession::startUp() {
    // What writes cut short by a crash left behind; a write in progress
    // belongs to a running process and is left alone.
    removeStaleTemporaries(settingsPath());
    removeStaleTemporaries(solutionsPath());
    const std::string storePath =
        RecordTable::fileNameOf(storeDir_.empty() ? SCHEME_TABLE_NAME : storeDir_ + "/" + SCHEME_TABLE_NAME);
    removeStaleTemporaries(storePath);
    std::error_code noSize;
    // On failure, file_size's non-throwing form returns the all-ones value, which passes the size
    // test; the !noSize term makes a store that cannot be sized, such as one not yet made, count
    // as small and be checked.
    const bool largeStore = std::filesystem::file_size(storePath, noSize) > STORE_CHECKED_EVERY_START_BYTES && !noSize;
    const int lastCheck = ProfileFile(settingsPath()).getInt("store", "checked", 0);
    // E.g. a large store last checked on day 100 is checked again from day 107 on, and at once if
    // today reads earlier than day 100, as after a clock set back; a missing date (0) forces a
    // check.
    const bool checkPages = !largeStore || today() - lastCheck >= STORE_CHECK_DAYS || today() < lastCheck;
    if (store_.openSchemeStore(storeDir_, checkPages)) {
        // The day is only kept for a large store whose check took place and whose open succeeded,
        // so a failed open is retried with a check.
        if (largeStore && checkPages) ProfileFile(settingsPath()).writeString("store", "checked", std::to_string(today()));
        store_.ensureDefaultSchemes();
    }
    if (!store_.setAsidePath().empty()) {
        s_.dialogs.messageBox("存档文件\n" + store_.filePath() + "\n不是本游戏能读的存档，已原样移到\n" +
                                  absolutePath(store_.setAsidePath()) + "\n游戏用新的存档开始。",
                              "存档文件");
    }
    if (store_.leftForNewerVersion()) {
        s_.dialogs.messageBox("存档文件\n" + store_.filePath() +
                                  "\n是本游戏较新的版本做的，这个版本不能安全地写它，已原样留下，没有改动。\n"
                                  "请用新的版本玩；这次内置的关卡照常能玩，你自己的关卡和方案用不上。",
                              "存档文件");
    }
    const ProfileFile settings(settingsPath());
    const GbkText defaultName(DEFAULT_SCHEME_NAME);
    // Each scheme name is read into names_ before its load, since the loader takes the name from
    // there.
    names_.manSchemeName = settings.getString("config", "ren", defaultName);
    if (!loader_.loadPictureScheme(KIND_MAN_SCHEME, names_, tilePictures_)) {
        s_.dialogs.messageBox("小人图片载入失败!", "退出");
        return false;
    }
    names_.sceneSchemeName = settings.getString("config", "gui", defaultName);
    if (!loader_.loadPictureScheme(KIND_SCENE_SCHEME, names_, tilePictures_)) {
        s_.dialogs.messageBox("场景图片载入失败!", "退出");
        return false;
    }
    names_.musicSchemeName = settings.getString("config", "sound", defaultName);
    // A music scheme that fails to load does not stop the start-up, unlike the two picture
    // schemes.
    loadMusic();
    game_.setSoundOn(settings.getInt("sound", "sound", 1) == 1);
    assistant_.setDeadlockWarning(settings.getInt("assist", "deadlock", 1) == 1);
    setPacePercent(settings.getInt("pace", "percent", 100));
    // loadLevel answers 1 on success; the attempt is replayed only onto a drawn board of that
    // level.
    if (game_.loadLevel(settings.getInt("score", "lastscore", 1)) == 1) {
        game_.redrawBoard();
        resumeAttempt(settings);
        game_.setCaption(Game::captionText(game_.state().currentLevel, true));
        s_.view.setAnimationInterval(500);
    } else {
        s_.view.setAnimationInterval(0);
        s_.dialogs.messageBox("没有可以过的关!", "一个很严重的问题:");
        // With no level playable, the game goes on with no level on the board (level 0), which
        // levelEditorClosed later looks for.
        game_.forgetLevel();
    }
    // The start-up sound plays even with the game's sound switched off.
    s_.sound.play(game_.state().sounds[SoundSlot::restartSound], false);
    return true;
}

void GameSession::saveSettingsAndQuit() {
    // Quitting may be reported more than once; only the first call writes.
    if (saved_) return;
    saved_ = true;
    // Not one step after the close: what is saved is what the player saw.
    driver_.stop();
    loader_.releasePictures(tilePictures_);
    const GbkText defaultName(DEFAULT_SCHEME_NAME);
    // An empty scheme name is saved as the default name, so the next start finds a scheme.
    for (GbkText* name : {&names_.manSchemeName, &names_.musicSchemeName, &names_.sceneSchemeName})
        if (name->empty()) *name = defaultName;
    ProfileFile settings(settingsPath());
    const GameState& st = game_.state();
    bool written = true;
    // Every key is still written after a failure; written stays false once any write fails.
    auto write = [&](const std::string& section, const std::string& key, const GbkText& value) {
        written = settings.writeString(section, key, value) && written;
    };
    // After a failed load no level is on the board: the level saved before
    // stays, rather than a number that names none.
    if (st.currentLevel >= 1) write("score", "lastscore", std::to_string(st.currentLevel));
    write("config", "ren", names_.manSchemeName);
    write("config", "sound", names_.musicSchemeName);
    write("config", "gui", names_.sceneSchemeName);
    write("sound", "sound", st.soundOn ? "1" : "0");
    write("assist", "deadlock", assistant_.deadlockWarning() ? "1" : "0");
    write("view", "zoom", std::to_string(zoomPercent()));
    write("pace", "percent", std::to_string(pacePercent_));
    // The level list's layout is written only when the list set one this session; otherwise the
    // stored one stays as it was.
    if (levelListLayoutSet_) {
        const LevelListLayout& layout = *levelListLayout_;
        write(LEVEL_LIST_SECTION, "width", std::to_string(layout.width));
        write(LEVEL_LIST_SECTION, "height", std::to_string(layout.height));
        write(LEVEL_LIST_SECTION, "sortcolumn", std::to_string(layout.sortColumn));
        write(LEVEL_LIST_SECTION, "descending", layout.descending ? "1" : "0");
    }
    written = saveAttempt(settings) && written;
    // One message covers every failed write, naming the settings file by its absolute path.
    if (!written) s_.dialogs.messageBox(SETTINGS_NOT_KEPT_TEXT + stepsFilePath(), "退出");
    store_.closeTable();
}

namespace {
// Part keys run m1, m2, m3 and so on.
std::string attemptPartKey(int part) {
    std::string key = "m";
    key += std::to_string(part);
    return key;
}
}  // namespace

bool GameSession::saveAttempt(ProfileFile& settings) {
    const GameState& st = game_.state();
    // While a playback is on show the board is not the attempt's: nothing
    // is kept, as after a level change.
    const bool onTheBoard = st.mode != GameMode::playbackRunning && st.mode != GameMode::playbackOnShow;
    // No moves are kept during a playback or without a level, which clears any attempt saved
    // before.
    const std::string moves = onTheBoard && st.currentLevel >= 1 ? attemptMoves(st) : "";
    // Rounded up: with P bytes to a part, 2P+1 bytes of moves take 3 parts, and no moves take
    // none.
    const int parts = static_cast<int>((moves.size() + ATTEMPT_PART_BYTES - 1) / ATTEMPT_PART_BYTES);
    const int partsBefore = settings.getInt("attempt", "parts", 0);
    bool written = settings.writeString("attempt", "level", std::to_string(st.currentLevel));
    written = settings.writeString("attempt", "parts", std::to_string(parts)) && written;
    // Parts beyond the new count are written empty: e.g. 5 parts before and 2 now blanks m3 to m5,
    // so a stale tail is never read back.
    for (int i = 0; i < std::max(parts, partsBefore); ++i) {
        const std::size_t from = static_cast<std::size_t>(i) * ATTEMPT_PART_BYTES;
        written = settings.writeString("attempt", attemptPartKey(i + 1),
                                       from < moves.size() ? moves.substr(from, ATTEMPT_PART_BYTES) : "") &&
                  written;
    }
    return written;
}

void GameSession::resumeAttempt(const ProfileFile& settings) {
    const GameState& st = game_.state();
    const int parts = settings.getInt("attempt", "parts", 0);
    // Nothing saved, or an attempt at another level, leaves the level at its start without a word.
    if (parts <= 0 || settings.getInt("attempt", "level", 0) != st.currentLevel) return;
    std::string moves;
    bool whole = true;
    // Reading stops at the first empty or short part; whole then stays false and no key is
    // replayed.
    for (int i = 1; i <= parts && whole; ++i) {
        const std::string part = settings.getString("attempt", attemptPartKey(i), "");
        // Every part but the last is full; a short one was cut or damaged.
        whole = !part.empty() && (i == parts || part.size() == ATTEMPT_PART_BYTES);
        moves += part;
    }
    const std::vector<std::int32_t> keys = whole ? readLurd(moves).keys : std::vector<std::int32_t>{};
    // The moves are replayed from the level's start as it is now, since the level may have changed
    // since they were saved.
    const SolutionStats replayed = keys.empty() ? SolutionStats{} : replaySolution(positionOf(st.position), moves);
    // Moves that are refused, or that would solve the level, are dropped with a message rather
    // than half played.
    if (!replayed.legal || replayed.solved) {
        s_.dialogs.messageBox("上次没走完的第" + std::to_string(st.currentLevel) + "关接不上了，这一关从头开始。",
                              ATTEMPT_TITLE);
        return;
    }
    playInSilence(keys);
}

void GameSession::playInSilence(const std::vector<std::int32_t>& keys, std::string_view madeBy) {
    // As the player left it: counted and undoable, not heard.
    const bool soundOn = game_.state().soundOn;
    game_.setSoundOn(false);
    StepReport last;
    // The replay stops at the first step that solves the level; steps beyond the letters of madeBy
    // count as the player's.
    for (std::size_t i = 0; i < keys.size() && !last.levelSolved; ++i)
        last = game_.feedKey(keys[i], i < madeBy.size() ? stepByOf(madeBy[i]) : StepBy::player);
    game_.endFedKeys();
    game_.setSoundOn(soundOn);
    // Only moves that were kept on a solved board (while recording) solve
    // the level again; they end there, as a walk does.
    if (last.levelSolved) game_.completeLevel();
}

Bytes GameSession::levelMapNow(int level) {
    // A level in the player's store comes before the built-in one of the same number.
    if (store_.findLevelRecord(level)) return store_.readCurrentLevelMap();
    const auto builtIn = builtInLevel(level);
    return Bytes(builtIn.begin(), builtIn.end());
}

bool GameSession::savePosition() {
    const GameState& st = game_.state();
    // No level, no map, or a playback on the board: nothing to save.
    if (st.currentLevel < 1 || st.levelMap.empty() || st.mode == GameMode::playbackRunning ||
        st.mode == GameMode::playbackOnShow)
        return false;
    std::string madeBy;
    // Refused moves leave no letter, so there is one maker letter for each step taken.
    for (const Move& move : st.undoHistory.done())
        if (!move.refused) madeBy += makerLetterOf(move.by);
    // The time is kept in whole seconds since the epoch.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return store_.savePosition({0, st.currentLevel, std::chrono::duration_cast<std::chrono::seconds>(now).count(),
                                attemptMoves(st), madeBy, st.stepCount, st.pushCount, encodeLevelMap(game_.board())});
}

SavedPositions GameSession::savedPositions() { return store_.savedPositions(game_.state().currentLevel); }

std::string GameSession::restorePosition(const SavedPosition& position) {
    const int level = game_.state().currentLevel;
    if (position.level != level) return "这个局面不是第" + std::to_string(level) + "关的，不能在这一关恢复。";
    // The sizes are checked before the saved board is read or the moves are replayed on the level
    // as it is now.
    if (position.moves.size() > MAX_LURD_MOVES || position.board.size() != LEVEL_MAP_BYTES ||
        !movesLeadTo(levelMapNow(level), position.moves, readMap(position.board, /*anyManCode=*/true).position))
        return "这个局面保存以后，第" + std::to_string(level) +
               "关改动过了：保存的步骤在现在的关卡上走不到这个局面，不能恢复。";
    // The level is loaded afresh, so the replay starts from its first position.
    if (game_.loadLevel(level) != 1) return "第" + std::to_string(level) + "关载入不了，不能恢复局面。";
    game_.redrawBoard();
    playInSilence(readLurd(position.moves).keys, position.madeBy);
    return {};
}

std::string GameSession::takeOverPlayback() {
    const GameState& st = game_.state();
    const bool paused = st.mode == GameMode::playbackRunning && driver_.paused();
    // A running playback must be paused first, so the board cannot move while it is read.
    if (!paused && st.mode != GameMode::playbackOnShow) return "先暂停播放，才能从这里接着玩。";
    const int level = st.playbackLevel;
    std::string moves, madeBy;
    // The playback's taken steps are rebuilt into LURD letters, each with its maker's letter.
    for (const Move& move : st.playbackMoves.done()) {
        if (move.refused) continue;
        moves += lurdLetter(move.direction, move.pushed);
        madeBy += makerLetterOf(move.by);
    }
    if (st.position.boxesOffGoal() == 0) return "第" + std::to_string(level) + "关在这里已经推完了，没有可以接着玩的。";
    // The playback's steps become the attempt's only when they lead here
    // from the level's start: a recording may start part way through a
    // level, or on another level, and the level may have been edited since.
    if (level < 1 || moves.size() > MAX_LURD_MOVES || !movesLeadTo(levelMapNow(level), moves, st.position))
        return "这次播放不是从第" + std::to_string(level) + "关现在的开头走起的，不能从这里接着玩。";
    // The playback's walk is stopped before its level replaces the board.
    driver_.stop();
    if (game_.loadLevel(level) != 1) return "第" + std::to_string(level) + "关载入不了，不能从这里接着玩。";
    game_.redrawBoard();
    playInSilence(readLurd(moves).keys, madeBy);
    return {};
}

int GameSession::zoomPercent() {
    // 0 means not read yet; a stored zoom not among ZOOM_PERCENTS becomes 100.
    if (zoomPercent_ == 0) {
        const int stored = ProfileFile(settingsPath()).getInt("view", "zoom", 100);
        const bool known = std::find(ZOOM_PERCENTS.begin(), ZOOM_PERCENTS.end(), stored) != ZOOM_PERCENTS.end();
        zoomPercent_ = known ? stored : 100;
    }
    return zoomPercent_;
}

LevelListLayout GameSession::levelListLayout() {
    // Read from the file once per session, then served from memory.
    if (!levelListLayout_) {
        const ProfileFile settings(settingsPath());
        LevelListLayout layout;
        // Beyond any screen, or too small to show a row: the window's own size.
        auto side = [&](const char* key) {
            const int n = settings.getInt(LEVEL_LIST_SECTION, key, 0);
            // E.g. 150 or 30000 becomes 0, the window's own size; 1024 is kept.
            return n >= 200 && n <= 20000 ? n : 0;
        };
        layout.width = side("width");
        layout.height = side("height");
        // A negative sort column is read as 0.
        layout.sortColumn = std::max(settings.getInt(LEVEL_LIST_SECTION, "sortcolumn", 0), 0);
        layout.descending = settings.getInt(LEVEL_LIST_SECTION, "descending", 0) == 1;
        levelListLayout_ = layout;
    }
    return *levelListLayout_;
}

void GameSession::setLevelListLayout(const LevelListLayout& layout) {
    levelListLayout_ = layout;
    // Marks the layout to be written at quit.
    levelListLayoutSet_ = true;
}

void GameSession::setPacePercent(int percent) {
    const bool known = std::find(PACE_PERCENTS.begin(), PACE_PERCENTS.end(), percent) != PACE_PERCENTS.end();
    // An unknown pace becomes 100; e.g. 200 slows the assistant's walk from 50 ms to 100 ms per
    // step.
    pacePercent_ = known ? percent : 100;
    assistant_.setWalkStepMs(Assistant::WALK_STEP_MS * pacePercent_ / 100);
    recording_.setSolutionStepMs(PLAYBACK_STEP_MS * pacePercent_ / 100);
}

bool GameSession::stopWalks() {
    // The search is stopped first, outside the ||, so a walk stopped as well never short-circuits
    // it away.
    const bool searching = assistant_.stopSearch();
    return driver_.stopWalk() || searching;
}

void GameSession::reloadSchemes() {
    // Unlike startUp, a scheme that fails to load here does not end the game.
    loader_.releasePictures(tilePictures_);
    loader_.loadPictureScheme(KIND_MAN_SCHEME, names_, tilePictures_);
    loader_.loadPictureScheme(KIND_SCENE_SCHEME, names_, tilePictures_);
    loadMusic();
    game_.redrawBoard();
}

void GameSession::loadMusic() {
    // The music scheme is loaded over a copy of the current sounds, then handed to the game whole.
    SoundSlots sounds = game_.state().sounds;
    loader_.loadMusicScheme(names_, sounds);
    game_.setSounds(sounds);
}

void GameSession::schemeChooserClosed(bool accepted) {
    if (accepted) reloadSchemes();
}

void GameSession::levelEditorClosed(bool levelAdded) {
    // Only a level added while no level is on the board (level 0) brings level 1 up at once.
    if (!levelAdded || game_.state().currentLevel != 0) return;
    game_.loadLevel(1);
    game_.redrawBoard();
    game_.setCaption(Game::captionText(game_.state().currentLevel, false));
}

}  // namespace tarrik
