#pragma once

// One running game with everything around it: the store, the chosen
// schemes, the mouse navigation and the recordings. It brings the game up
// and takes it down; the windows call into it and show what it says. No Qt
// here, so start-up and shutdown are tested with fake services.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Assistant.h"
#include "app/LevelList.h"
#include "core/Game.h"
#include "core/MoveDriver.h"
#include "navigation/ClickNavigator.h"
#include "platform/GamePaths.h"
#include "platform/ProfileFile.h"
#include "recording/RecordingController.h"
#include "schemes/SchemeLoader.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

struct SessionServices {
    GameView& view;
    SoundPlayer& sound;
    Dialogs& dialogs;
    StepTimer& timer;
    PictureService& pictures;
    Worker& worker;
};

// The sizes the main window shows its board at, in percent.
inline constexpr std::array<int, 5> ZOOM_PERCENTS{100, 150, 200, 250, 300};
// The paces of a shown solution: slow, as ever, fast.
inline constexpr std::array<int, 3> PACE_PERCENTS{200, 100, 50};

// The session keeps the best step counts in box.ini, in the section "box",
// and the best solutions in a file of their own beside it.
class GameSession : public ScoreBook {
public:
    // Every file where `paths` says.
    GameSession(SessionServices services, const GamePaths& paths);
    // As run from its build tree: box.ini and the help page in `programDir`,
    // the store in the current directory.
    GameSession(SessionServices services, const std::string& programDir)
        : GameSession(services, GamePaths::portable(programDir)) {}

    // The start-up sequence. False when the man or scene pictures cannot be
    // loaded: the player has been told, and the process must end without
    // writing the settings.
    bool startUp();
    // Releases the pictures, writes the settings and closes the store. Runs
    // once; later calls do nothing.
    void saveSettingsAndQuit();
    bool settingsSaved() const { return saved_; }

    // After the scheme chooser: reload the pictures and sounds when accepted.
    void schemeChooserClosed(bool accepted);
    // After the level editor: with no level on the board, a newly added level
    // makes level 1 playable.
    void levelEditorClosed(bool levelAdded);
    std::string helpFilePath() const;
    // box.ini, where the paths say.
    std::string settingsPath() const;

    // ScoreBook
    int bestSteps(int level) override;
    bool recordBestSteps(int level, int steps) override;
    LevelBests bestSolutions(int level, const Bytes& map) override;
    bool recordBestSolutions(int level, const Bytes& map, const LevelBests& bests) override;
    bool solvedOnlyWithHelp(int level) override;
    bool recordSolvedOnlyWithHelp(int level, bool onlyWithHelp) override;
    std::string stepsFilePath() const override;
    std::string solutionsFilePath() const override;
    // The key of a level's best step count in the "box" section of box.ini,
    // and of its mark in HELPED_SECTION.
    static std::string scoreKey(int level);
    // Levels solved so far only with the assistant doing most of it: key
    // scoreKey, value 1 (0 once the player has solved it on his own).
    static constexpr const char* HELPED_SECTION = "helped";
    // Said on quitting when box.ini refused a setting; its path follows.
    static constexpr const char* SETTINGS_NOT_KEPT_TEXT = "设置没有保存下来，无法写入:\n";
    // Every level's results, each file read once, for the level list.
    KeptResults keptResults() const;
    std::string solutionsPath() const;

    Game& game() { return game_; }
    // Every walk and playback, and the keys pressed meanwhile.
    MoveDriver& driver() { return driver_; }
    ClickNavigator& navigator() { return navigator_; }
    RecordingController& recording() { return recording_; }
    Assistant& assistant() { return assistant_; }
    SchemeStore& store() { return store_; }
    SchemeLoader& loader() { return loader_; }
    TilePictures& tilePictures() { return tilePictures_; }
    const TilePictures& tilePictures() const { return tilePictures_; }
    SchemeNames& names() { return names_; }
    SoundPlayer& sound() { return s_.sound; }
    Dialogs& dialogs() { return s_.dialogs; }
    PictureService& pictures() { return s_.pictures; }
    PictureHandle tilePicture(CellCode code) const { return tilePictures_[code]; }
    // 演示速度: the time between two steps of auto-complete (and hints) and
    // of a best solution shown, in percent of 50 ms and 200 ms; one of
    // PACE_PERCENTS, as box.ini says ("pace", "percent") and 100 for
    // anything else. Saved on quitting.
    int pacePercent() const { return pacePercent_; }
    void setPacePercent(int percent);
    // Esc, a menu opened or a command chosen: the assistant's search is
    // dropped and the walk under way stops; a playback goes on. Returns
    // whether there was anything to stop.
    bool stopWalks();
    // Reloads the chosen schemes into the pictures and sounds.
    void reloadSchemes();
    // The board's zoom: as box.ini says ("view", "zoom") until it is set;
    // anything but one of ZOOM_PERCENTS reads as 100. Saved on quitting.
    int zoomPercent();
    void setZoomPercent(int percent) { zoomPercent_ = percent; }
    // 关卡一览's layout: as box.ini says (section LEVEL_LIST_SECTION) until
    // it is set; a size out of range reads as none kept, a column below 0
    // as the first. Saved on quitting once set.
    LevelListLayout levelListLayout();
    void setLevelListLayout(const LevelListLayout& layout);
    static constexpr const char* LEVEL_LIST_SECTION = "levellist";

    // 保存局面: the position on the board, with the moves that led there and
    // its counts, kept in the store under its level. False when there is
    // no attempt on the board (no level, a playback on show) or the store
    // refused it.
    bool savePosition();
    // The positions saved under the level on the board.
    SavedPositions savedPositions();
    // 恢复局面: the level from its start with the saved moves played again,
    // so they can be undone and the counts are as saved. Empty when done;
    // otherwise what the player is told, and the game is as it was: the
    // position belongs to another level, or its moves no longer lead to it
    // on the level as it is now (the level was edited since).
    std::string restorePosition(const SavedPosition& position);
    // 从这里接着玩: a paused playback (or one whose end is on show) becomes
    // the player's game: its level from the start with the playback's
    // steps so far played again as the attempt's moves, counted and
    // undoable. Empty when done; otherwise what the player is told, and
    // the playback stays as it was: none is paused or on show, it did not
    // start from its level's start as the level is now, or it has solved
    // the level already.
    std::string takeOverPlayback();
    static constexpr const char* TAKE_OVER_TITLE = "从这里接着玩";
    static constexpr const char* SAVE_POSITION_TITLE = "保存局面";
    static constexpr const char* RESTORE_POSITION_TITLE = "恢复局面";

    // The attempt on the board when the game quits, kept in box.ini's
    // "attempt" section (the level, and its moves in LURD over keys "m1",
    // "m2", ... of at most ATTEMPT_PART_BYTES each, as many as "parts"
    // says); a start on that level plays them again.
    static constexpr std::size_t ATTEMPT_PART_BYTES = 200;
    static constexpr const char* ATTEMPT_TITLE = "接着玩";

private:
    void loadMusic();
    // False when box.ini refused a write.
    bool saveAttempt(ProfileFile& settings);
    // Replays the kept attempt when it belongs to the level on the board and
    // every move of it can be made there without solving the level; says so
    // and leaves the level at its start otherwise.
    void resumeAttempt(const ProfileFile& settings);
    // Plays the keys on the board as steps of the attempt, counted and
    // undoable but not heard; `madeBy` (one letter a key, as SavedPosition
    // keeps it) says who made each, the player when empty.
    void playInSilence(const std::vector<std::int32_t>& keys, std::string_view madeBy = {});
    // The level's map as loading it now would find it; empty when none.
    Bytes levelMapNow(int level);

    SessionServices s_;
    SchemeStore store_;
    SchemeLoader loader_;
    TilePictures tilePictures_;
    SchemeNames names_;
    Game game_;
    MoveDriver driver_;
    ClickNavigator navigator_;
    RecordingController recording_;
    Assistant assistant_;
    std::string settingsDir_;
    std::string storeDir_;
    std::string helpDir_;
    bool saved_ = false;
    int zoomPercent_ = 0;  // 0: not read yet
    std::optional<LevelListLayout> levelListLayout_;  // nullopt: not read yet
    bool levelListLayoutSet_ = false;
    int pacePercent_ = 100;
};

}  // namespace tarrik
