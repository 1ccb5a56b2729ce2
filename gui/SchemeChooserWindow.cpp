/*
 * Builds the 选择方案 dialog at fixed geometry: a label and a combo box for each of the scene, man and
 * music schemes, and the 确定 and 取消 buttons. fillLists makes sure each kind has its default scheme
 * in the store, then lists that kind's records. 确定 copies the selected record names into the
 * caller's SchemeNames and accepts; 取消 rejects and leaves them untouched. showSchemeChooserWindow
 * runs the dialog modally and reports whether 确定 closed it.
 */
#include "gui/SchemeChooserWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "gui/SchemeListCombo.h"
#include "gui/Windows.h"
#include "schemes/SchemeLoader.h"

namespace tarrik {

namespace {

// The closed height of a combo box; the designed heights include the list.
constexpr int COMBO_HEIGHT = 24;

// Each combo is 144 wide at the closed height, placed at x 104. The 80-wide labels sit at x 16 on
// the same rows, so each label stands left of its box.
QComboBox* addCombo(QWidget* parent, const char* name, int x, int y) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(x, y, 144, COMBO_HEIGHT);
    return box;
}

void addLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(x, y, 80, 24);
}

}  // namespace

SchemeChooserWindow::SchemeChooserWindow(SchemeStore& store, SchemeNames& names, QWidget* parent)
    : QDialog(parent), store_(store), names_(names) {
    setObjectName(QStringLiteral("SchemeChooserWindow"));
    setWindowTitle(QStringLiteral("选择方案"));
    setFixedSize(267, 183);
    setModal(true);

    addLabel(this, "标签2", "场景方案名", 16, 16);
    sceneBox_ = addCombo(this, "场景方案组合框", 104, 16);
    addLabel(this, "标签1", "小人方案名", 16, 48);
    manBox_ = addCombo(this, "小人方案组合框", 104, 48);
    addLabel(this, "标签3", "音乐方案名", 16, 80);
    musicBox_ = addCombo(this, "音乐方案组合框", 104, 80);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("按钮1"));
    ok->setGeometry(32, 112, 80, 32);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮2"));
    cancel->setGeometry(144, 112, 80, 32);
    // 确定 goes through acceptChoice, so the names are written before the dialog accepts.
    connect(ok, &QPushButton::clicked, this, [this] { acceptChoice(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        chooserAccepted_ = false;
        reject();
    });

    fillLists();
    chooserAccepted_ = false;
}

void SchemeChooserWindow::fillLists() {
    const std::pair<std::string_view, QComboBox*> lists[] = {
        {KIND_SCENE_SCHEME, sceneBox_}, {KIND_MAN_SCHEME, manBox_}, {KIND_MUSIC_SCHEME, musicBox_}};
    for (const auto& [kind, box] : lists) {
        // A deleted default comes back here, so each kind always has one to offer.
        store_.ensureDefaultScheme(kind);
        fillRecordCombo(*box, store_.listRecords(kind));
    }
}

void SchemeChooserWindow::acceptChoice() {
    // The stored bytes go back as they were listed: a name that does not
    // decode cleanly must still find its record when loaded.
    auto nameIn = [](const QComboBox& box) {
        const auto selected = selectedRecord(box);
        // A box with nothing selected yields an empty GbkText name.
        return selected ? selected->name : GbkText();
    };
    names_.sceneSchemeName = nameIn(*sceneBox_);
    names_.manSchemeName = nameIn(*manBox_);
    names_.musicSchemeName = nameIn(*musicBox_);
    chooserAccepted_ = true;
    accept();
}

bool showSchemeChooserWindow(SchemeStore& store, SchemeNames& names, QWidget* parent) {
    SchemeChooserWindow window(store, names, parent);
    window.exec();
    // Closing by the title bar or Escape rejects without setting chooserAccepted_, so this returns
    // false.
    return window.chooserAccepted();
}

}  // namespace tarrik
