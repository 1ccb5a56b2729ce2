/*
 * Sets up one play session and restores the player's settings around it. The constructor hands the
 * shared services and the scheme store to the picture loader, the game, the navigator and the
 * recorder. startUp clears leftover temporary files, opens the store and reads the scheme names,
 * level and sound switch from the settings file. It then loads the pictures and music and the
 * level. saveSettingsAndQuit writes those values back only once. reloadSchemes and
 * levelEditorClosed react to the windows that can change schemes or add a level.
 */
#include "mainwindow/GameSession.h"

#include "platform/Files.h"
#include "platform/ProfileFile.h"

namespace tarrik {

GameSession::GameSession(SessionServices services, const GamePaths& paths)
    : s_(services),
      loader_(store_, services.pictures),
      game_({services.view, services.sound, services.dialogs, store_, services.pump}),
      navigator_(game_, services.pump),
      recording_(game_, services.pump),
      storeDir_(paths.storeDir),
      helpDir_(paths.helpDir) {
    // The game gets its settings and recordings folders here, so they are in place before startUp
    // reads the settings.
    game_.state().programDir = paths.settingsDir;
    game_.state().recordingsDir = paths.recordingsDir;
}

std::string GameSession::helpFilePath() const { return helpDir_ + "/box.html"; }

bool GameSession::startUp() {
    // What writes cut short by a crash left behind; a write in progress
    // belongs to a running process and is left alone.
    removeStaleTemporaries(game_.settingsPath());
    // With no store folder the table name stands alone; otherwise it is joined with a slash, as in
    // "dir/" plus the table name.
    removeStaleTemporaries(
        RecordTable::fileNameOf(storeDir_.empty() ? SCHEME_TABLE_NAME : storeDir_ + "/" + SCHEME_TABLE_NAME));
    // Default schemes are only made when the store opens; otherwise start-up goes on without them.
    if (store_.openSchemeStore(storeDir_)) {
        store_.ensureDefaultScheme(KIND_SCENE_SCHEME);
        store_.ensureDefaultScheme(KIND_MAN_SCHEME);
        store_.ensureDefaultScheme(KIND_MUSIC_SCHEME);
    }
    // A non-empty set-aside path means the store file could not be read and was moved; the player
    // is told both paths.
    if (!store_.setAsidePath().empty()) {
        s_.dialogs.messageBox("存档文件\n" + store_.filePath() + "\n不是本游戏能读的存档，已原样移到\n" +
                                  absolutePath(store_.setAsidePath()) + "\n游戏用新的存档开始。",
                              "存档文件");
    }
    GameState& st = game_.state();
    const ProfileFile settings(game_.settingsPath());
    const GbkText defaultName(DEFAULT_SCHEME_NAME);
    names_.manSchemeName = settings.getString("config", "ren", defaultName);
    // A missing man or scene scheme ends start-up with false, but a music scheme that fails to
    // load does not.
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
    loader_.loadMusicScheme(names_, st.sounds);
    // The board and both man positions are cleared before the level loads.
    st.board = Board{};
    st.prevManRow = st.prevManCol = st.manRow = st.manCol = 0;
    st.currentLevel = settings.getInt("score", "lastscore", 1);
    // Any stored value but 1 counts as off; 2, for example, gives 0.
    st.soundOn = settings.getInt("sound", "sound", 1) == 1 ? 1 : 0;
    s_.view.setSoundChecked(st.soundOn == 1);
    // A result of 1 means the level loaded. Otherwise animation stops and currentLevel 0 marks
    // that no level is on the board.
    if (game_.loadLevel() == 1) {
        game_.redrawBoard();
        s_.view.setCaption(Game::captionText(st.currentLevel, true));
        s_.view.setAnimationInterval(500);
    } else {
        s_.view.setAnimationInterval(0);
        s_.dialogs.messageBox("没有可以过的关!", "一个很严重的问题:");
        st.currentLevel = 0;
    }
    // The start-up sound plays even with the game's sound switched off.
    s_.sound.play(st.sounds[SoundSlot::restartSound], false);
    return true;
}

void GameSession::saveSettingsAndQuit() {
    // A second call does nothing, so settings are written and the table closed only once.
    if (saved_) return;
    saved_ = true;
    loader_.releasePictures(tilePictures_);
    const GbkText defaultName(DEFAULT_SCHEME_NAME);
    // Empty scheme names are written as the default name, never as empty values.
    for (GbkText* name : {&names_.manSchemeName, &names_.musicSchemeName, &names_.sceneSchemeName})
        if (name->empty()) *name = defaultName;
    ProfileFile settings(game_.settingsPath());
    const GameState& st = game_.state();
    // After a failed load no level is on the board: the level saved before
    // stays, rather than a number that names none.
    if (st.currentLevel >= 1) settings.writeString("score", "lastscore", std::to_string(st.currentLevel));
    settings.writeString("config", "ren", names_.manSchemeName);
    settings.writeString("config", "sound", names_.musicSchemeName);
    settings.writeString("config", "gui", names_.sceneSchemeName);
    settings.writeString("sound", "sound", st.soundOn == 1 ? "1" : "0");
    store_.closeTable();
}

void GameSession::reloadSchemes() {
    // Unlike startUp, failed loads here are ignored and the board is redrawn anyway.
    loader_.releasePictures(tilePictures_);
    loader_.loadPictureScheme(KIND_MAN_SCHEME, names_, tilePictures_);
    loader_.loadPictureScheme(KIND_SCENE_SCHEME, names_, tilePictures_);
    loader_.loadMusicScheme(names_, game_.state().sounds);
    game_.redrawBoard();
}

void GameSession::schemeChooserClosed(bool accepted) {
    if (accepted) reloadSchemes();
}

void GameSession::levelEditorClosed(bool levelAdded) {
    GameState& st = game_.state();
    // Only a newly added level after a start with no playable level (currentLevel 0) loads level 1
    // here.
    if (!levelAdded || st.currentLevel != 0) return;
    st.currentLevel = 1;
    st.prevManRow = st.prevManCol = st.manRow = st.manCol = 0;
    game_.loadLevel();
    game_.redrawBoard();
    s_.view.setCaption(Game::captionText(st.currentLevel, false));
}

}  // namespace tarrik
