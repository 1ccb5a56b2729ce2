#include "gui/AboutWindow.h"

#include <QTimer>

#include "gui/BoardWidget.h"
#include "gui/Windows.h"

namespace tarrik {

namespace {

// The timer's tag mirrors the step last applied, as decimal text.
const char* const STEP_TAG = "tag";

}  // namespace

AboutWindow::AboutWindow(TileImages tiles, SoundPlayer& sound, const Bytes& music, QWidget* parent)
    : QDialog(parent), tiles_(tiles), sound_(sound) {
    setObjectName(QStringLiteral("AboutWindow"));
    // An empty music field is silence: nothing is handed to the player then.
    if (!music.empty()) sound_.play(music, true);
    setWindowTitle(QStringLiteral("关于 Tarrik2.2"));
    // The window is just the scene: no margin of bare window round it.
    setFixedSize(ABOUT_SIZE * CELL_PIXELS, ABOUT_SIZE * CELL_PIXELS);

    scene_ = new BoardWidget(ABOUT_SIZE, ABOUT_SIZE, this);
    scene_->setObjectName(QStringLiteral("画板1"));
    scene_->setGeometry(0, 0, ABOUT_SIZE * CELL_PIXELS, ABOUT_SIZE * CELL_PIXELS);
    scene_->setFocusPolicy(Qt::NoFocus);
    scene_->setPictureLookup([this](CellCode code) { return tiles_.image(code); });

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &AboutWindow::tick);

    animation_.restart();
    timer_->setProperty(STEP_TAG, QString::number(animation_.aboutStep()));
    drawScene();
    timer_->start(ABOUT_TICK_MS);
}

AboutWindow::~AboutWindow() { sound_.stopAllSound(); }

void AboutWindow::tick() {
    timer_->stop();
    animation_.advance();
    timer_->setProperty(STEP_TAG, QString::number(animation_.aboutStep()));
    drawScene();
    timer_->start(ABOUT_TICK_MS);
}

void AboutWindow::drawScene() {
    drawAboutGrid(
        animation_.grid(), [this](CellCode code) { return !tiles_.image(code).isNull(); },
        [this](int row, int col, CellCode code) { scene_->drawCell(row, col, code); });
}

void showAboutWindow(const TileImages& tiles, SoundPlayer& sound, const Bytes& music, QWidget* parent) {
    AboutWindow window(tiles, sound, music, parent);
    window.exec();
}

}  // namespace tarrik
