/*
 * Builds and runs the game's main window and turns the player's input into calls on a GameSession.
 * The constructor lays out the board, a row of two labels, the status bar, the menus and the
 * toolbar. attach then links the board's pictures and the two timers to the session. Keys, board
 * clicks, bare-window clicks and menu or toolbar commands go to the session's game, navigator or
 * recorder. The game answers through the GameView methods. While a playback runs, action states
 * are held in heldEnabled_ and put back when it ends. Closing saves the settings once, then calls
 * the quit handler.
 */
#include "mainwindow/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "assets/BuiltInAssets.h"
#include "mainwindow/BoardWidget.h"
#include "mainwindow/GameSession.h"
#include "mainwindow/TileImages.h"
#include "mainwindow/Windows.h"

namespace tarrik {

namespace {

// The length comes from the string itself, so the conversion does not stop at a null byte.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::int32_t keyCodeOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Left: return KEY_LEFT;
        case Qt::Key_Up: return KEY_UP;
        case Qt::Key_Right: return KEY_RIGHT;
        case Qt::Key_Down: return KEY_DOWN;
        // Every other key is "another key" to the game; 0 can never be
        // mistaken for an arrow.
        default: return 0;
    }
}

// A theme icon with this name wins; the built-in PNG is only the fallback.
QIcon toolbarIcon(const char* themeName, ToolbarIcon fallback) {
    const Bytes png = toolbarIconPng(fallback);
    QPixmap pm;
    pm.loadFromData(png.data(), static_cast<uint>(png.size()));
    return QIcon::fromTheme(QString::fromLatin1(themeName), QIcon(pm));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    board_ = new BoardWidget(BOARD_COLS, BOARD_ROWS, central);
    board_->setObjectName(QStringLiteral("画板1"));
    layout->addWidget(board_);
    // The labels sit under the board, each over the status-bar part that
    // shows the same text (lineUpLabels).
    labelsRow_ = new QWidget(central);
    label2_ = new QLabel(labelsRow_);
    label2_->setObjectName(QStringLiteral("标签2"));
    label1_ = new QLabel(labelsRow_);
    label1_->setObjectName(QStringLiteral("标签1"));
    layout->addWidget(labelsRow_);
    setCentralWidget(central);

    statusPart0_ = new QLabel(this);
    // Part 0 keeps 190 pixels, and part 1 takes all the width that is left because its stretch is
    // 1.
    statusPart0_->setFixedWidth(190);
    statusPart1_ = new QLabel(this);
    statusBar()->setObjectName(QStringLiteral("状态条1"));
    statusBar()->addWidget(statusPart0_);
    statusBar()->addWidget(statusPart1_, 1);
    statusBar()->setSizeGripEnabled(false);

    // Both rows are as tall as the step text from the start: its Chinese
    // glyphs stand taller than the position text's, and a row that grew
    // when the first step text appeared would make the whole window grow.
    label1_->setText(q(Game::stepsText(0)));
    // The height is measured with the text for zero steps, and then the label is emptied again.
    const int rowHeight = label1_->sizeHint().height();
    label1_->clear();
    labelsRow_->setFixedHeight(rowHeight);
    for (QLabel* part : {statusPart0_, statusPart1_}) {
        part->setFixedHeight(rowHeight);
        // The filter lets lineUpLabels run each time one of these parts moves or changes size.
        part->installEventFilter(this);
    }
    labelsRow_->installEventFilter(this);

    animationTimer_.setObjectName(QStringLiteral("时钟1"));
    moveSoundTimer_.setObjectName(QStringLiteral("时钟2"));
    // Single-shot: each start gives exactly one tick.
    moveSoundTimer_.setSingleShot(true);

    buildMenus();
    buildToolbar();
    move(50, 50);
    setFixedWidth(488);
    board_->setFocus();
    connect(board_, &BoardWidget::pressed, this, &MainWindow::boardPressed);
}

MainWindow::~MainWindow() = default;

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (placed && (watched == statusPart0_ || watched == statusPart1_ || watched == labelsRow_)) lineUpLabels();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::lineUpLabels() {
    // Each label's x is its status part's x minus the row's x, both in window coordinates. A row
    // at 1 and a part at 191 put the label at 190.
    const int rowLeft = labelsRow_->mapTo(this, QPoint(0, 0)).x();
    for (const auto& [label, part] : {std::pair{label2_, statusPart0_}, std::pair{label1_, statusPart1_}})
        label->setGeometry(part->mapTo(this, QPoint(0, 0)).x() - rowLeft, 0, part->width(), labelsRow_->height());
}

void MainWindow::attach(GameSession& session) {
    session_ = &session;
    // Until attach runs, pictureOf gives null images and the board skips them.
    board_->setPictureLookup([this](CellCode code) { return pictureOf(code); });
    connect(&animationTimer_, &QTimer::timeout, this, [this] { session_->game().animateMan(); });
    connect(&moveSoundTimer_, &QTimer::timeout, this, [this] { session_->game().moveSoundTimerTick(); });
}

void MainWindow::buildMenus() {
    // An empty key sequence leaves the action without a shortcut.
    auto add = [this](QMenu* menu, const char* text, QKeySequence key, auto slot) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* game = menuBar()->addMenu(QStringLiteral("&O.功能"));
    items_[MenuItem::Undo] = add(game, "撤消", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { session_->game().undoLastMove(); });
    items_[MenuItem::Restart] = add(game, "重来", QKeySequence(Qt::Key_F2), [this] { session_->game().restartLevel(); });
    soundItem_ = add(game, "声音", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { session_->game().toggleSound(); });
    soundItem_->setCheckable(true);
    items_[MenuItem::ChooseLevel] = add(game, "选关", QKeySequence(Qt::Key_F4), [this] { chooseLevel(); });
    add(game, "退出", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { quitGame(); });

    designMenu_ = menuBar()->addMenu(QStringLiteral("&N.设计"));
    // The design menu's own action is stored, so the menu can be switched as a whole through
    // setMenuItemEnabled.
    items_[MenuItem::DesignMenu] = designMenu_->menuAction();
    add(designMenu_, "新的想法", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { openLevelEditor(); });
    add(designMenu_, "编辑方案", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { openSchemeDesigner(); });
    // Ctrl+S belongs to 声音: two actions with one shortcut would make the
    // key do nothing at all, so this item only shows it.
    add(designMenu_, "选择方案\tCtrl+S", QKeySequence(), [this] { openSchemeChooser(); });

    // The recording menu is kept so its title stays usable while a playback runs.
    QMenu* rec = recordingMenu_ = menuBar()->addMenu(QStringLiteral("&R.录像"));
    items_[MenuItem::StartRecording] = add(rec, "开始录像", QKeySequence(), [this] { session_->recording().startRecording(); });
    items_[MenuItem::StopRecording] = add(rec, "停止录像", QKeySequence(), [this] { session_->recording().stopRecording(); });
    items_[MenuItem::SaveRecording] = add(rec, "保存录像...", QKeySequence(), [this] { session_->recording().saveRecording(); });
    items_[MenuItem::OpenRecording] = add(rec, "打开录像文件...", QKeySequence(), [this] { session_->recording().openRecording(); });
    items_[MenuItem::PlayRecording] = add(rec, "播放录像", QKeySequence(), [this] { session_->recording().playRecording(); });
    items_[MenuItem::StopPlayback] = add(rec, "停止播放", QKeySequence(), [this] { session_->recording().stopPlayback(); });
    items_[MenuItem::ReturnToGame] = add(rec, "返回游戏", QKeySequence(), [this] { session_->recording().returnToGame(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&H.帮助"));
    add(help, "帮助", QKeySequence(Qt::Key_F1), [this] { openHelp(); });
    add(help, "关于", QKeySequence(), [this] { openAbout(); });
}

void MainWindow::buildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("工具条1"));
    toolbar_->setObjectName(QStringLiteral("工具条1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    struct Button {
        int number;
        const char* text;
        const char* theme;
        ToolbarIcon icon;
    };
    // The numbers skip 5: the separator added before button 6 is stored under 5, so buttons_ holds
    // 0 to 8.
    const Button buttons[] = {
        {0, "撤消", "edit-undo", ToolbarIcon::Undo},
        {1, "重来", "view-refresh", ToolbarIcon::Restart},
        {2, "声音", "audio-volume-high", ToolbarIcon::Sound},
        {3, "选关", "go-jump", ToolbarIcon::ChooseLevel},
        {4, "退出", "application-exit", ToolbarIcon::Quit},
        {6, "新的想法", "document-new", ToolbarIcon::NewLevel},
        {7, "编辑方案", "preferences-desktop-theme", ToolbarIcon::EditScheme},
        {8, "选择方案", "preferences-desktop", ToolbarIcon::ChooseScheme},
    };
    for (const Button& b : buttons) {
        if (b.number == 6) buttons_[5] = toolbar_->addSeparator();
        QAction* a = toolbar_->addAction(toolbarIcon(b.theme, b.icon), QString::fromUtf8(b.text));
        const int number = b.number;
        // The button number is captured by value, so each action runs its own command.
        connect(a, &QAction::triggered, this, [this, number] { runToolbarButton(number); });
        buttons_[b.number] = a;
    }
    // Only the sound button is checkable; setSoundChecked keeps it in step with the menu item.
    buttons_[2]->setCheckable(true);
    // The keys belong to the board: toolbar buttons never take the focus.
    for (QWidget* w : toolbar_->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::runToolbarButton(int button) {
    switch (button) {
        case 0: session_->game().undoLastMove(); break;
        case 1: session_->game().restartLevel(); break;
        case 2: session_->game().toggleSound(); break;
        case 3: chooseLevel(); break;
        case 4: quitGame(); break;
        case 6: openLevelEditor(); break;
        case 7: openSchemeDesigner(); break;
        case 8: openSchemeChooser(); break;
        default: break;
    }
}

// Items with no stored action, such as quit, give nullptr.
QAction* MainWindow::menuAction(MenuItem item) const {
    auto it = items_.find(item);
    return it == items_.end() ? nullptr : it->second;
}

QAction* MainWindow::toolbarAction(int button) const {
    auto it = buttons_.find(button);
    return it == buttons_.end() ? nullptr : it->second;
}

// ---- GameView ----------------------------------------------------------------

void MainWindow::drawCell(int row, int col, CellCode code) { board_->drawCell(row, col, code); }

QImage MainWindow::pictureOf(CellCode code) const {
    return session_ ? tileImage(*session_, code) : QImage();
}

bool MainWindow::hasPicture(CellCode code) const { return !pictureOf(code).isNull(); }

void MainWindow::clearBoard() { board_->clear(); }

// The same text goes to the label and to status part 0, and likewise for steps and part 1.
void MainWindow::showPositionText(const std::string& text) {
    label2_->setText(q(text));
    statusPart0_->setText(q(text));
}

void MainWindow::showStepsText(const std::string& text) {
    label1_->setText(q(text));
    statusPart1_->setText(q(text));
}

void MainWindow::setCaption(const std::string& text) { setWindowTitle(q(text)); }

// Zero or less stops the timer; start on a running timer restarts it with the new interval.
void MainWindow::setAnimationInterval(int milliseconds) {
    if (milliseconds <= 0) animationTimer_.stop();
    else animationTimer_.start(milliseconds);
}

void MainWindow::setMoveSoundTimerInterval(int milliseconds) {
    if (milliseconds <= 0) moveSoundTimer_.stop();
    else moveSoundTimer_.start(milliseconds);
}

void MainWindow::setActionEnabled(QAction* action, bool enabled) {
    // During a playback the newest value replaces the held one, so the last state the game set is
    // the one shown at the end.
    if (playbackRunning_) heldEnabled_[action] = enabled;
    else action->setEnabled(enabled);
}

void MainWindow::setMenuItemEnabled(MenuItem item, bool enabled) {
    // An item with no action is skipped, but the design menu's items are still set.
    if (QAction* a = menuAction(item)) setActionEnabled(a, enabled);
    // A disabled menu still lets its items' shortcuts through; the items go
    // with their menu, while the toolbar's buttons keep their own state.
    if (item == MenuItem::DesignMenu)
        for (QAction* a : designMenu_->actions()) setActionEnabled(a, enabled);
}

// Button 0 is the toolbar's undo button.
void MainWindow::setUndoButtonEnabled(bool enabled) { setActionEnabled(buttons_[0], enabled); }

void MainWindow::setSoundChecked(bool checked) {
    soundItem_->setChecked(checked);
    buttons_[2]->setChecked(checked);
}

void MainWindow::setPlaybackRunning(bool running) {
    // A repeated start is ignored, so the held states are never overwritten with the disabled
    // ones.
    if (running == playbackRunning_) return;
    if (running) {
        // Every menu, menu item and button waits, except the way out of the
        // playback; what the game sets meanwhile is kept for its end.
        QList<QAction*> commands = menuBar()->actions();
        for (QAction* menu : menuBar()->actions())
            if (menu->menu()) commands += menu->menu()->actions();
        commands += toolbar_->actions();
        for (QAction* a : commands) {
            heldEnabled_[a] = a->isEnabled();
            // Only the stop-playback item and the recording menu's title that leads to it stay
            // enabled.
            a->setEnabled(a == menuAction(MenuItem::StopPlayback) || a == recordingMenu_->menuAction());
        }
        playbackRunning_ = true;
    } else {
        playbackRunning_ = false;
        // The held states include any the game set during the playback.
        for (const auto& [a, enabled] : heldEnabled_) a->setEnabled(enabled);
        heldEnabled_.clear();
        // The board takes the focus back, so the arrow keys work at once.
        board_->setFocus();
    }
}

// ---- events ------------------------------------------------------------------

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // No keys are handled before attach or once closing has begun.
    if (!session_ || closing_) return;
    event->accept();
    if (playbackRunning_) {
        // During a playback, Escape is the only key that does anything: it stops the playback.
        if (event->key() == Qt::Key_Escape) session_->recording().stopPlayback();
        return;
    }
    // Keys that are not arrows reach the game as 0.
    session_->game().applyArrowKey(keyCodeOf(event->key()));
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
    // Held keys repeat as press/release pairs; only the real release ends the move sound.
    if (!session_ || event->isAutoRepeat() || playbackRunning_) return;
    session_->game().keyReleased(keyCodeOf(event->key()));
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // Labels, the status bar and the toolbar's empty stretch hand presses they
    // do not use on to the window; those are still presses on a control, and
    // only the window's own bare area clicks.
    if (session_ && !playbackRunning_ && event->button() == Qt::LeftButton) {
        // A press counts as a window click only when no child, or only the central widget, lies
        // under it.
        const QWidget* under = childAt(event->position().toPoint());
        if (!under || under == centralWidget()) session_->game().windowClicked();
    }
    // The base handler still runs for every press.
    QMainWindow::mousePressEvent(event);
}

void MainWindow::boardPressed(Qt::MouseButton button, int x, int y) {
    if (!session_ || playbackRunning_) return;
    // The x and y come in the board widget's own pixels. The left button walks, the right pushes
    // along a line.
    if (button == Qt::LeftButton) session_->navigator().clickToMove(x, y);
    else if (button == Qt::RightButton) session_->navigator().clickToPushLine(x, y);
}

// Quitting goes through close, so closeEvent does the saving.
void MainWindow::quitGame() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    // closing_ makes a second close event skip the save and the quit handler.
    if (!closing_ && session_) {
        closing_ = true;
        animationTimer_.stop();
        session_->saveSettingsAndQuit();
        // The quit handler runs only after the settings are saved.
        if (quitHandler_) quitHandler_();
    }
    event->accept();
}

// ---- commands that open windows -----------------------------------------------

void MainWindow::chooseLevel() {
    Game& game = session_->game();
    // Whatever the window returns is handed to the game's chooseLevel unchanged.
    const int chosen = showLevelSelectWindow(*session_, game.state().currentLevel, this);
    game.chooseLevel(chosen);
    // After each window closes the board takes the focus back, so the keys keep going to the game.
    board_->setFocus();
}

void MainWindow::openLevelEditor() {
    const bool added = showLevelEditorWindow(*session_, this);
    // The session decides what an added level means; see levelEditorClosed.
    session_->levelEditorClosed(added);
    board_->setFocus();
}

void MainWindow::openSchemeDesigner() {
    showSchemeDesignerWindow(*session_, this);
    board_->setFocus();
}

void MainWindow::openSchemeChooser() {
    const bool accepted = showSchemeChooserWindow(*session_, this);
    session_->schemeChooserClosed(accepted);
    board_->setFocus();
}

void MainWindow::openAbout() {
    showAboutWindow(*session_, this);
    board_->setFocus();
}

void MainWindow::openHelp() {
    // The desktop's own handler opens the page; no command line is built.
    // When no program takes it, the player is told where the page is, so
    // he can open it himself.
    const std::string path = session_->helpFilePath();
    const QString page = q(path);
    // A missing file and a page that no program opens each get their own message, both with the
    // path. A test opener, when set, takes the place of the desktop handler.
    if (!QFile::exists(page))
        session_->dialogs().messageBox("帮助文件不存在:\n" + path, "帮助");
    else if (!(helpOpener_ ? helpOpener_(page) : QDesktopServices::openUrl(QUrl::fromLocalFile(page))))
        session_->dialogs().messageBox("没有可以打开帮助文件的程序。帮助文件在:\n" + path, "帮助");
    board_->setFocus();
}

}  // namespace tarrik
