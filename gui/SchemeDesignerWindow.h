#pragma once

#include <QDialog>
#include <array>
#include <cstddef>

#include "schemes/SchemeDesigner.h"

class QComboBox;
class QRadioButton;

namespace tarrik {

class BoardWidget;
class PictureBox;

// The scheme designer's window: a list, picture boxes or sound boxes and
// buttons for each kind of scheme. It turns the player's picks and clicks
// into SchemeDesigner calls and shows what the designer says.
class SchemeDesignerWindow : public QDialog, private SchemeDesignerView {
    Q_OBJECT
public:
    SchemeDesignerWindow(SchemeDesignerServices services, DesignerSounds& sounds, QWidget* parent = nullptr);

    SchemeDesigner& designer() { return designer_; }
    QComboBox* schemeList(SchemeKind kind) const { return lists_[index(kind)]; }
    // Picture boxes by tag, 1..14; nullptr for any other tag.
    PictureBox* pictureBox(int tag) const;
    // Sound radio boxes by tag, 101..108; nullptr for any other tag.
    QRadioButton* soundButton(int tag) const;
    BoardWidget* canvas() const { return canvas_; }

private:
    static std::size_t index(SchemeKind kind) { return static_cast<std::size_t>(kind); }
    void buildSceneGroup();
    void buildManGroup();
    void buildMusicGroup();

    // SchemeDesignerView
    void showSchemeList(SchemeKind kind, const std::vector<ListedRecord>& items, int selected) override;
    void showPicture(int tag, const Bytes& fileBytes) override;
    void showSelectedSoundSlot(int slot) override;
    Bytes stretchOntoCanvas(const Bytes& fileBytes, int side) override;

    SchemeDesigner designer_;
    std::array<QComboBox*, 3> lists_{};
    std::array<PictureBox*, DESIGNER_PICTURE_COUNT> boxes_{};
    std::array<QRadioButton*, DESIGNER_SOUND_SLOTS> soundButtons_{};
    BoardWidget* canvas_ = nullptr;
};

}  // namespace tarrik
