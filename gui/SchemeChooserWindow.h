#pragma once

#include <QDialog>

class QComboBox;

namespace tarrik {

class SchemeStore;
struct SchemeNames;

// Lets the player pick the scene, man and music scheme by name. Each
// opening lists the store anew, starting from the first listed scheme of
// each kind rather than the one in use. 确定 writes the three selected
// names into `names`; reloading is the caller's business
// (GameSession::schemeChooserClosed).
class SchemeChooserWindow : public QDialog {
    Q_OBJECT
public:
    SchemeChooserWindow(SchemeStore& store, SchemeNames& names, QWidget* parent = nullptr);

    // True only when the window was closed with 确定.
    bool chooserAccepted() const { return chooserAccepted_; }

    QComboBox* sceneBox() const { return sceneBox_; }
    QComboBox* manBox() const { return manBox_; }
    QComboBox* musicBox() const { return musicBox_; }

private:
    void fillLists();
    void acceptChoice();

    SchemeStore& store_;
    SchemeNames& names_;
    QComboBox* sceneBox_ = nullptr;
    QComboBox* manBox_ = nullptr;
    QComboBox* musicBox_ = nullptr;
    bool chooserAccepted_ = false;
};

}  // namespace tarrik
