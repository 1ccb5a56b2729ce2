#include "editor/gui/AboutWindow.h"

#include <QTimer>

#include "mainwindow/TileImages.h"
#include "mainwindow/BoardWidget.h"
#include "mainwindow/GameSession.h"
#include "mainwindow/Windows.h"

namespace tarrik {

namespace {

// The timer's tag mirrors the step last applied, as decimal text.
const char* const STEP_TAG = "tag";

}  // namespace

AboutWindow::AboutWindow(GameSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("AboutWindow"));
    // An empty music field is silence: nothing is handed to the player then.
    const Bytes& music = session_.game().state().sounds[SoundSlot::backgroundMusic];
    if (!music.empty()) session_.sound().play(music, true);
    setWindowTitle(QStringLiteral("关于 Tarrik2.2"));
    // The window is just the scene: no margin of bare window round it.
    setFixedSize(ABOUT_SIZE * 30, ABOUT_SIZE * 30);

    scene_ = new BoardWidget(ABOUT_SIZE, ABOUT_SIZE, this);
    scene_->setObjectName(QStringLiteral("画板1"));
    scene_->setGeometry(0, 0, ABOUT_SIZE * 30, ABOUT_SIZE * 30);
    scene_->setFocusPolicy(Qt::NoFocus);
    scene_->setPictureLookup([this](CellCode code) { return tileImage(session_, code); });

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &AboutWindow::tick);

    animation_.restart();
    timer_->setProperty(STEP_TAG, QString::number(animation_.aboutStep()));
    drawScene();
    timer_->start(ABOUT_TICK_MS);
}

AboutWindow::~AboutWindow() { session_.sound().stopAllSound(); }

void AboutWindow::tick() {
    timer_->stop();
    animation_.advance();
    timer_->setProperty(STEP_TAG, QString::number(animation_.aboutStep()));
    drawScene();
    timer_->start(ABOUT_TICK_MS);
}

void AboutWindow::drawScene() {
    drawAboutGrid(
        animation_.grid(), [this](CellCode code) { return !tileImage(session_, code).isNull(); },
        [this](int row, int col, CellCode code) { scene_->drawCell(row, col, code); });
}

void showAboutWindow(GameSession& session, QWidget* parent) {
    AboutWindow window(session, parent);
    window.exec();
}

}  // namespace tarrik
