/*
 * Lays out the 方案设计 dialog at fixed pixel positions in three groups: scene, man and music. Each
 * group has a scheme list, picture boxes or sound radio buttons, and buttons to add, delete and
 * write back a scheme. The window only shows things and forwards input: every double click, radio
 * click, list activation and button press calls a method on designer_. What to show comes in
 * through showSchemeList, showPicture, showSelectedSoundSlot and stretchOntoCanvas. Picture boxes
 * are addressed by tags from 1 and sound buttons by tags from FIRST_SOUND_TAG.
 */
#include "gui/SchemeDesignerWindow.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "gui/BoardWidget.h"
#include "gui/PictureBox.h"
#include "gui/SchemeListCombo.h"
#include "gui/Windows.h"

namespace tarrik {

namespace {

// Sound buttons carry tags from 101 upward, apart from the picture tags that start at 1;
// soundButton maps a tag back to slot index tag - 101.
constexpr int FIRST_SOUND_TAG = 101;
constexpr int COMBO_HEIGHT = 24;

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Button captions longer than their designed width ("更新到数据库" on a
// 48-pixel button) break onto a second line instead of being clipped; the
// button's text itself stays whole.
class WrappingButton : public QPushButton {
public:
    WrappingButton(const char* text, QWidget* parent) : QPushButton(q(text), parent) {}

protected:
    // The style draws the button with its text cleared, then the full text is drawn wrapped inside
    // a 2-pixel inset, greyed when the button is disabled.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        p.drawItemText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(),
                       text(), QPalette::ButtonText);
    }
};

QPushButton* addButton(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* button = new WrappingButton(text, parent);
    button->setObjectName(q(name));
    button->setGeometry(geometry);
    // Without auto-default, Enter in the dialog does not press whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

void addLabel(QWidget* parent, const char* name, const char* text, QRect geometry,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(q(text), parent);
    label->setObjectName(q(name));
    label->setGeometry(geometry);
    label->setAlignment(align);
}

QComboBox* addCombo(QWidget* parent, const char* name, int x, int y, int width) {
    auto* box = new QComboBox(parent);
    box->setObjectName(q(name));
    box->setGeometry(x, y, width, COMBO_HEIGHT);
    return box;
}

QGroupBox* addGroup(QWidget* parent, const char* name, const char* title, QRect geometry) {
    auto* group = new QGroupBox(q(title), parent);
    group->setObjectName(q(name));
    group->setGeometry(geometry);
    return group;
}

// PNG keeps every pixel of the snapshot exactly, and the picture loader reads it back.
Bytes pngBytesOf(const QImage& image) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    // A failed save gives empty bytes, the same result stretchOntoCanvas gives for a picture that
    // does not decode.
    if (!image.save(&buffer, "PNG")) return {};
    return Bytes(encoded.begin(), encoded.end());
}

}  // namespace

SchemeDesignerWindow::SchemeDesignerWindow(SchemeDesignerServices services, DesignerSounds& sounds, QWidget* parent)
    : QDialog(parent), designer_(services, sounds, *this) {
    setObjectName(QStringLiteral("SchemeDesignerWindow"));
    setWindowTitle(QStringLiteral("方案设计"));
    setFixedSize(573, 374);
    setModal(true);
    // All three groups are built before designer_.open at the end, so whatever it shows finds its
    // widgets in place.
    buildSceneGroup();
    buildManGroup();
    buildMusicGroup();

    // The build functions give tags 1 to 6 to the scene pictures and 7 to 14 to the man's. The tag
    // is kept as a string property and captured by value for the double-click call.
    for (int tag = 1; tag <= DESIGNER_PICTURE_COUNT; ++tag) {
        PictureBox* box = pictureBox(tag);
        box->setProperty("tag", QString::number(tag));
        connect(box, &PictureBox::doubleClicked, this, [this, tag] { designer_.pickPicture(tag); });
    }
    // Slot numbers start at 1, so slot n uses soundButtons_[n - 1].
    for (int slot = 1; slot <= DESIGNER_SOUND_SLOTS; ++slot)
        connect(soundButtons_[static_cast<std::size_t>(slot - 1)], &QRadioButton::clicked, this,
                [this, slot] { designer_.selectAndPlaySound(slot); });
    for (SchemeKind kind : {SchemeKind::Scene, SchemeKind::Man, SchemeKind::Music}) {
        // `activated` comes only from the player: refilling a list selects
        // an item without showing it, so the boxes keep what they showed.
        connect(schemeList(kind), &QComboBox::activated, this, [this, kind](int item) { designer_.chooseScheme(kind, item); });
    }
    designer_.open();
}

void SchemeDesignerWindow::buildSceneGroup() {
    QGroupBox* g = addGroup(this, "分组框1", "场景方案", {8, 8, 144, 336});
    lists_[index(SchemeKind::Scene)] = addCombo(g, "场景方案组合框", 16, 24, 112);
    struct Cell {
        const char* label;
        const char* text;
        QRect labelAt;
        QPoint boxAt;
    };
    const Cell cells[] = {
        {"标签1", "背景图", {16, 56, 48, 24}, {24, 88}},
        {"标签2", "墙图", {80, 56, 48, 24}, {88, 88}},
        {"标签3", "地板图", {16, 128, 48, 24}, {24, 160}},
        {"标签4", "黄箱子图", {80, 128, 48, 24}, {88, 160}},
        {"标签5", "箱子位置图", {8, 200, 64, 24}, {24, 232}},
        {"标签6", "红箱子图", {80, 200, 48, 24}, {88, 232}},
    };
    // Scene pictures take tags 1 to 6 in the order of cells, and boxes_ holds each at index tag -
    // 1.
    int tag = 1;
    for (const Cell& c : cells) {
        addLabel(g, c.label, c.text, c.labelAt);
        auto* box = new PictureBox(g);
        box->setObjectName(QStringLiteral("图片框%1").arg(tag));
        // Each box is one board cell, CELL_PIXELS square.
        box->setGeometry(QRect(c.boxAt, QSize(CELL_PIXELS, CELL_PIXELS)));
        boxes_[static_cast<std::size_t>(tag - 1)] = box;
        ++tag;
    }
    auto* add = addButton(g, "新建场景方案按钮", "新建方案", {8, 272, 64, 24});
    auto* remove = addButton(g, "删除场景方案按钮", "删除方案", {8, 304, 64, 24});
    auto* update = addButton(g, "更新场景数据按钮", "更新到数据库", {80, 272, 48, 56});
    connect(add, &QPushButton::clicked, this, [this] { designer_.newScheme(SchemeKind::Scene); });
    connect(remove, &QPushButton::clicked, this, [this] { designer_.deleteScheme(SchemeKind::Scene); });
    connect(update, &QPushButton::clicked, this, [this] { designer_.writeBack(SchemeKind::Scene); });
}

void SchemeDesignerWindow::buildManGroup() {
    QGroupBox* g = addGroup(this, "分组框2", "小人方案", {152, 8, 240, 336});
    lists_[index(SchemeKind::Man)] = addCombo(g, "小人方案组合框", 16, 24, 208);
    // A cross around 104, 144: each direction's first frame outside, its
    // second next to the centre, in the store's field order up, down, left, right.
    const QPoint at[] = {{104, 80}, {104, 112}, {104, 208}, {104, 176},
                         {40, 144}, {72, 144},  {168, 144}, {136, 144}};
    // Tags 7 to 14 follow at[] in order, so tag 7 is up's first frame at the top and tag 14 is
    // right's second, next to the centre.
    for (int i = 0; i < 8; ++i) {
        const int tag = 7 + i;
        auto* box = new PictureBox(g);
        box->setObjectName(QStringLiteral("图片框%1").arg(tag));
        box->setGeometry(QRect(at[i], QSize(CELL_PIXELS, CELL_PIXELS)));
        boxes_[static_cast<std::size_t>(tag - 1)] = box;
    }
    const Qt::Alignment centred = Qt::AlignCenter;
    addLabel(g, "标签7", "上", {104, 48, 30, 30}, centred);
    addLabel(g, "标签9", "下", {104, 240, 30, 30}, centred);
    addLabel(g, "标签10", "左", {8, 144, 30, 30}, centred);
    addLabel(g, "标签8", "右", {200, 144, 30, 30}, centred);

    // The canvas only serves to redraw odd-sized pictures; the player need not see it.
    canvas_ = new BoardWidget(1, 1, g);
    canvas_->setObjectName(QStringLiteral("画板1"));
    canvas_->setGeometry(8, 176, CELL_PIXELS, CELL_PIXELS);
    canvas_->setFocusPolicy(Qt::NoFocus);
    // It stays hidden, yet stretchOntoCanvas still draws on it and reads back its snapshot.
    canvas_->hide();

    auto* add = addButton(g, "新建小人方案按钮", "新建方案", {8, 296, 64, 24});
    auto* remove = addButton(g, "删除小人方案按钮", "删除方案", {80, 296, 64, 24});
    auto* update = addButton(g, "更新小人数据按钮", "更新到数据库", {152, 296, 80, 24});
    connect(add, &QPushButton::clicked, this, [this] { designer_.newScheme(SchemeKind::Man); });
    connect(remove, &QPushButton::clicked, this, [this] { designer_.deleteScheme(SchemeKind::Man); });
    connect(update, &QPushButton::clicked, this, [this] { designer_.writeBack(SchemeKind::Man); });
}

void SchemeDesignerWindow::buildMusicGroup() {
    QGroupBox* g = addGroup(this, "分组框3", "音乐方案", {392, 8, 168, 336});
    lists_[index(SchemeKind::Music)] = addCombo(g, "音乐方案组合框", 16, 24, 144);
    // Slot i + 1 is named names[i]. The radio buttons share the parent g, so checking one unchecks
    // the others.
    const char* const names[DESIGNER_SOUND_SLOTS] = {"移动音乐", "结束音乐", "推箱音乐", "重来音乐",
                                            "禁止音乐", "点击音乐", "撤消音乐", "背景音乐"};
    for (int i = 0; i < DESIGNER_SOUND_SLOTS; ++i) {
        auto* button = new QRadioButton(q(names[i]), g);
        button->setObjectName(QStringLiteral("单选框%1").arg(i + 1));
        button->setProperty("tag", QString::number(FIRST_SOUND_TAG + i));
        // Buttons stack 24 pixels apart from y 56, so the eighth lands at y 224, above the buttons
        // at 272.
        button->setGeometry(24, 56 + 24 * i, 80, 24);
        soundButtons_[static_cast<std::size_t>(i)] = button;
    }
    auto* add = addButton(g, "新建音乐方案", "新建方案", {8, 272, 64, 24});
    auto* change = addButton(g, "更改音乐", "更改所选音乐", {80, 272, 80, 24});
    auto* remove = addButton(g, "删除音乐方案", "删除方案", {8, 304, 64, 24});
    auto* update = addButton(g, "更新音乐数据按钮", "更新到数据库", {80, 304, 80, 24});
    connect(add, &QPushButton::clicked, this, [this] { designer_.newScheme(SchemeKind::Music); });
    connect(change, &QPushButton::clicked, this, [this] { designer_.changeSound(); });
    connect(remove, &QPushButton::clicked, this, [this] { designer_.deleteScheme(SchemeKind::Music); });
    connect(update, &QPushButton::clicked, this, [this] { designer_.writeBack(SchemeKind::Music); });
}

PictureBox* SchemeDesignerWindow::pictureBox(int tag) const {
    // Tags outside 1 to boxes_.size() give null, which showPicture then ignores.
    if (tag < 1 || tag > static_cast<int>(boxes_.size())) return nullptr;
    return boxes_[static_cast<std::size_t>(tag - 1)];
}

QRadioButton* SchemeDesignerWindow::soundButton(int tag) const {
    const int slot = tag - FIRST_SOUND_TAG;
    // Example: tag 101 gives slot 0, the first button; tag 100 gives slot -1 and so null.
    if (slot < 0 || slot >= DESIGNER_SOUND_SLOTS) return nullptr;
    return soundButtons_[static_cast<std::size_t>(slot)];
}

void SchemeDesignerWindow::showSchemeList(SchemeKind kind, const std::vector<ListedRecord>& items, int selected) {
    QComboBox& list = *schemeList(kind);
    fillRecordCombo(list, RecordListing{items, false});
    // Signals are blocked so that choosing the item after the refill emits nothing from the list.
    const QSignalBlocker quiet(&list);
    list.setCurrentIndex(selected);
}

void SchemeDesignerWindow::showPicture(int tag, const Bytes& fileBytes) {
    if (PictureBox* box = pictureBox(tag)) box->setPicture(fileBytes);
}

void SchemeDesignerWindow::showSelectedSoundSlot(int slot) {
    // Slot n maps to tag FIRST_SOUND_TAG - 1 + n, so slot 1 is tag 101, the first button; a slot
    // out of range checks nothing.
    if (QRadioButton* button = soundButton(FIRST_SOUND_TAG - 1 + slot)) button->setChecked(true);
}

// Returns empty bytes when fileBytes do not decode, or when the PNG cannot be written.
Bytes SchemeDesignerWindow::stretchOntoCanvas(const Bytes& fileBytes, int side) {
    const QImage picture = QImage::fromData(fileBytes.data(), static_cast<int>(fileBytes.size()));
    if (picture.isNull()) return {};
    // The picture is drawn at the canvas's top left, stretched to side by side pixels.
    canvas_->drawPicture(picture, 0, 0, side, side);
    // The canvas may keep more pixels than it shows; the picture taken is its 30 x 30 view.
    QImage shot = canvas_->snapshot().scaled(canvas_->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A ratio of 1 makes the scaled image's pixel size its logical size as well.
    shot.setDevicePixelRatio(1);
    return pngBytesOf(shot);
}

void showSchemeDesignerWindow(SchemeDesignerServices services, DesignerSounds& sounds, QWidget* parent) {
    // Runs modally and returns nothing; all the work is done through designer_ while the window is
    // open.
    SchemeDesignerWindow window(services, sounds, parent);
    window.exec();
}

}  // namespace tarrik
