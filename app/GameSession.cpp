#include "app/GameSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/SolutionFile.h"
#include "platform/Files.h"
#include "platform/ProfileFile.h"

namespace tarrik {

namespace {

// SQLite's quick check reads the whole store, some 2 ms per thousand of the
// player's levels: a store up to this size is checked on every start, a
// larger one once a week (the day of its last check in box.ini).
constexpr std::uintmax_t STORE_CHECKED_EVERY_START_BYTES = 512 * 1024;
constexpr int STORE_CHECK_DAYS = 7;

int today() {
    return static_cast<int>(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()).time_since_epoch().count());
}

}  // namespace

GameSession::GameSession(SessionServices services, const GamePaths& paths)
    : s_(services),
      loader_(store_, services.pictures),
      game_({services.view, services.sound, services.dialogs, store_, services.pump, *this}),
      navigator_(game_, services.pump),
      recording_(game_, services.pump, paths.recordingsDir),
      assistant_(game_, services.pump, services.worker),
      settingsDir_(paths.settingsDir),
      storeDir_(paths.storeDir),
      helpDir_(paths.helpDir) {
    game_.setChangeListener([this] { assistant_.gameChanged(); });
}

std::string GameSession::helpFilePath() const { return helpDir_ + "/box.html"; }

std::string GameSession::settingsPath() const { return settingsDir_ + "/box.ini"; }

std::string GameSession::scoreKey(int level) { return "box" + std::to_string(level); }

int GameSession::bestSteps(int level) { return ProfileFile(settingsPath()).getInt("box", scoreKey(level), 0); }

bool GameSession::recordBestSteps(int level, int steps) {
    return ProfileFile(settingsPath()).writeString("box", scoreKey(level), std::to_string(steps));
}

std::string GameSession::solutionsPath() const { return settingsDir_ + "/" + SOLUTION_FILE_NAME; }

LevelBests GameSession::bestSolutions(int level) { return SolutionFile(solutionsPath()).bestsOf(level); }

bool GameSession::recordBestSolutions(int level, const LevelBests& bests) {
    return SolutionFile(solutionsPath()).write(level, bests);
}

std::map<int, LevelBests> GameSession::allBestSolutions() const { return SolutionFile(solutionsPath()).read().levels; }

bool GameSession::startUp() {
    // What writes cut short by a crash left behind; a write in progress
    // belongs to a running process and is left alone.
    removeStaleTemporaries(settingsPath());
    removeStaleTemporaries(solutionsPath());
    const std::string storePath =
        RecordTable::fileNameOf(storeDir_.empty() ? SCHEME_TABLE_NAME : storeDir_ + "/" + SCHEME_TABLE_NAME);
    removeStaleTemporaries(storePath);
    std::error_code noSize;
    const bool largeStore = std::filesystem::file_size(storePath, noSize) > STORE_CHECKED_EVERY_START_BYTES && !noSize;
    const int lastCheck = ProfileFile(settingsPath()).getInt("store", "checked", 0);
    const bool checkPages = !largeStore || today() - lastCheck >= STORE_CHECK_DAYS || today() < lastCheck;
    if (store_.openSchemeStore(storeDir_, checkPages)) {
        if (largeStore && checkPages) ProfileFile(settingsPath()).writeString("store", "checked", std::to_string(today()));
        store_.ensureDefaultScheme(KIND_SCENE_SCHEME);
        store_.ensureDefaultScheme(KIND_MAN_SCHEME);
        store_.ensureDefaultScheme(KIND_MUSIC_SCHEME);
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
    loadMusic();
    game_.setSoundOn(settings.getInt("sound", "sound", 1) == 1);
    assistant_.setDeadlockWarning(settings.getInt("assist", "deadlock", 1) == 1);
    if (game_.loadLevel(settings.getInt("score", "lastscore", 1)) == 1) {
        game_.redrawBoard();
        s_.view.setCaption(Game::captionText(game_.state().currentLevel, true));
        s_.view.setAnimationInterval(500);
    } else {
        s_.view.setAnimationInterval(0);
        s_.dialogs.messageBox("没有可以过的关!", "一个很严重的问题:");
        game_.forgetLevel();
    }
    // The start-up sound plays even with the game's sound switched off.
    s_.sound.play(game_.state().sounds[SoundSlot::restartSound], false);
    return true;
}

void GameSession::saveSettingsAndQuit() {
    if (saved_) return;
    saved_ = true;
    loader_.releasePictures(tilePictures_);
    const GbkText defaultName(DEFAULT_SCHEME_NAME);
    for (GbkText* name : {&names_.manSchemeName, &names_.musicSchemeName, &names_.sceneSchemeName})
        if (name->empty()) *name = defaultName;
    ProfileFile settings(settingsPath());
    const GameState& st = game_.state();
    // After a failed load no level is on the board: the level saved before
    // stays, rather than a number that names none.
    if (st.currentLevel >= 1) settings.writeString("score", "lastscore", std::to_string(st.currentLevel));
    settings.writeString("config", "ren", names_.manSchemeName);
    settings.writeString("config", "sound", names_.musicSchemeName);
    settings.writeString("config", "gui", names_.sceneSchemeName);
    settings.writeString("sound", "sound", st.soundOn ? "1" : "0");
    settings.writeString("assist", "deadlock", assistant_.deadlockWarning() ? "1" : "0");
    settings.writeString("view", "zoom", std::to_string(zoomPercent()));
    store_.closeTable();
}

int GameSession::zoomPercent() {
    if (zoomPercent_ == 0) {
        const int stored = ProfileFile(settingsPath()).getInt("view", "zoom", 100);
        const bool known = std::find(ZOOM_PERCENTS.begin(), ZOOM_PERCENTS.end(), stored) != ZOOM_PERCENTS.end();
        zoomPercent_ = known ? stored : 100;
    }
    return zoomPercent_;
}

void GameSession::reloadSchemes() {
    loader_.releasePictures(tilePictures_);
    loader_.loadPictureScheme(KIND_MAN_SCHEME, names_, tilePictures_);
    loader_.loadPictureScheme(KIND_SCENE_SCHEME, names_, tilePictures_);
    loadMusic();
    game_.redrawBoard();
}

void GameSession::loadMusic() {
    SoundSlots sounds = game_.state().sounds;
    loader_.loadMusicScheme(names_, sounds);
    game_.setSounds(sounds);
}

void GameSession::schemeChooserClosed(bool accepted) {
    if (accepted) reloadSchemes();
}

void GameSession::levelEditorClosed(bool levelAdded) {
    if (!levelAdded || game_.state().currentLevel != 0) return;
    game_.loadLevel(1);
    game_.redrawBoard();
    s_.view.setCaption(Game::captionText(game_.state().currentLevel, false));
}

}  // namespace tarrik
