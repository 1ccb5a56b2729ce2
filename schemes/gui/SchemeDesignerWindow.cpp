#include "schemes/gui/SchemeDesignerWindow.h"

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "assets/BuiltInAssets.h"
#include "mainwindow/BoardWidget.h"
#include "mainwindow/GameSession.h"
#include "mainwindow/Windows.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "schemes/gui/PictureBox.h"
#include "schemes/gui/SchemeListCombo.h"

namespace tarrik {

namespace {

constexpr int SOUND_SLOTS = 8;
constexpr int FIRST_SOUND_TAG = 101;
constexpr int COMBO_HEIGHT = 24;
constexpr int SQUARE = 30;
// A picture whose sides both differ from a square's is redrawn this size,
// leaving the canvas's last column and row as they were.
constexpr int STRETCHED_SIDE = 29;
// Generous bounds for one picture or one sound; a larger file is not read at
// all rather than tying up memory and the store.
constexpr std::size_t MAX_PICTURE_FILE_BYTES = 16u << 20;
constexpr std::size_t MAX_SOUND_FILE_BYTES = 64u << 20;

const char* const PICTURE_DIALOG_TITLE = "请选择一个图片文件";
const char* const PICTURE_FILTER = "图片文件(*.bmp;*.jpg;*.gif;*.ico;*.cur)|*.bmp;*.jpg;*.gif;*.ico;*.cur";
const char* const SOUND_DIALOG_TITLE = "请选择一个声音文件";
const char* const SOUND_FILTER = "声音文件(*.wav;*.mid)|*.WAV;*.MID";

// What distinguishes the three kinds; everything else they do alike.
struct KindWiring {
    std::string_view storeKind;
    int firstPictureTag;  // 0: the kind holds sounds, not pictures
    int pictureCount;
};

constexpr KindWiring WIRING[] = {
    {KIND_SCENE_SCHEME, 1, 6},
    {KIND_MAN_SCHEME, 7, 8},
    {KIND_MUSIC_SCHEME, 0, 0},
};

std::vector<Bytes> builtInSetOf(SchemeDesignerWindow::Kind kind) {
    switch (kind) {
        case SchemeDesignerWindow::Kind::Scene: return builtInScenePictures();
        case SchemeDesignerWindow::Kind::Man: return builtInManPictures();
        case SchemeDesignerWindow::Kind::Music: return builtInSounds();
    }
    return {};
}

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Button captions longer than their designed width ("更新到数据库" on a
// 48-pixel button) break onto a second line instead of being clipped; the
// button's text itself stays whole.
class WrappingButton : public QPushButton {
public:
    WrappingButton(const char* text, QWidget* parent) : QPushButton(q(text), parent) {}

protected:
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
    if (!image.save(&buffer, "PNG")) return {};
    return Bytes(encoded.begin(), encoded.end());
}

}  // namespace

SchemeDesignerWindow::SchemeDesignerWindow(GameSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("SchemeDesignerWindow"));
    setWindowTitle(QStringLiteral("方案设计"));
    setFixedSize(573, 374);
    setModal(true);
    buildSceneGroup();
    buildManGroup();
    buildMusicGroup();

    for (int tag = 1; tag <= static_cast<int>(boxes_.size()); ++tag) {
        PictureBox* box = pictureBox(tag);
        box->setProperty("tag", QString::number(tag));
        connect(box, &PictureBox::doubleClicked, this, [this, box] { pickPicture(*box); });
    }
    for (QRadioButton* button : soundButtons_)
        connect(button, &QRadioButton::clicked, this, [this, button] { selectAndPlaySound(*button); });

    SchemeStore& store = session_.store();
    for (Kind kind : {Kind::Scene, Kind::Man, Kind::Music}) {
        QComboBox* list = schemeList(kind);
        // `activated` comes only from the player: refilling a list selects
        // an item without showing it, so the boxes keep what they showed.
        connect(list, &QComboBox::activated, this, [this, kind] { showSelectedScheme(kind); });
        store.ensureDefaultScheme(WIRING[index(kind)].storeKind);
        fillSchemeList(kind);
    }
    checkSelectedSoundButton();
}

void SchemeDesignerWindow::buildSceneGroup() {
    QGroupBox* g = addGroup(this, "分组框1", "场景方案", {8, 8, 144, 336});
    lists_[index(Kind::Scene)] = addCombo(g, "场景方案组合框", 16, 24, 112);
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
    int tag = 1;
    for (const Cell& c : cells) {
        addLabel(g, c.label, c.text, c.labelAt);
        auto* box = new PictureBox(g);
        box->setObjectName(QStringLiteral("图片框%1").arg(tag));
        box->setGeometry(QRect(c.boxAt, QSize(SQUARE, SQUARE)));
        boxes_[static_cast<std::size_t>(tag - 1)] = box;
        ++tag;
    }
    auto* add = addButton(g, "新建场景方案按钮", "新建方案", {8, 272, 64, 24});
    auto* remove = addButton(g, "删除场景方案按钮", "删除方案", {8, 304, 64, 24});
    auto* update = addButton(g, "更新场景数据按钮", "更新到数据库", {80, 272, 48, 56});
    connect(add, &QPushButton::clicked, this, [this] { newScheme(Kind::Scene); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteScheme(Kind::Scene); });
    connect(update, &QPushButton::clicked, this, [this] { writeBack(Kind::Scene); });
}

void SchemeDesignerWindow::buildManGroup() {
    QGroupBox* g = addGroup(this, "分组框2", "小人方案", {152, 8, 240, 336});
    lists_[index(Kind::Man)] = addCombo(g, "小人方案组合框", 16, 24, 208);
    // A cross around 104, 144: each direction's first frame outside, its
    // second next to the centre, in the store's field order up, down, left, right.
    const QPoint at[] = {{104, 80}, {104, 112}, {104, 208}, {104, 176},
                         {40, 144}, {72, 144},  {168, 144}, {136, 144}};
    for (int i = 0; i < 8; ++i) {
        const int tag = 7 + i;
        auto* box = new PictureBox(g);
        box->setObjectName(QStringLiteral("图片框%1").arg(tag));
        box->setGeometry(QRect(at[i], QSize(SQUARE, SQUARE)));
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
    canvas_->setGeometry(8, 176, SQUARE, SQUARE);
    canvas_->setFocusPolicy(Qt::NoFocus);
    canvas_->hide();

    auto* add = addButton(g, "新建小人方案按钮", "新建方案", {8, 296, 64, 24});
    auto* remove = addButton(g, "删除小人方案按钮", "删除方案", {80, 296, 64, 24});
    auto* update = addButton(g, "更新小人数据按钮", "更新到数据库", {152, 296, 80, 24});
    connect(add, &QPushButton::clicked, this, [this] { newScheme(Kind::Man); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteScheme(Kind::Man); });
    connect(update, &QPushButton::clicked, this, [this] { writeBack(Kind::Man); });
}

void SchemeDesignerWindow::buildMusicGroup() {
    QGroupBox* g = addGroup(this, "分组框3", "音乐方案", {392, 8, 168, 336});
    lists_[index(Kind::Music)] = addCombo(g, "音乐方案组合框", 16, 24, 144);
    const char* const names[SOUND_SLOTS] = {"移动音乐", "结束音乐", "推箱音乐", "重来音乐",
                                            "禁止音乐", "点击音乐", "撤消音乐", "背景音乐"};
    for (int i = 0; i < SOUND_SLOTS; ++i) {
        auto* button = new QRadioButton(q(names[i]), g);
        button->setObjectName(QStringLiteral("单选框%1").arg(i + 1));
        button->setProperty("tag", QString::number(FIRST_SOUND_TAG + i));
        button->setGeometry(24, 56 + 24 * i, 80, 24);
        soundButtons_[static_cast<std::size_t>(i)] = button;
    }
    auto* add = addButton(g, "新建音乐方案", "新建方案", {8, 272, 64, 24});
    auto* change = addButton(g, "更改音乐", "更改所选音乐", {80, 272, 80, 24});
    auto* remove = addButton(g, "删除音乐方案", "删除方案", {8, 304, 64, 24});
    auto* update = addButton(g, "更新音乐数据按钮", "更新到数据库", {80, 304, 80, 24});
    connect(add, &QPushButton::clicked, this, [this] { newScheme(Kind::Music); });
    connect(change, &QPushButton::clicked, this, [this] { changeSound(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteScheme(Kind::Music); });
    connect(update, &QPushButton::clicked, this, [this] { writeBack(Kind::Music); });
}

PictureBox* SchemeDesignerWindow::pictureBox(int tag) const {
    if (tag < 1 || tag > static_cast<int>(boxes_.size())) return nullptr;
    return boxes_[static_cast<std::size_t>(tag - 1)];
}

QRadioButton* SchemeDesignerWindow::soundButton(int tag) const {
    const int slot = tag - FIRST_SOUND_TAG;
    if (slot < 0 || slot >= SOUND_SLOTS) return nullptr;
    return soundButtons_[static_cast<std::size_t>(slot)];
}

void SchemeDesignerWindow::showRecord(Kind kind, int recordNumber) {
    RecordTable& table = session_.store().table();
    if (!table.gotoRecord(recordNumber)) return;
    const KindWiring& w = WIRING[index(kind)];
    if (kind == Kind::Music) {
        std::vector<Bytes> sounds;
        for (int field = 1; field <= SOUND_SLOTS; ++field) sounds.push_back(table.readBytes(payloadField(field)));
        session_.memory().designerSounds = std::move(sounds);
        return;
    }
    for (int i = 0; i < w.pictureCount; ++i)
        pictureBox(w.firstPictureTag + i)->setPicture(table.readBytes(payloadField(i + 1)));
}

void SchemeDesignerWindow::fillSchemeList(Kind kind) {
    QComboBox& list = *schemeList(kind);
    fillRecordCombo(list, session_.store().listRecords(WIRING[index(kind)].storeKind));
    // Of several defaults the last listed one is shown.
    int shown = -1;
    for (int i = 0; i < list.count(); ++i)
        if (recordAt(list, i).name == DEFAULT_SCHEME_NAME) shown = i;
    if (shown < 0) return;
    {
        const QSignalBlocker quiet(&list);
        list.setCurrentIndex(shown);
    }
    showRecord(kind, recordAt(list, shown).recordNumber);
    if (kind == Kind::Music) {
        session_.memory().selectedSoundSlot = 1;
        checkSelectedSoundButton();
    }
}

void SchemeDesignerWindow::showSelectedScheme(Kind kind) {
    const auto selected = selectedRecord(*schemeList(kind));
    if (!selected) return;
    showRecord(kind, selected->recordNumber);
}

void SchemeDesignerWindow::newScheme(Kind kind) {
    Dialogs& dialogs = session_.dialogs();
    const std::string typed = dialogs.inputBox("输入一个新的方案名:", "新的方案", "");
    if (typed.empty()) return;
    // GB18030 keeps a character GBK lacks, so no name typed is cut or lost.
    const GbkText name = utf8ToGbk(typed);
    SchemeStore& store = session_.store();
    const std::string_view storeKind = WIRING[index(kind)].storeKind;
    if (store.findScheme(storeKind, name)) {
        dialogs.messageBox("\"" + typed + "\"方案已存在", "注意", MessageButtons::Ok);
        return;
    }
    if (!store.addScheme(storeKind, name, builtInSetOf(kind))) {
        // Nothing else tells the player the scheme was not made.
        dialogs.messageBox("方案没能写入数据库", "注意", MessageButtons::Ok);
        return;
    }
    fillSchemeList(kind);
}

void SchemeDesignerWindow::deleteScheme(Kind kind) {
    // With no item selected there is no record to name: the first record of
    // the store must not be taken for it.
    const auto selected = selectedRecord(*schemeList(kind));
    if (!selected) return;
    session_.store().deleteRecordNumber(selected->recordNumber);
    fillSchemeList(kind);
}

void SchemeDesignerWindow::writeBack(Kind kind) {
    // With no item selected there is no record to write to.
    const auto selected = selectedRecord(*schemeList(kind));
    if (!selected) return;
    std::vector<Bytes> payload;
    const KindWiring& w = WIRING[index(kind)];
    if (kind == Kind::Music) {
        payload = session_.memory().designerSounds;
        payload.resize(SOUND_SLOTS);
    } else {
        for (int i = 0; i < w.pictureCount; ++i) payload.push_back(pictureBox(w.firstPictureTag + i)->picture());
    }
    // The listed name goes back byte for byte, never through the widget's text.
    if (!session_.store().rewriteScheme(selected->recordNumber, w.storeKind, selected->name, payload)) {
        // Refilling would show the default and drop the edits the store did not take.
        session_.dialogs().messageBox("方案没能写入数据库", "注意", MessageButtons::Ok);
        return;
    }
    fillSchemeList(kind);
}

void SchemeDesignerWindow::pickPicture(PictureBox& box) {
    const auto path = session_.dialogs().openFileDialog(PICTURE_DIALOG_TITLE, PICTURE_FILTER, "");
    if (!path) return;
    const auto bytes = readWholeFile(*path, MAX_PICTURE_FILE_BYTES);
    PictureService& pictures = session_.pictures();
    const PictureHandle handle = bytes ? pictures.loadPicture(*bytes) : 0;
    if (handle == 0) {
        // Said, so that the player does not take the old picture for the new one.
        session_.dialogs().messageBox("所选文件不是可用的图片，图片没有更改:\n" + *path, "注意", MessageButtons::Ok);
        return;
    }
    const int width = pictures.pictureWidth(handle);
    const int height = pictures.pictureHeight(handle);
    if (width != SQUARE && height != SQUARE) {
        const QImage picture = QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
        canvas_->drawPicture(picture, 0, 0, STRETCHED_SIDE, STRETCHED_SIDE);
        // The canvas may keep more pixels than it shows; the picture taken is its 30 x 30 view.
        QImage shot = canvas_->snapshot().scaled(canvas_->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        shot.setDevicePixelRatio(1);
        Bytes png = pngBytesOf(shot);
        if (!png.empty()) box.setPicture(std::move(png));
    } else {
        box.setPicture(*bytes);
    }
    pictures.releasePicture(handle);
}

void SchemeDesignerWindow::selectAndPlaySound(const QRadioButton& button) {
    const int slot = button.property("tag").toString().toInt() - (FIRST_SOUND_TAG - 1);
    if (slot < 1 || slot > SOUND_SLOTS) return;
    WindowMemory& memory = session_.memory();
    memory.selectedSoundSlot = slot;
    const std::size_t at = static_cast<std::size_t>(slot - 1);
    // A preview: it plays whether or not the game's sound is switched on.
    session_.sound().play(at < memory.designerSounds.size() ? memory.designerSounds[at] : Bytes{}, false);
}

void SchemeDesignerWindow::changeSound() {
    const auto path = session_.dialogs().openFileDialog(SOUND_DIALOG_TITLE, SOUND_FILTER, "");
    if (!path) return;
    const auto bytes = readWholeFile(*path, MAX_SOUND_FILE_BYTES);
    if (!bytes || bytes->empty()) return;
    WindowMemory& memory = session_.memory();
    if (memory.selectedSoundSlot < 1 || memory.selectedSoundSlot > SOUND_SLOTS) return;
    if (memory.designerSounds.size() < SOUND_SLOTS) memory.designerSounds.resize(SOUND_SLOTS);
    memory.designerSounds[static_cast<std::size_t>(memory.selectedSoundSlot - 1)] = *bytes;
}

void SchemeDesignerWindow::checkSelectedSoundButton() {
    // The checked box always names the slot "更改所选音乐" acts on, also when
    // a refill of the music list has put the slot back to the first.
    const int slot = session_.memory().selectedSoundSlot;
    if (QRadioButton* button = soundButton(FIRST_SOUND_TAG - 1 + slot)) button->setChecked(true);
}

void showSchemeDesignerWindow(GameSession& session, QWidget* parent) {
    SchemeDesignerWindow window(session, parent);
    window.exec();
}

}  // namespace tarrik
