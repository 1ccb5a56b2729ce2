#pragma once

// The modal windows the main window opens. Each is handed only what it
// works on, shows its window, waits for it to close and hands back what the
// caller needs.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelList.h"
#include "platform/Bytes.h"
#include "schemes/SchemeDesigner.h"

class QWidget;

namespace tarrik {

class TileImages;
struct SchemeNames;

// What the modal windows keep from one opening to the next.
struct WindowMemory {
    int selectPictureFrame = 0;  // the level selection's man picture due next
    DesignerSounds designer;
};

// The level number chosen: `currentLevel` when cancelled or closed.
// `pictureFrame` is the man's picture due next, kept from one opening to
// the next.
int showLevelSelectWindow(int currentLevel, int& pictureFrame, QWidget* parent);
// What the level list was closed with: a level to play, a level whose best
// solution to watch, or nothing. `layout` is what it opens with and, after,
// how it was left.
struct LevelListChoice {
    enum class Kind { None, Play, WatchBest } kind = Kind::None;
    LevelEntry entry;
};
// Asks the player whether to delete the levels imported from a collection
// (its name, how many levels the list shows of it) and deletes them; true
// when they were deleted.
using CollectionDeleter = std::function<bool(const std::string& collection, int levels)>;
// `mapOf` gives a level's map for its picture.
LevelListChoice showLevelListWindow(std::vector<LevelEntry> levels, int currentLevel,
                                    std::function<Bytes(const LevelEntry&)> mapOf, const TileImages& tiles,
                                    LevelListLayout& layout, QWidget* parent,
                                    CollectionDeleter deleteCollection = {});
// The index into saved.positions of the position chosen to restore; none
// when the window was cancelled or closed.
std::optional<std::size_t> showSavedPositionsWindow(int level, const SavedPositions& saved, const TileImages& tiles,
                                                    QWidget* parent);
// True when a new level was saved while the editor was open.
bool showLevelEditorWindow(SchemeStore& store, Dialogs& dialogs, const TileImages& tiles, QWidget* parent);
void showSchemeDesignerWindow(SchemeDesignerServices services, DesignerSounds& sounds, QWidget* parent);
// True when closed with 确定; the chosen names are then in `names`.
bool showSchemeChooserWindow(SchemeStore& store, SchemeNames& names, QWidget* parent);
// Plays `music` while open, whether or not the game's sound is on.
void showAboutWindow(const TileImages& tiles, SoundPlayer& sound, const Bytes& music, QWidget* parent);

}  // namespace tarrik
