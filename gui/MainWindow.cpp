#include "gui/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QPainter>
#include <QPolygonF>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

#include "app/GameSession.h"
#include "app/LevelTransfer.h"
#include "assets/BuiltInAssets.h"
#include "gui/BoardWidget.h"
#include "gui/TileImages.h"
#include "gui/Windows.h"
#include "levels/LevelText.h"
#include "platform/Files.h"

namespace tarrik {

namespace {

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

// Our own pictures on every desktop: asking the desktop's icon theme first
// read its whole index before the first frame (about 9 ms and 1 MB here)
// and gave the toolbar a different look on each desktop.
QIcon toolbarIcon(ToolbarIcon icon) {
    const Bytes png = toolbarIconPng(icon);
    QPixmap pm;
    pm.loadFromData(png.data(), static_cast<uint>(png.size()), "png");
    return QIcon(pm);
}

// A bar and a triangle pointing away from it, drawn here like the
// toolbar's other pictures are our own: a playback's step back or forward.
QIcon stepIcon(bool forward) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x50, 0x90));
    const QPolygonF triangle{{4.0, 3.0}, {11.0, 8.0}, {4.0, 13.0}};
    painter.drawPolygon(triangle);
    painter.drawRect(QRectF(11.0, 3.0, 2.0, 10.0));
    painter.end();
    return QIcon(forward ? pm : pm.transformed(QTransform().scale(-1, 1)));
}

// Whether a command is offered; UNDO: while there is a move to take back;
// REDO: while there is an undone move to make again.
enum Offer { NO, YES, UNDO, REDO };

struct CommandRow {
    MenuItem item;
    Offer idle, recording, recordingHeld, playbackRunning, playbackOnShow;
};

// Which commands the window offers in each mode of the game. While a
// recording runs, restart, level selection, the level list, restoring a
// position and the design menu wait for its end; while a playback runs,
// only the way out of it is offered, and the solver's moves and saving a
// position wait till the game is back on the board.
// Commands not named here (声音, 退出, 帮助, 关于, the toolbar's buttons, the
// menus) are offered unless a playback runs, which leaves only the recording
// menu open; the toolbar's undo button offers what the undo item offers.
constexpr CommandRow COMMAND_TABLE[] = {
    //                          idle  recording held  running onShow
    {MenuItem::Undo,            UNDO, UNDO,     UNDO, NO,     UNDO},
    {MenuItem::Restart,         YES,  NO,       YES,  NO,     YES},
    {MenuItem::ChooseLevel,     YES,  NO,       YES,  NO,     YES},
    {MenuItem::DesignMenu,      YES,  NO,       YES,  NO,     YES},
    {MenuItem::StartRecording,  YES,  NO,       YES,  NO,     YES},
    {MenuItem::StopRecording,   NO,   YES,      NO,   NO,     NO},
    {MenuItem::SaveRecording,   NO,   NO,       YES,  NO,     YES},
    {MenuItem::OpenRecording,   YES,  NO,       YES,  NO,     YES},
    {MenuItem::PlayRecording,   NO,   NO,       YES,  NO,     YES},
    {MenuItem::StopPlayback,    NO,   NO,       NO,   YES,    NO},
    {MenuItem::ReturnToGame,    NO,   NO,       NO,   NO,     YES},
    {MenuItem::Redo,            REDO, REDO,     REDO, NO,     NO},
    {MenuItem::LevelList,       YES,  NO,       YES,  NO,     YES},
    {MenuItem::Hint,            YES,  YES,      YES,  NO,     NO},
    {MenuItem::AutoComplete,    YES,  YES,      YES,  NO,     NO},
    {MenuItem::SavePosition,    YES,  YES,      YES,  NO,     NO},
    {MenuItem::RestorePosition, YES,  NO,       YES,  NO,     YES},
    {MenuItem::UndoToLastPush,  UNDO, UNDO,     UNDO, NO,     UNDO},
    {MenuItem::PauseOrGoOn,     NO,   NO,       NO,   YES,    NO},
    {MenuItem::StepBack,        NO,   NO,       NO,   YES,    NO},
    {MenuItem::StepForward,     NO,   NO,       NO,   YES,    NO},
    {MenuItem::JumpToStart,     NO,   NO,       NO,   YES,    NO},
    {MenuItem::JumpToEnd,       NO,   NO,       NO,   YES,    NO},
    {MenuItem::Faster,          NO,   NO,       NO,   YES,    NO},
    {MenuItem::Slower,          NO,   NO,       NO,   YES,    NO},
    {MenuItem::TakeOver,        NO,   NO,       NO,   NO,     YES},
};

bool offered(const CommandRow& row, const GameStatus& status) {
    Offer offer = NO;
    switch (status.mode) {
        case GameMode::idle: offer = row.idle; break;
        case GameMode::recording: offer = row.recording; break;
        case GameMode::recordingHeld: offer = row.recordingHeld; break;
        case GameMode::playbackRunning: offer = row.playbackRunning; break;
        case GameMode::playbackOnShow: offer = row.playbackOnShow; break;
    }
    return offer == YES || (offer == UNDO && status.canUndo) || (offer == REDO && status.canRedo);
}

// At 1x; the window is as much wider as the zoomed board is.
constexpr int WINDOW_WIDTH = 488;
// What the board shrinks to, largest first, on a screen too small for it at 1x.
constexpr std::array<int, 2> SHRUNK_ZOOM_PERCENTS{75, 50};

constexpr const char* IMPORT_TITLE = "导入关卡集";
constexpr const char* EXPORT_TITLE = "导出关卡集";
constexpr const char* COLLECTION_FILTER = "关卡集|*.xsb;*.sok;*.txt|所有文件|*";
constexpr const char* PASTE_LEVEL_TITLE = "粘贴关卡";
constexpr const char* PASTE_STEPS_TITLE = "粘贴步骤";

std::string clipboardText() {
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

void setClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(q(text)); }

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
    label2_ = new TextStrip(labelsRow_);
    label2_->setObjectName(QStringLiteral("标签2"));
    label1_ = new TextStrip(labelsRow_);
    label1_->setObjectName(QStringLiteral("标签1"));
    layout->addWidget(labelsRow_);
    setCentralWidget(central);

    statusPart0_ = new TextStrip(this);
    statusPart0_->setFixedWidth(190);
    // The step count's part takes what the others leave. Its label sits in
    // a box of its own that the status bar stretches, and is given the box's
    // size: a label of fixed size takes each step's new text without laying
    // the status bar out again.
    stepsBox_ = new QWidget(this);
    statusPart1_ = new TextStrip(stepsBox_);
    statusPart2_ = new TextStrip(this);
    // Wide enough for five digits of pushes; the step count takes the rest.
    statusPart2_->setFixedWidth(statusPart2_->fontMetrics().horizontalAdvance(q(Game::pushesText(99999))) + 8);
    statusBar()->setObjectName(QStringLiteral("状态条1"));
    statusBar()->addWidget(statusPart0_);
    // While a playback runs it stands in for the position's part, which the
    // label row still shows: the status bar has no room for a fourth part.
    playbackPart_ = new QLabel(this);
    playbackPart_->setObjectName(QStringLiteral("播放进度"));
    playbackPart_->setFixedWidth(statusPart0_->width());
    playbackPart_->hide();
    statusBar()->addWidget(playbackPart_);
    statusBar()->addWidget(stepsBox_, 1);
    statusBar()->addWidget(statusPart2_);
    // The status bar has no room left at 1x for "正在思考..." beside five
    // digits of steps and of pushes: the assistant speaks in the label row,
    // over the push count, where a text coming or going moves nothing.
    assistPart_ = new QLabel(labelsRow_);
    statusBar()->setSizeGripEnabled(false);

    // Both rows are as tall as the step text from the start: its Chinese
    // glyphs stand taller than the position text's, and a row that grew
    // when the first step text appeared would make the whole window grow.
    const int rowHeight = QLabel(q(Game::stepsText(0)), labelsRow_).sizeHint().height();
    labelsRow_->setFixedHeight(rowHeight);
    statusPart2_->setFixedHeight(rowHeight);
    statusPart0_->setFixedHeight(rowHeight);
    stepsBox_->setFixedHeight(rowHeight);
    for (QWidget* part : {static_cast<QWidget*>(statusPart0_), stepsBox_, static_cast<QWidget*>(statusPart2_)})
        part->installEventFilter(this);
    labelsRow_->installEventFilter(this);

    animationTimer_.setObjectName(QStringLiteral("时钟1"));
    moveSoundTimer_.setObjectName(QStringLiteral("时钟2"));
    moveSoundTimer_.setSingleShot(true);

    buildMenus();
    buildToolbar();
    QList<QAction*> named = designMenu_->actions();
    named += {buttons_[ToolbarButton::Undo], buttons_[ToolbarButton::StepBack], buttons_[ToolbarButton::StepForward]};
    for (const auto& [item, action] : items_) named += action;
    QList<QAction*> all = menuBar()->actions();
    for (QAction* menu : menuBar()->actions()) all += menu->menu()->actions();
    all += toolbar_->actions();
    for (QAction* a : all)
        if (!named.contains(a)) otherCommands_ += a;
    move(50, 50);
    setFixedWidth(WINDOW_WIDTH);
    board_->setFocus();
    connect(board_, &BoardWidget::pressed, this, &MainWindow::boardPressed);
    connect(board_, &BoardWidget::shiftPressed, this, &MainWindow::boardShiftPressed);
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (placed && watched == stepsBox_) statusPart1_->setFixedSize(stepsBox_->size());
    if (placed && (watched == statusPart0_ || watched == stepsBox_ || watched == statusPart2_ || watched == labelsRow_))
        lineUpLabels();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::lineUpLabels() {
    const int rowLeft = labelsRow_->mapTo(this, QPoint(0, 0)).x();
    // A label of fixed size takes a new text without asking for a new layout.
    for (const auto& [label, part] : {std::pair{label2_, statusPart0_}, std::pair{label1_, statusPart1_}}) {
        label->setFixedSize(part->width(), labelsRow_->height());
        label->move(part->mapTo(this, QPoint(0, 0)).x() - rowLeft, 0);
    }
    // Clear of the window's edge.
    constexpr int EDGE_MARGIN = 4;
    const int assistLeft = statusPart2_->mapTo(this, QPoint(0, 0)).x() - rowLeft;
    assistPart_->setFixedSize(std::max(0, labelsRow_->width() - assistLeft - EDGE_MARGIN), labelsRow_->height());
    assistPart_->move(assistLeft, 0);
}

void MainWindow::attach(GameSession& session, const QtPictureService& pictures) {
    session_ = &session;
    pictures_ = &pictures;
    board_->setPictureLookup([this](CellCode code) { return tiles().image(code); });
    // The size the player chose stays his choice until he picks another,
    // also when this screen shows the board smaller.
    showZoom(session.zoomPercent());
    connect(&animationTimer_, &QTimer::timeout, this, [this] { session_->game().animateMan(); });
    connect(&moveSoundTimer_, &QTimer::timeout, this, [this] { session_->game().moveSoundTimerTick(); });
    session.assistant().setView(this);
    session.recording().setProgressListener([this] { showPlaybackProgress(); });
    session.navigator().setMarkListener([this] { showChosenBox(); });
}

void MainWindow::buildMenus() {
    auto add = [this](QMenu* menu, const char* text, QKeySequence key, auto slot) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        if (!key.isEmpty()) a->setShortcut(key);
        stopWalksOn(a);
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
    items_[MenuItem::DesignMenu] = designMenu_->menuAction();
    add(designMenu_, "新的想法", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { openLevelEditor(); });
    add(designMenu_, "编辑方案", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { openSchemeDesigner(); });
    // Ctrl+S belongs to 声音: two actions with one shortcut would make the
    // key do nothing at all, so this item only shows it.
    add(designMenu_, "选择方案\tCtrl+S", QKeySequence(), [this] { openSchemeChooser(); });

    QMenu* rec = recordingMenu_ = menuBar()->addMenu(QStringLiteral("&R.录像"));
    items_[MenuItem::StartRecording] = add(rec, "开始录像", QKeySequence(), [this] { session_->recording().startRecording(); });
    items_[MenuItem::StopRecording] = add(rec, "停止录像", QKeySequence(), [this] { session_->recording().stopRecording(); });
    items_[MenuItem::SaveRecording] = add(rec, "保存录像...", QKeySequence(), [this] { session_->recording().saveRecording(); });
    items_[MenuItem::OpenRecording] = add(rec, "打开录像文件...", QKeySequence(), [this] { session_->recording().openRecording(); });
    items_[MenuItem::PlayRecording] = add(rec, "播放录像", QKeySequence(), [this] { session_->recording().playRecording(); });
    items_[MenuItem::StopPlayback] = add(rec, "停止播放", QKeySequence(), [this] { session_->recording().stopPlayback(); });
    items_[MenuItem::ReturnToGame] = add(rec, "返回游戏", QKeySequence(), [this] { session_->recording().returnToGame(); });

    QMenu* levels = menuBar()->addMenu(QStringLiteral("&L.关卡"));
    items_[MenuItem::LevelList] = add(levels, "关卡一览", QKeySequence(Qt::Key_F5), [this] { openLevelList(); });
    levels->addSeparator();
    add(levels, "导入关卡集...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { importLevels(); });
    add(levels, "导出关卡集...", QKeySequence(), [this] { exportLevels(); });
    levels->addSeparator();
    add(levels, "复制关卡", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyLevel(); });
    pasteLevelItem_ = add(levels, "粘贴关卡", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { pasteLevel(); });
    add(levels, "复制步骤", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copySteps(); });
    pasteStepsItem_ = add(levels, "粘贴步骤", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { pasteSteps(); });
    levels->addSeparator();
    items_[MenuItem::SavePosition] =
        add(levels, "保存局面", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { savePosition(); });
    items_[MenuItem::RestorePosition] = add(levels, "恢复局面...", QKeySequence(), [this] { restorePosition(); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&T.工具"));
    items_[MenuItem::Redo] = add(tools, "重做", QKeySequence(), [this] { session_->game().redoMove(); });
    items_[MenuItem::Redo]->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    items_[MenuItem::UndoToLastPush] = add(tools, "撤消到上次推箱", QKeySequence(Qt::CTRL | Qt::Key_Backspace),
                                           [this] { session_->game().undoToLastPush(); });
    tools->addSeparator();
    items_[MenuItem::Hint] = add(tools, "提示", QKeySequence(Qt::Key_F3), [this] { session_->assistant().hint(); });
    items_[MenuItem::AutoComplete] =
        add(tools, "自动完成", QKeySequence(Qt::Key_F6), [this] { session_->assistant().autoComplete(); });
    deadlockItem_ =
        add(tools, "死局警告", QKeySequence(), [this](bool on) { session_->assistant().setDeadlockWarning(on); });
    deadlockItem_->setCheckable(true);
    deadlockItem_->setChecked(true);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&V.视图"));
    zoomInItem_ = add(view, "放大", QKeySequence(), [this] { zoomIn(); });
    zoomInItem_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    add(view, "缩小", QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomOut(); });
    add(view, "原始大小", QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoomToOriginal(); });
    view->addSeparator();
    // How fast 自动完成, 提示 and 看最佳解法 step.
    QMenu* pace = view->addMenu(QStringLiteral("演示速度"));
    auto* paces = new QActionGroup(pace);
    const std::pair<int, const char*> paceItems[] = {{200, "慢"}, {100, "正常"}, {50, "快"}};
    for (const auto& [percent, text] : paceItems) {
        QAction* a = add(pace, text, QKeySequence(), [this, percent = percent] { session_->setPacePercent(percent); });
        a->setCheckable(true);
        a->setData(percent);
        paces->addAction(a);
    }
    connect(pace, &QMenu::aboutToShow, this, [this, pace] {
        for (QAction* a : pace->actions()) a->setChecked(a->data().toInt() == session_->pacePercent());
    });
    // A playback's own keys: the window takes them only while one runs
    // (steerPlayback), so the items name them without owning them.
    view->addSeparator();
    viewMenu_ = view;
    const std::pair<MenuItem, const char*> steering[] = {
        {MenuItem::PauseOrGoOn, "暂停/继续播放\tSpace"}, {MenuItem::StepBack, "后退一步\tLeft"},
        {MenuItem::StepForward, "前进一步\tRight"},     {MenuItem::JumpToStart, "跳到开头\tHome"},
        {MenuItem::JumpToEnd, "跳到结尾\tEnd"},         {MenuItem::Faster, "播放加快\t+"},
        {MenuItem::Slower, "播放减慢\t-"},
    };
    for (const auto& [item, text] : steering)
        items_[item] = add(view, text, QKeySequence(), [this, item = item] {
            RecordingController& rec = session_->recording();
            switch (item) {
                case MenuItem::PauseOrGoOn: rec.pauseOrGoOn(); break;
                case MenuItem::StepBack: rec.stepBack(); break;
                case MenuItem::StepForward: rec.stepForward(); break;
                case MenuItem::JumpToStart: rec.jumpToStart(); break;
                case MenuItem::JumpToEnd: rec.jumpToEnd(); break;
                case MenuItem::Faster: rec.faster(); break;
                default: rec.slower(); break;
            }
        });
    items_[MenuItem::TakeOver] = add(view, "从这里接着玩", QKeySequence(), [this] { takeOverPlayback(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&H.帮助"));
    add(help, "帮助", QKeySequence(Qt::Key_F1), [this] { openHelp(); });
    add(help, "关于", QKeySequence(), [this] { openAbout(); });

    for (QAction* menu : menuBar()->actions())
        connect(menu->menu(), &QMenu::aboutToShow, this, [this] {
            if (session_) session_->stopWalks();
        });
}

void MainWindow::stopWalksOn(QAction* command) {
    // Connected before the command itself, so the command finds the man
    // standing: a walk going on under a menu or a dialog would move him
    // behind the player's back.
    connect(command, &QAction::triggered, this, [this] {
        if (session_) session_->stopWalks();
    });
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
        ToolbarButton button;
        const char* text;
        ToolbarIcon icon;
        std::function<void()> command;
    };
    const Button buttons[] = {
        {ToolbarButton::Undo, "撤消", ToolbarIcon::Undo, [this] { session_->game().undoLastMove(); }},
        {ToolbarButton::Restart, "重来", ToolbarIcon::Restart, [this] { session_->game().restartLevel(); }},
        {ToolbarButton::Sound, "声音", ToolbarIcon::Sound, [this] { session_->game().toggleSound(); }},
        {ToolbarButton::ChooseLevel, "选关", ToolbarIcon::ChooseLevel, [this] { chooseLevel(); }},
        {ToolbarButton::Quit, "退出", ToolbarIcon::Quit, [this] { quitGame(); }},
        {ToolbarButton::NewLevel, "新的想法", ToolbarIcon::NewLevel, [this] { openLevelEditor(); }},
        {ToolbarButton::EditScheme, "编辑方案", ToolbarIcon::EditScheme, [this] { openSchemeDesigner(); }},
        {ToolbarButton::ChooseScheme, "选择方案", ToolbarIcon::ChooseScheme, [this] { openSchemeChooser(); }},
    };
    for (const Button& b : buttons) {
        // The game's commands on the left, the design commands on the right.
        if (b.button == ToolbarButton::NewLevel) toolbar_->addSeparator();
        QAction* a = toolbar_->addAction(toolbarIcon(b.icon), QString::fromUtf8(b.text));
        stopWalksOn(a);
        connect(a, &QAction::triggered, this, b.command);
        buttons_[b.button] = a;
    }
    toolbar_->addSeparator();
    const std::tuple<ToolbarButton, MenuItem, const char*> steps[] = {
        {ToolbarButton::StepBack, MenuItem::StepBack, "后退一步"},
        {ToolbarButton::StepForward, MenuItem::StepForward, "前进一步"},
    };
    for (const auto& [button, item, text] : steps) {
        QAction* a = toolbar_->addAction(stepIcon(button == ToolbarButton::StepForward), QString::fromUtf8(text));
        connect(a, &QAction::triggered, menuAction(item), &QAction::trigger);
        // Pictures only: beside the eight buttons of old there is no room for
        // their texts, which their tooltips show.
        if (auto* tool = qobject_cast<QToolButton*>(toolbar_->widgetForAction(a)))
            tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        buttons_[button] = a;
    }
    buttons_[ToolbarButton::Sound]->setCheckable(true);
    // The keys belong to the board: toolbar buttons never take the focus.
    for (QWidget* w : toolbar_->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
}

QAction* MainWindow::menuAction(MenuItem item) const {
    auto it = items_.find(item);
    return it == items_.end() ? nullptr : it->second;
}

QAction* MainWindow::toolbarAction(ToolbarButton button) const {
    auto it = buttons_.find(button);
    return it == buttons_.end() ? nullptr : it->second;
}

// ---- Zoom --------------------------------------------------------------------

bool MainWindow::zoomFits(int percent) const {
    const QScreen* where = screen();
    if (!where) return percent == 100;
    const QSize boardNow = board_->size();
    const QSize boardThen(qRound(BOARD_COLS * CELL_PIXELS * percent / 100.0), qRound(BOARD_ROWS * CELL_PIXELS * percent / 100.0));
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize windowNow = isVisible() ? size() : sizeHint();
    const QSize needed = windowNow + frame + (boardThen - boardNow);
    const QSize available = where->availableGeometry().size();
    return needed.width() <= available.width() && needed.height() <= available.height();
}

int MainWindow::fittingZoom(int percent) const {
    if (zoomFits(percent)) return percent;
    // A size that was saved on a larger screen: the largest that fits.
    for (auto p = ZOOM_PERCENTS.rbegin(); p != ZOOM_PERCENTS.rend(); ++p)
        if (*p < percent && zoomFits(*p)) return *p;
    // Not even 1x fits (a large scale factor on a small screen): smaller,
    // preferring a size at which every picture pixel is a whole number of
    // screen pixels, so the board stays sharp.
    int fitting = 0;
    for (int p : SHRUNK_ZOOM_PERCENTS) {
        if (!zoomFits(p)) continue;
        const qreal screenPixels = p * devicePixelRatioF() / 100;
        if (qFuzzyCompare(screenPixels, std::round(screenPixels))) return p;
        if (fitting == 0) fitting = p;
    }
    return fitting != 0 ? fitting : SHRUNK_ZOOM_PERCENTS.back();
}

void MainWindow::setZoom(int percent) {
    showZoom(percent);
    if (session_) session_->setZoomPercent(percent);
}

void MainWindow::showZoom(int percent) {
    percent = fittingZoom(percent);
    if (percent != board_->zoom()) {
        board_->setZoom(percent);
        // Below 1x the window keeps its width: the menus and status bar need it.
        setFixedWidth(std::max(WINDOW_WIDTH, WINDOW_WIDTH + board_->width() - BOARD_COLS * CELL_PIXELS));
        // Before the window is first shown (the zoom saved in box.ini) no
        // event has told the window's layout yet that the board changed.
        centralWidget()->updateGeometry();
        adjustSize();
    }
    offerZoomIn();
}

std::optional<int> MainWindow::nextZoom() const {
    for (int p : ZOOM_PERCENTS)
        if (p > board_->zoom()) return p;
    return std::nullopt;
}

void MainWindow::offerZoomIn() {
    const std::optional<int> next = nextZoom();
    zoomInItem_->setEnabled(!playbackRunning_ && next && zoomFits(*next));
}

void MainWindow::zoomIn() {
    const std::optional<int> next = nextZoom();
    if (next && zoomFits(*next)) setZoom(*next);
}

void MainWindow::zoomOut() {
    int smaller = 100;
    for (int p : ZOOM_PERCENTS)
        if (p < board_->zoom()) smaller = p;
    setZoom(smaller);
}

void MainWindow::zoomToOriginal() { setZoom(100); }

// ---- GameView ----------------------------------------------------------------

TileImages MainWindow::tiles() const { return TileImages(*pictures_, session_->tilePictures()); }

bool MainWindow::hasPicture(CellCode code) const { return session_ && !tiles().image(code).isNull(); }

void MainWindow::gameChanged(const Game& game) {
    const GameSnapshot now = game.snapshot();
    if (now.clears != shownClears_) {
        shownClears_ = now.clears;
        board_->clear();
    }
    if (now.repaints != shownRepaints_) {
        shownRepaints_ = now.repaints;
        board_->forgetCells();
    }
    std::array<CellCode, BOARD_CELLS> codes{};
    const int rows = std::min(now.position.rows(), BOARD_ROWS), cols = std::min(now.position.cols(), BOARD_COLS);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) codes[static_cast<std::size_t>(row * BOARD_COLS + col)] = now.codeAt(row, col);
    board_->showCells(codes);
    showTexts(now);
    if (shownCaption_ != now.caption) {
        shownCaption_ = now.caption;
        setCaption(now.caption);
    }
    showStatus(now.status);
}

// Most steps change a digit or two of the position and step texts and
// nothing else.
void MainWindow::showTexts(const GameSnapshot& now) {
    if (std::string text = now.positionText(); text != shownPosition_) {
        shownPosition_ = std::move(text);
        const QString shown = q(shownPosition_);
        label2_->setText(shown);
        statusPart0_->setText(shown);
    }
    if (std::string text = now.stepsText(); text != shownSteps_) {
        shownSteps_ = std::move(text);
        const QString shown = q(shownSteps_);
        label1_->setText(shown);
        statusPart1_->setText(shown);
    }
    if (std::string text = now.pushesText(); text != shownPushes_) {
        shownPushes_ = std::move(text);
        statusPart2_->setText(q(shownPushes_));
    }
}

void MainWindow::setCaption(const std::string& text) {
    setWindowTitle(q(text));
    // A window's title bar shows no tooltip: the board says where the
    // imported level the caption names came from.
    if (session_) {
        const std::optional<LevelOrigin> origin = session_->store().levelOrigin(Game::captionLevel(text));
        board_->setToolTip(origin ? q(originNote(*origin)) : QString());
    }
}

void MainWindow::setAnimationInterval(int milliseconds) {
    if (milliseconds <= 0) animationTimer_.stop();
    else animationTimer_.start(milliseconds);
}

void MainWindow::setMoveSoundTimerInterval(int milliseconds) {
    if (milliseconds <= 0) moveSoundTimer_.stop();
    else moveSoundTimer_.start(milliseconds);
}

void MainWindow::showStatus(const GameStatus& status) {
    const bool wasRunning = playbackRunning_;
    playbackRunning_ = status.mode == GameMode::playbackRunning;
    showPlaybackProgress();
    if (offeredFor_ == status) return;
    offerCommands(status);
    soundItem_->setChecked(status.soundOn);
    buttons_[ToolbarButton::Sound]->setChecked(status.soundOn);
    if (wasRunning && !playbackRunning_) board_->setFocus();
}

void MainWindow::offerCommands(const GameStatus& status) {
    for (const CommandRow& row : COMMAND_TABLE) {
        const bool on = offered(row, status);
        menuAction(row.item)->setEnabled(on);
        // A disabled menu still lets its items' shortcuts through: the items
        // go with their menu.
        if (row.item == MenuItem::DesignMenu)
            for (QAction* a : designMenu_->actions()) a->setEnabled(on);
        if (row.item == MenuItem::Undo) buttons_[ToolbarButton::Undo]->setEnabled(on);
        if (row.item == MenuItem::StepBack) buttons_[ToolbarButton::StepBack]->setEnabled(on);
        if (row.item == MenuItem::StepForward) buttons_[ToolbarButton::StepForward]->setEnabled(on);
    }
    for (QAction* a : otherCommands_)
        a->setEnabled(!playbackRunning_ || a == recordingMenu_->menuAction() || a == viewMenu_->menuAction());
    offerZoomIn();
    for (QAction* a : {pasteLevelItem_, pasteStepsItem_}) a->setEnabled(menuAction(MenuItem::ChooseLevel)->isEnabled());
    offeredFor_ = status;
}

void MainWindow::showAssist(const AssistStatus& status) {
    if (status == shownAssist_) return;
    shownAssist_ = status;
    QList<QPoint> squares;
    for (const Square& box : status.marked) squares += QPoint(box.col, box.row);
    board_->setMarkedSquares(squares);
    assistPart_->setText(q(status.text));
    deadlockItem_->setChecked(status.deadlockWarning);
}

// ---- events ------------------------------------------------------------------

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (!session_ || closing_) return;
    event->accept();
    if (playbackRunning_) {
        if (event->key() == Qt::Key_Escape) session_->recording().stopPlayback();
        else steerPlayback(*event);
        return;
    }
    // Esc unmarks a box marked for pushing, and is spent on it; an arrow key
    // unmarks it and steps as ever.
    if (event->key() == Qt::Key_Escape && session_->navigator().unmarkBox()) return;
    if (directionOfKey(keyCodeOf(event->key()))) session_->navigator().unmarkBox();
    // Esc stops every search and walk; any other key stops only the
    // solver's walk. A key spent on stopping does nothing else; Esc with
    // nothing to stop clicks as every other key does.
    if (event->key() == Qt::Key_Escape ? session_->stopWalks() : session_->assistant().stopWalk()) return;
    session_->driver().press(keyCodeOf(event->key()));
}

bool MainWindow::steerPlayback(const QKeyEvent& event) {
    // The keys run the 视图 menu's steering items, so the two never differ.
    MenuItem item;
    switch (event.key()) {
        case Qt::Key_Space: item = MenuItem::PauseOrGoOn; break;
        case Qt::Key_Left: item = MenuItem::StepBack; break;
        case Qt::Key_Right: item = MenuItem::StepForward; break;
        case Qt::Key_Home: item = MenuItem::JumpToStart; break;
        case Qt::Key_End: item = MenuItem::JumpToEnd; break;
        // + without Shift on most keyboards is the = key.
        case Qt::Key_Plus:
        case Qt::Key_Equal: item = MenuItem::Faster; break;
        case Qt::Key_Minus: item = MenuItem::Slower; break;
        default: return false;
    }
    menuAction(item)->trigger();
    return true;
}

void MainWindow::showPlaybackProgress() {
    if (!session_) return;
    const RecordingController& rec = session_->recording();
    const bool steering = rec.steering();
    if (steering) {
        const PlaybackProgress progress = rec.progress();
        playbackPart_->setText(q(RecordingController::progressText(progress)));
        // A running playback is taken over once paused: the position to go on from stays put.
        menuAction(MenuItem::TakeOver)->setEnabled(progress.paused);
    }
    if (steering == playbackPart_->isHidden()) {
        statusPart0_->setVisible(!steering);
        playbackPart_->setVisible(steering);
    }
}

void MainWindow::takeOverPlayback() {
    const std::string refusal = session_->takeOverPlayback();
    if (!refusal.empty()) session_->dialogs().messageBox(refusal, GameSession::TAKE_OVER_TITLE);
    board_->setFocus();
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
    if (session_ && session_->assistant().stopWalk()) return;
    if (session_ && !playbackRunning_ && event->button() == Qt::LeftButton) {
        const QWidget* under = childAt(event->position().toPoint());
        if (!under || under == centralWidget()) session_->game().windowClicked();
    }
    QMainWindow::mousePressEvent(event);
}

void MainWindow::boardPressed(Qt::MouseButton button, int row, int col) {
    if (!session_ || playbackRunning_ || session_->assistant().stopWalk()) return;
    if (button == Qt::LeftButton) session_->navigator().clickToMove(row, col);
    else if (button == Qt::RightButton) session_->navigator().clickToPushLine(row, col);
}

void MainWindow::boardShiftPressed(int row, int col) {
    if (!session_ || playbackRunning_ || session_->assistant().stopWalk()) return;
    session_->navigator().shiftClick(row, col);
}

void MainWindow::showChosenBox() {
    const ClickNavigator& navigator = session_->navigator();
    QPoint box;
    QList<QPoint> reach;
    if (const auto marked = navigator.markedBox()) {
        box = QPoint(marked->second, marked->first);
        for (int row = 1; row <= BOARD_ROWS; ++row)
            for (int col = 1; col <= BOARD_COLS; ++col)
                if (navigator.markReaches(row, col)) reach += QPoint(col, row);
    }
    board_->setChosenBox(box, reach);
    const QString outOfReach = q(ClickNavigator::OUT_OF_REACH_TEXT);
    if (navigator.outOfReach()) statusBar()->showMessage(outOfReach);
    else if (statusBar()->currentMessage() == outOfReach) statusBar()->clearMessage();
}

void MainWindow::quitGame() { close(); }

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (session_ && !playbackRunning_ && event->mimeData()->hasUrls() && event->mimeData()->urls().value(0).isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!session_ || playbackRunning_ || !event->mimeData()->hasUrls()) return;
    const QString path = event->mimeData()->urls().value(0).toLocalFile();
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    session_->stopWalks();
    const QByteArray local = path.toUtf8();
    const std::string file(local.constData(), static_cast<std::size_t>(local.size()));
    // A recording opens only when its menu item could open one.
    if (QFileInfo(path).suffix().compare(QStringLiteral("rec"), Qt::CaseInsensitive) == 0) {
        if (menuAction(MenuItem::OpenRecording)->isEnabled()) session_->recording().openRecordingFile(file);
    } else {
        importLevelFile(file);
    }
    board_->setFocus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closing_ && session_) {
        closing_ = true;
        animationTimer_.stop();
        session_->saveSettingsAndQuit();
        if (quitHandler_) quitHandler_();
    }
    event->accept();
}

// ---- commands that open windows -----------------------------------------------

void MainWindow::chooseLevel() {
    Game& game = session_->game();
    const int chosen = showLevelSelectWindow(game.state().currentLevel, windowMemory_.selectPictureFrame, this);
    game.chooseLevel(chosen);
    board_->setFocus();
}

void MainWindow::openLevelList() {
    SchemeStore& store = session_->store();
    Dialogs& dialogs = session_->dialogs();
    const auto deleteCollection = [&store, &dialogs](const std::string& name, int levels) {
        if (dialogs.messageBox("要删除关卡集“" + shortTitle(name) + "”的" + std::to_string(levels) +
                                   "个关卡吗？删除后不能恢复。",
                               "删除关卡集", MessageButtons::OkCancel) != MessageResult::Ok)
            return false;
        if (!store.deleteCollection(name).empty()) return true;
        dialogs.messageBox("无法写入存档文件\n" + store.filePath(), "删除关卡集");
        return false;
    };
    LevelListLayout layout = session_->levelListLayout();
    const LevelListChoice choice = showLevelListWindow(
        listLevels(store, session_->keptResults()), session_->game().state().currentLevel,
        [&store](const LevelEntry& e) { return levelMapOf(store, e); }, tiles(), layout, this, deleteCollection);
    session_->setLevelListLayout(layout);
    board_->setFocus();
    if (choice.kind == LevelListChoice::Kind::Play) {
        session_->game().chooseLevel(choice.entry.level);
    } else if (choice.kind == LevelListChoice::Kind::WatchBest) {
        session_->recording().playSolution(keysOfLurd(choice.entry.bests.byMoves->lurd),
                                           levelMapOf(store, choice.entry), choice.entry.level);
    }
}

void MainWindow::openLevelEditor() {
    const bool added = showLevelEditorWindow(session_->store(), session_->dialogs(), tiles(), this);
    session_->levelEditorClosed(added);
    board_->setFocus();
}

void MainWindow::openSchemeDesigner() {
    showSchemeDesignerWindow({session_->store(), session_->dialogs(), session_->pictures(), session_->sound()},
                             windowMemory_.designer, this);
    board_->setFocus();
}

void MainWindow::openSchemeChooser() {
    const bool accepted = showSchemeChooserWindow(session_->store(), session_->names(), this);
    session_->schemeChooserClosed(accepted);
    board_->setFocus();
}

void MainWindow::openAbout() {
    showAboutWindow(tiles(), session_->sound(), session_->game().state().sounds[SoundSlot::backgroundMusic], this);
    board_->setFocus();
}

void MainWindow::openHelp() {
    // The desktop's own handler opens the page; no command line is built.
    // When no program takes it, the player is told where the page is, so
    // he can open it himself.
    const std::string path = session_->helpFilePath();
    const QString page = q(path);
    if (!QFile::exists(page))
        session_->dialogs().messageBox("帮助文件不存在:\n" + path, "帮助");
    else if (!(helpOpener_ ? helpOpener_(page) : QDesktopServices::openUrl(QUrl::fromLocalFile(page))))
        session_->dialogs().messageBox("没有可以打开帮助文件的程序。帮助文件在:\n" + path, "帮助");
    board_->setFocus();
}

// ---- level collections and the clipboard ---------------------------------------

void MainWindow::showImportOutcome(const std::string& message) { session_->dialogs().messageBox(message, IMPORT_TITLE); }

ImportOutcome MainWindow::importAsking(const std::string& title,
                                       const std::function<ImportOutcome(const CopiesQuestion&)>& import) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportOutcome outcome = import([&](std::size_t known, std::size_t fresh) {
        QApplication::restoreOverrideCursor();
        const bool copies = session_->dialogs().messageBox(copiesQuestionText(known, fresh), title,
                                                           MessageButtons::OkCancel) == MessageResult::Ok;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return copies;
    });
    QApplication::restoreOverrideCursor();
    return outcome;
}

void MainWindow::importLevelFile(const std::string& path) {
    showImportOutcome(importAsking(IMPORT_TITLE, [&](const CopiesQuestion& addCopies) {
                          return importLevelCollectionFile(session_->store(), path, addCopies);
                      }).message);
}

std::string MainWindow::collectionFolder() const {
    const std::string remembered = rememberedCollectionFolder(session_->settingsPath());
    if (!remembered.empty() && QFileInfo(q(remembered)).isDir()) return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (QFileInfo(documents).isDir() ? documents : QDir::homePath()).toStdString();
}

void MainWindow::collectionFileChosen(const std::string& path) {
    rememberCollectionFolder(session_->settingsPath(), QFileInfo(q(path)).absolutePath().toStdString());
}

void MainWindow::importLevels() {
    const std::optional<std::string> path =
        session_->dialogs().openFileDialog(IMPORT_TITLE, COLLECTION_FILTER, collectionFolder());
    if (path) {
        collectionFileChosen(*path);
        importLevelFile(*path);
    }
    board_->setFocus();
}

void MainWindow::exportLevels() {
    const std::optional<std::string> path =
        session_->dialogs().saveFileDialog(EXPORT_TITLE, COLLECTION_FILTER, ".xsb", collectionFolder());
    if (path) {
        collectionFileChosen(*path);
        const ExportedCollection exported = exportLevelCollection(session_->store());
        if (!writeWholeFile(*path, Bytes(exported.text.begin(), exported.text.end())))
            session_->dialogs().messageBox("关卡集保存失败:\n" + *path, EXPORT_TITLE);
        else
            session_->dialogs().messageBox("已导出" + std::to_string(exported.levels) + "个关卡:\n" + absolutePath(*path),
                                           EXPORT_TITLE);
    }
    board_->setFocus();
}

void MainWindow::copyLevel() { setClipboardText(positionText(session_->game().state())); }

void MainWindow::copySteps() { setClipboardText(attemptMoves(session_->game().state())); }

void MainWindow::pasteLevel() {
    const std::string text = clipboardText();
    if (text.size() > MAX_COLLECTION_BYTES) {
        session_->dialogs().messageBox(overCapMessage("剪贴板里的文字"), PASTE_LEVEL_TITLE);
    } else {
        const ImportOutcome outcome = importAsking(PASTE_LEVEL_TITLE, [&](const CopiesQuestion& addCopies) {
            return importLevelCollection(session_->store(), text, addCopies, "剪贴板");
        });
        if (outcome.found == 0) session_->dialogs().messageBox("剪贴板里没有关卡。", PASTE_LEVEL_TITLE);
        else if (outcome.found == 1 && outcome.added.size() == 1) session_->game().chooseLevel(outcome.added.front());
        else showImportOutcome(outcome.message);
    }
    board_->setFocus();
}

void MainWindow::pasteSteps() {
    const std::string text = clipboardText();
    if (text.size() > MAX_COLLECTION_BYTES) {
        session_->dialogs().messageBox(overCapMessage("剪贴板里的文字"), PASTE_STEPS_TITLE);
        return;
    }
    const LurdMoves moves = readLurd(text);
    if (moves.problem != LurdProblem::None) {
        session_->dialogs().messageBox(lurdProblemMessage(text, moves), PASTE_STEPS_TITLE);
        return;
    }
    if (moves.keys.empty()) {
        session_->dialogs().messageBox("剪贴板里没有步骤。", PASTE_STEPS_TITLE);
        return;
    }
    session_->game().restartLevel();
    session_->navigator().playSteps(moves.keys, [this](std::size_t failed) {
        if (failed > 0) session_->dialogs().messageBox("第" + std::to_string(failed) + "步走不通", PASTE_STEPS_TITLE);
    });
}

// ---- saved positions ------------------------------------------------------------

void MainWindow::savePosition() {
    const int level = session_->game().state().currentLevel;
    // With no level on the board (none could be loaded) there is nothing to keep.
    if (level < 1) return;
    const std::string said = session_->savePosition() ? "第" + std::to_string(level) + "关的局面保存好了。"
                                                      : "无法写入存档文件\n" + session_->store().filePath();
    session_->dialogs().messageBox(said, GameSession::SAVE_POSITION_TITLE);
    board_->setFocus();
}

void MainWindow::restorePosition() {
    const int level = session_->game().state().currentLevel;
    if (level < 1) return;
    const SavedPositions saved = session_->savedPositions();
    if (saved.positions.empty()) {
        std::string text = "第" + std::to_string(level) + "关还没有保存的局面。";
        if (saved.unreadable > 0)
            text += "\n存档里有" + std::to_string(saved.unreadable) +
                    "个这一关的局面读不出来（记录坏了，或不是本游戏写的）。";
        session_->dialogs().messageBox(text, GameSession::RESTORE_POSITION_TITLE);
    } else if (const std::optional<std::size_t> chosen = showSavedPositionsWindow(level, saved, tiles(), this)) {
        const std::string refusal = session_->restorePosition(saved.positions[*chosen]);
        if (!refusal.empty()) session_->dialogs().messageBox(refusal, GameSession::RESTORE_POSITION_TITLE);
    }
    board_->setFocus();
}

}  // namespace tarrik
