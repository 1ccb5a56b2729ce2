#pragma once

// The scheme designer: where the player makes and maintains picture and
// sound schemes. It works on the store only: the pictures and sounds the
// game has loaded change on the next confirmed choice in the scheme chooser,
// never here. The pictures being edited are kept here, the sounds in a
// memory that outlives the window.

#include <array>
#include <cstddef>
#include <vector>

#include "platform/Bytes.h"
#include "platform/Services.h"
#include "schemes/SchemeStore.h"

namespace tarrik {

enum class SchemeKind { Scene, Man, Music };

// The pictures being edited by their boxes' tags: 1..6 the scene's, 7..14
// the man's, each in the store's field order.
inline constexpr int DESIGNER_PICTURE_COUNT = 14;
inline constexpr int DESIGNER_SOUND_SLOTS = 8;

// What the designer keeps from one opening to the next: the sounds of the
// music scheme shown (slots 1..8) and the slot "更改所选音乐" acts on.
struct DesignerSounds {
    std::vector<Bytes> sounds;
    int selectedSlot = 1;
};

struct SchemeDesignerServices {
    SchemeStore& store;
    Dialogs& dialogs;
    PictureService& pictures;
    SoundPlayer& sound;
};

// What the designer's window shows.
class SchemeDesignerView {
public:
    virtual ~SchemeDesignerView() = default;
    // Replaces a kind's list, with item `selected` shown selected (-1: none).
    virtual void showSchemeList(SchemeKind kind, const std::vector<ListedRecord>& items, int selected) = 0;
    // The picture of box `tag`; bytes that are no picture show nothing.
    virtual void showPicture(int tag, const Bytes& fileBytes) = 0;
    virtual void showSelectedSoundSlot(int slot) = 0;
    // Draws the picture stretched to `side` x `side` at the top left of the
    // 30 x 30 canvas, over what the canvas showed, and hands back the whole
    // canvas as a picture file; empty when that cannot be done.
    virtual Bytes stretchOntoCanvas(const Bytes& fileBytes, int side) = 0;
};

class SchemeDesigner {
public:
    SchemeDesigner(SchemeDesignerServices services, DesignerSounds& sounds, SchemeDesignerView& view)
        : s_(services), sounds_(sounds), view_(view) {}

    // What opening the window shows: each kind gets its default back if it
    // was deleted, and every list shows its default.
    void open();
    // Lists the kind's schemes and shows its default, the last listed one of
    // several: after opening and after every new, delete and write back.
    // With no default listed the pictures and sounds stay as they were.
    void fillSchemeList(SchemeKind kind);
    // The player picked item `item` of the kind's list: it becomes the
    // selected item and its record is shown, unless it is the record shown
    // already, whose edits not yet written back must not be lost by picking
    // it again. The sound slot stays as it is.
    void chooseScheme(SchemeKind kind, int item);
    // Asks for a name and adds a scheme of the built-in set under it,
    // refusing a name the kind already has.
    void newScheme(SchemeKind kind);
    // These two act on the selected item and do nothing when none is.
    void deleteScheme(SchemeKind kind);
    void writeBack(SchemeKind kind);
    // Replaces the picture of box `tag` from a file the player picks. A
    // picture that is 30 pixels neither wide nor high is redrawn 29 x 29
    // on the canvas, whose last column and row stay as they were.
    void pickPicture(int tag);
    // Selects sound slot 1..8 and plays it once, a preview heard whether or
    // not the game's sound is on.
    void selectAndPlaySound(int slot);
    // Replaces the selected slot's sound from a file the player picks.
    void changeSound();

    const std::vector<ListedRecord>& schemeList(SchemeKind kind) const { return lists_[index(kind)]; }
    int selectedIndex(SchemeKind kind) const { return selected_[index(kind)]; }
    // Precondition: 1 <= tag <= DESIGNER_PICTURE_COUNT.
    const Bytes& picture(int tag) const { return pictures_[static_cast<std::size_t>(tag - 1)]; }

private:
    static std::size_t index(SchemeKind kind) { return static_cast<std::size_t>(kind); }
    const ListedRecord* selectedRecord(SchemeKind kind) const;
    void showRecord(SchemeKind kind, int recordNumber);
    void setPicture(int tag, Bytes fileBytes);

    SchemeDesignerServices s_;
    DesignerSounds& sounds_;
    SchemeDesignerView& view_;
    std::array<std::vector<ListedRecord>, 3> lists_;
    std::array<int, 3> selected_{-1, -1, -1};
    // The item whose record the pictures or sounds hold, -1 for none: after
    // a refill that showed no default, the list may select an item whose
    // record was never shown.
    std::array<int, 3> shownItem_{-1, -1, -1};
    std::array<Bytes, DESIGNER_PICTURE_COUNT> pictures_;
};

}  // namespace tarrik
