/*
 * A modal dialog that asks for a level number and returns it to the caller. The constructor places
 * fixed-geometry widgets and starts a timer. Each tick of that timer swaps the man between two
 * built-in pictures and flips a frame counter that the caller owns, so the blinking goes on across
 * openings. 确定 converts the box's text into chosenLevel_ and accepts the dialog, while 取消 or
 * closing rejects it and leaves the caller's number in place. showLevelSelectWindow runs the
 * dialog modally and returns whichever number it holds at the end.
 */
#include "gui/LevelSelectWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "assets/BuiltInAssets.h"
#include "gui/Windows.h"
#include "levels/LevelNumber.h"

namespace tarrik {

namespace {

// The constructor only starts the timer, so the picture box stays empty until the first timeout,
// half a second after opening.
constexpr int PICTURE_INTERVAL_MS = 500;

// The man facing down in his first and second frame, always the built-in
// pictures: the dialog looks the same whatever man scheme is chosen.
constexpr std::size_t MAN_DOWN_FIRST_FRAME = 2;
constexpr std::size_t MAN_DOWN_SECOND_FRAME = 3;

QPixmap builtInManPixmap(std::size_t index) {
    const Bytes bytes = builtInManPictures().at(index);
    QPixmap pixmap;
    pixmap.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    return pixmap;
}

}  // namespace

// pictureFrame_ is a reference, so the caller's int must outlive the dialog. chosenLevel_ starts
// as currentLevel, which is what a rejected dialog hands back.
LevelSelectWindow::LevelSelectWindow(int currentLevel, int& pictureFrame, QWidget* parent)
    : QDialog(parent), pictureFrame_(pictureFrame), chosenLevel_(currentLevel) {
    setObjectName(QStringLiteral("LevelSelectWindow"));
    setWindowTitle(QStringLiteral("选关"));
    setFixedSize(246, 115);

    auto* before = new QLabel(QStringLiteral("我要试试第"), this);
    before->setObjectName(QStringLiteral("标签1"));
    before->setGeometry(16, 16, 80, 24);

    numberBox_ = new QLineEdit(QString::number(currentLevel), this);
    numberBox_->setObjectName(QStringLiteral("编辑框1"));
    numberBox_->setGeometry(96, 16, 64, 24);
    // All selected, so that the first key typed replaces the number.
    numberBox_->selectAll();
    numberBox_->setFocus();

    auto* after = new QLabel(QStringLiteral("关"), this);
    after->setObjectName(QStringLiteral("标签2"));
    after->setGeometry(160, 16, 48, 24);

    pictureBox_ = new QLabel(this);
    pictureBox_->setObjectName(QStringLiteral("图片框1"));
    pictureBox_->setGeometry(184, 16, 32, 32);
    pictureBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    okButton_ = new QPushButton(QStringLiteral("确定"), this);
    okButton_->setObjectName(QStringLiteral("按钮1"));
    okButton_->setGeometry(24, 56, 80, 24);
    // As the default button, it makes Enter in the number box run acceptNumber.
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &LevelSelectWindow::acceptNumber);

    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    cancelButton_->setObjectName(QStringLiteral("按钮2"));
    cancelButton_->setGeometry(136, 56, 80, 24);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    connect(timer_, &QTimer::timeout, this, &LevelSelectWindow::tick);
    timer_->start(PICTURE_INTERVAL_MS);
}

void LevelSelectWindow::tick() {
    // A frame of 1 shows picture 2, and any other value shows picture 3; then 1 becomes 0 and
    // anything else becomes 1. Starting from 0: picture 3 (frame now 1), then picture 2 (frame now
    // 0), and so on.
    pictureBox_->setPixmap(builtInManPixmap(pictureFrame_ == 1 ? MAN_DOWN_FIRST_FRAME : MAN_DOWN_SECOND_FRAME));
    pictureFrame_ = pictureFrame_ == 1 ? 0 : 1;
}

void LevelSelectWindow::acceptNumber() {
    // The conversion rules are levelNumberFromText's; the tests expect "12.9" to give 12, "abc" or
    // an empty box to give 0, and too many digits to give INT_MAX.
    chosenLevel_ = levelNumberFromText(numberBox_->text().toStdString());
    accept();
}

// The return value does not depend on exec's result: a rejected dialog still holds currentLevel.
int showLevelSelectWindow(int currentLevel, int& pictureFrame, QWidget* parent) {
    LevelSelectWindow window(currentLevel, pictureFrame, parent);
    window.exec();
    return window.chosenLevel();
}

}  // namespace tarrik
