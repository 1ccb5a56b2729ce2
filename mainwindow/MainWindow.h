#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>

#include "core/GameView.h"

class QAction;
class QMenu;
class QToolBar;

namespace tarrik {

class BoardWidget;
class GameSession;

// The game's window: the board, the position and step texts, the menus and
// the toolbar. It shows what the game says and turns keys, clicks and
// commands into calls on the session; it keeps no game state of its own.
class MainWindow : public QMainWindow, public GameView {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Connects the window to the game it shows. Call once, before start-up.
    void attach(GameSession& session);
    // Runs after the settings were saved on closing: ends the process.
    void setQuitHandler(std::function<void()> quit) { quitHandler_ = std::move(quit); }
    // Opens the help page and tells whether a program took it; by default
    // the desktop's handler for a file URL.
    void setHelpOpener(std::function<bool(const QString& path)> open) { helpOpener_ = std::move(open); }

    BoardWidget* board() const { return board_; }
    QAction* menuAction(MenuItem item) const;
    // Toolbar buttons 0..8 (5 is the separator).
    QAction* toolbarAction(int button) const;
    QAction* soundAction() const { return soundItem_; }
    QMenu* designMenu() const { return designMenu_; }
    QLabel* statusPart(int part) const { return part == 0 ? statusPart0_ : statusPart1_; }
    const QTimer& animationTimer() const { return animationTimer_; }
    const QTimer& moveSoundTimer() const { return moveSoundTimer_; }

    // GameView
    void drawCell(int row, int col, CellCode code) override;
    bool hasPicture(CellCode code) const override;
    void clearBoard() override;
    void showPositionText(const std::string& text) override;
    void showStepsText(const std::string& text) override;
    void setCaption(const std::string& text) override;
    void setAnimationInterval(int milliseconds) override;
    void setMoveSoundTimerInterval(int milliseconds) override;
    void setMenuItemEnabled(MenuItem item, bool enabled) override;
    void setUndoButtonEnabled(bool enabled) override;
    void setSoundChecked(bool checked) override;
    void setPlaybackRunning(bool running) override;

    // Runs the command of a toolbar button, 0..8; any other number does nothing.
    void runToolbarButton(int button);

public slots:
    void chooseLevel();
    void openLevelEditor();
    void openSchemeDesigner();
    void openSchemeChooser();
    void openAbout();
    void openHelp();
    void quitGame();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void boardPressed(Qt::MouseButton button, int x, int y);
    // Puts each label over the status-bar part that shows its text: same
    // left edge, same width, whatever the style makes of the status bar.
    void lineUpLabels();
    // Sets an action's state, or keeps it for the end of a running playback.
    void setActionEnabled(QAction* action, bool enabled);

    GameSession* session_ = nullptr;
    QImage pictureOf(CellCode code) const;
    BoardWidget* board_ = nullptr;
    QWidget* labelsRow_ = nullptr;
    QLabel* label1_ = nullptr;  // 标签1: the step text
    QLabel* label2_ = nullptr;  // 标签2: the position text
    QLabel* statusPart0_ = nullptr;
    QLabel* statusPart1_ = nullptr;
    QTimer animationTimer_;     // 时钟1
    QTimer moveSoundTimer_;     // 时钟2
    std::map<MenuItem, QAction*> items_;
    QAction* soundItem_ = nullptr;
    QMenu* designMenu_ = nullptr;
    QMenu* recordingMenu_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::map<int, QAction*> buttons_;
    bool closing_ = false;
    bool playbackRunning_ = false;
    std::map<QAction*, bool> heldEnabled_;  // the states to show when the playback ends
    std::function<void()> quitHandler_;
    std::function<bool(const QString&)> helpOpener_;
};

}  // namespace tarrik
