#pragma once

#include <QDialog>
#include <array>
#include <cstddef>

class QComboBox;
class QRadioButton;

namespace tarrik {

class BoardWidget;
class GameSession;
class PictureBox;

// Where the player makes and maintains schemes. It works on the store only:
// the pictures and sounds the game has loaded change on the next confirmed
// choice in the scheme chooser, never here. The pictures being edited live
// in the picture boxes; the sounds in the session's window memory, which
// outlives the window.
class SchemeDesignerWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Scene, Man, Music };

    explicit SchemeDesignerWindow(GameSession& session, QWidget* parent = nullptr);

    QComboBox* schemeList(Kind kind) const { return lists_[index(kind)]; }
    // Picture boxes by tag, 1..14; nullptr for any other tag.
    PictureBox* pictureBox(int tag) const;
    // Sound radio boxes by tag, 101..108; nullptr for any other tag.
    QRadioButton* soundButton(int tag) const;
    BoardWidget* canvas() const { return canvas_; }

    // Lists the kind's schemes and shows its default: after opening and after
    // every new, delete and write back, each list shows the default again.
    void fillSchemeList(Kind kind);
    // Shows the record of the item selected; the sound slot stays as it is.
    void showSelectedScheme(Kind kind);
    void newScheme(Kind kind);
    void deleteScheme(Kind kind);
    void writeBack(Kind kind);
    // Replaces the picture of a box from a file the player picks; nothing
    // reaches the store before a write back.
    void pickPicture(PictureBox& box);
    // Plays the slot of a radio box once, whether or not the game's sound is on.
    void selectAndPlaySound(const QRadioButton& button);
    // Replaces the selected slot's sound from a file the player picks.
    void changeSound();

private:
    static std::size_t index(Kind kind) { return static_cast<std::size_t>(kind); }
    void buildSceneGroup();
    void buildManGroup();
    void buildMusicGroup();
    void showRecord(Kind kind, int recordNumber);
    void checkSelectedSoundButton();

    GameSession& session_;
    std::array<QComboBox*, 3> lists_{};
    std::array<PictureBox*, 14> boxes_{};
    std::array<QRadioButton*, 8> soundButtons_{};
    BoardWidget* canvas_ = nullptr;
};

}  // namespace tarrik
