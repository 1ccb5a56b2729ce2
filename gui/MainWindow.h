#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>

#include "app/Assistant.h"
#include "app/LevelTransfer.h"
#include "core/GameView.h"
#include "gui/TextStrip.h"
#include "gui/Windows.h"

class QAction;
class QMenu;
class QToolBar;

namespace tarrik {

class BoardWidget;
class GameSession;
class QtPictureService;
class TileImages;

// The toolbar's buttons, left to right; a separator stands between 退出 and
// 新的想法.
// After a second separator, the steps of a playback back and forward.
enum class ToolbarButton { Undo, Restart, Sound, ChooseLevel, Quit, NewLevel, EditScheme, ChooseScheme, StepBack, StepForward };

// The menu items whose state follows the game (the command table in
// MainWindow.cpp).
enum class MenuItem {
    Undo, Restart, ChooseLevel, DesignMenu,
    StartRecording, StopRecording, SaveRecording, OpenRecording,
    PlayRecording, StopPlayback, ReturnToGame,
    Redo, LevelList, Hint, AutoComplete,
    SavePosition, RestorePosition, UndoToLastPush,
    // Steering a playback (the 视图 menu).
    PauseOrGoOn, StepBack, StepForward, JumpToStart, JumpToEnd, Faster, Slower, TakeOver,
};

// The game's window: the board, the position and step texts, the menus and
// the toolbar. It shows what the game says and turns keys, clicks and
// commands into calls on the session; it keeps no game state of its own.
class MainWindow : public QMainWindow, public GameView, public AssistView {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Connects the window to the game it shows and to the service that
    // decodes its pictures. Call once, before start-up.
    void attach(GameSession& session, const QtPictureService& pictures);
    // Runs after the settings were saved on closing: ends the process.
    void setQuitHandler(std::function<void()> quit) { quitHandler_ = std::move(quit); }
    // Opens the help page and tells whether a program took it; by default
    // the desktop's handler for a file URL.
    void setHelpOpener(std::function<bool(const QString& path)> open) { helpOpener_ = std::move(open); }

    BoardWidget* board() const { return board_; }
    QAction* menuAction(MenuItem item) const;
    QAction* toolbarAction(ToolbarButton button) const;
    QAction* soundAction() const { return soundItem_; }
    QMenu* designMenu() const { return designMenu_; }
    // 0: the position, 1: the step count, 2: the push count.
    TextStrip* statusPart(int part) const { return part == 0 ? statusPart0_ : part == 1 ? statusPart1_ : statusPart2_; }
    // Where the label row says "正在思考..." or "死局!".
    QLabel* assistPart() const { return assistPart_; }
    // Where the status bar says how far a playback has come; hidden without one.
    QLabel* playbackPart() const { return playbackPart_; }
    QAction* deadlockWarningAction() const { return deadlockItem_; }
    const QTimer& animationTimer() const { return animationTimer_; }
    const QTimer& moveSoundTimer() const { return moveSoundTimer_; }

    // GameView: the board, the texts, the caption and the commands are set
    // from the game's snapshot, each only where it changed. While a
    // playback runs the window takes no input but what stops or steers it.
    void gameChanged(const Game& game) override;
    bool hasPicture(CellCode code) const override;
    void setAnimationInterval(int milliseconds) override;
    void setMoveSoundTimerInterval(int milliseconds) override;

    // AssistView
    void showAssist(const AssistStatus& status) override;

public slots:
    void chooseLevel();
    void openLevelList();
    void openLevelEditor();
    void openSchemeDesigner();
    void openSchemeChooser();
    void openAbout();
    void openHelp();
    void quitGame();
    void importLevels();
    void exportLevels();
    void copyLevel();
    void pasteLevel();
    void copySteps();
    void pasteSteps();
    // 保存局面 and 恢复局面: the position kept under the level, and one
    // chosen from the level's list brought back.
    void savePosition();
    void restorePosition();
    // 放大, 缩小, 原始大小: the next or previous of ZOOM_PERCENTS that fits
    // the screen, or 100.
    void zoomIn();
    void zoomOut();
    void zoomToOriginal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    // Choosing `command` stops the walk or search under way first.
    void stopWalksOn(QAction* command);
    // Enables the commands the game's mode and moves allow.
    void offerCommands(const GameStatus& status);
    void showStatus(const GameStatus& status);
    void showTexts(const GameSnapshot& now);
    // The window's title, and the board's note on where its level came from.
    void setCaption(const std::string& text);
    // A collection file imported, with the summary shown at the end.
    void importLevelFile(const std::string& path);
    // Runs an import under the wait cursor; a question whether to add
    // levels the game has already is put under `title`.
    ImportOutcome importAsking(const std::string& title,
                               const std::function<ImportOutcome(const CopiesQuestion&)>& import);
    // Where the collection dialogs start: the folder last used, else the
    // player's documents folder, else his home.
    std::string collectionFolder() const;
    void collectionFileChosen(const std::string& path);
    void showImportOutcome(const std::string& message);
    void boardPressed(Qt::MouseButton button, int row, int col);
    // A key a running playback takes: Space, the arrows, Home, End, + and -.
    bool steerPlayback(const QKeyEvent& event);
    void showPlaybackProgress();
    void takeOverPlayback();
    void boardShiftPressed(int row, int col);
    // The box marked for pushing where the player points, what it can
    // reach, and a word in the status bar when a click asked for more.
    void showChosenBox();
    // Puts each label over the status-bar part that shows its text: same
    // left edge, same width, whatever the style makes of the status bar;
    // the assistant's text over the push count, up to near the edge.
    void lineUpLabels();

    TileImages tiles() const;
    // The player's choice of size (one of ZOOM_PERCENTS): shown, and kept
    // by the session.
    void setZoom(int percent);
    // Shows the board at `percent`, or the largest size that fits the
    // screen, and fits the window round it.
    void showZoom(int percent);
    int fittingZoom(int percent) const;
    // The zoom 放大 goes to; none past the largest.
    std::optional<int> nextZoom() const;
    // 放大 is offered while the next zoom fits the screen.
    void offerZoomIn();
    // Whether the window with the board at `percent` fits the screen's
    // available area.
    bool zoomFits(int percent) const;

    GameSession* session_ = nullptr;
    const QtPictureService* pictures_ = nullptr;
    BoardWidget* board_ = nullptr;
    QWidget* labelsRow_ = nullptr;
    TextStrip* label1_ = nullptr;  // 标签1: the step text
    TextStrip* label2_ = nullptr;  // 标签2: the position text
    TextStrip* statusPart0_ = nullptr;
    QWidget* stepsBox_ = nullptr;  // holds statusPart1_
    TextStrip* statusPart1_ = nullptr;
    TextStrip* statusPart2_ = nullptr;
    QLabel* assistPart_ = nullptr;
    QLabel* playbackPart_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QTimer animationTimer_;  // 时钟1: the man's animation
    QTimer moveSoundTimer_;  // 时钟2: the delay that ends the move sound after a key's release
    std::map<MenuItem, QAction*> items_;
    QAction* soundItem_ = nullptr;
    QAction* deadlockItem_ = nullptr;
    QAction* zoomInItem_ = nullptr;
    QMenu* designMenu_ = nullptr;
    QMenu* recordingMenu_ = nullptr;
    // 粘贴关卡 and 粘贴步骤 load a level, so they are offered when 选关 is.
    QAction* pasteLevelItem_ = nullptr;
    QAction* pasteStepsItem_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::map<ToolbarButton, QAction*> buttons_;
    // Every command the table does not name: offered unless a playback runs.
    QList<QAction*> otherCommands_;
    // What the game's last snapshot showed, so that what did not change
    // costs nothing.
    std::string shownPosition_;
    std::string shownSteps_;
    std::string shownPushes_;
    std::optional<std::string> shownCaption_;
    unsigned shownRepaints_ = 0;
    unsigned shownClears_ = 0;
    // Every step refreshes the assistant's status, mostly to the same.
    std::optional<AssistStatus> shownAssist_;
    bool closing_ = false;
    bool playbackRunning_ = false;
    // What the commands were last offered for: most steps change nothing.
    std::optional<GameStatus> offeredFor_;
    WindowMemory windowMemory_;
    std::function<void()> quitHandler_;
    std::function<bool(const QString&)> helpOpener_;
};

}  // namespace tarrik
