/*
 * Hands out the program's built-in pictures, sounds and icons as Bytes copied from byte arrays
 * declared under tarrik::embedded. Each asset name stands for an array and its length, and every
 * accessor copies that range through copyOf, so a caller owns its result and can change it without
 * touching the embedded data. The vectors come back in a fixed order, and callers take each asset
 * by its index in it.
 */
#include "assets/BuiltInAssets.h"

#include <cstddef>
#include <cstdint>

// Byte arrays generated at configure time from the files under assets/
// (see assets/CMakeLists.txt).
namespace tarrik::embedded {
// Declares both the array and its length, e.g. sceneWall and sceneWallSize, so each asset is named
// once; the length of an array is known only through its companion Size.
#define TARRIK_EMBEDDED(name)              \
  extern const std::uint8_t name[];        \
  extern const std::size_t name##Size
TARRIK_EMBEDDED(sceneBackground);
TARRIK_EMBEDDED(sceneWall);
TARRIK_EMBEDDED(sceneFloor);
TARRIK_EMBEDDED(sceneBox);
TARRIK_EMBEDDED(sceneGoal);
TARRIK_EMBEDDED(sceneBoxOnGoal);
TARRIK_EMBEDDED(manUpA);
TARRIK_EMBEDDED(manUpB);
TARRIK_EMBEDDED(manDownA);
TARRIK_EMBEDDED(manDownB);
TARRIK_EMBEDDED(manLeftA);
TARRIK_EMBEDDED(manLeftB);
TARRIK_EMBEDDED(manRightA);
TARRIK_EMBEDDED(manRightB);
TARRIK_EMBEDDED(soundMove);
TARRIK_EMBEDDED(soundFinish);
TARRIK_EMBEDDED(soundPush);
TARRIK_EMBEDDED(soundRestart);
TARRIK_EMBEDDED(soundBlocked);
TARRIK_EMBEDDED(soundClick);
TARRIK_EMBEDDED(soundUndo);
TARRIK_EMBEDDED(soundBackground);
TARRIK_EMBEDDED(canvasGrid);
TARRIK_EMBEDDED(iconUndo);
TARRIK_EMBEDDED(iconRestart);
TARRIK_EMBEDDED(iconSound);
TARRIK_EMBEDDED(iconChooseLevel);
TARRIK_EMBEDDED(iconQuit);
TARRIK_EMBEDDED(iconNewLevel);
TARRIK_EMBEDDED(iconEditScheme);
TARRIK_EMBEDDED(iconChooseScheme);
TARRIK_EMBEDDED(iconApplication);
#undef TARRIK_EMBEDDED
}  // namespace tarrik::embedded

namespace tarrik {

namespace {

// Copies the range from data to data + size into a new Bytes; a size of zero gives an empty Bytes.
Bytes copyOf(const std::uint8_t* data, std::size_t size) {
  return Bytes(data, data + size);
}

}  // namespace

// Pairs each array with its own Size, so a name and a length cannot be mixed up.
#define TARRIK_BYTES(name) copyOf(embedded::name, embedded::name##Size)

// The order of the initializer is the order callers index by; swapping two entries swaps what
// those indices show.
std::vector<Bytes> builtInScenePictures() {
  return {TARRIK_BYTES(sceneBackground), TARRIK_BYTES(sceneWall), TARRIK_BYTES(sceneFloor),
          TARRIK_BYTES(sceneBox),        TARRIK_BYTES(sceneGoal), TARRIK_BYTES(sceneBoxOnGoal)};
}

std::vector<Bytes> builtInManPictures() {
  return {TARRIK_BYTES(manUpA),   TARRIK_BYTES(manUpB),   TARRIK_BYTES(manDownA),
          TARRIK_BYTES(manDownB), TARRIK_BYTES(manLeftA), TARRIK_BYTES(manLeftB),
          TARRIK_BYTES(manRightA), TARRIK_BYTES(manRightB)};
}

std::vector<Bytes> builtInSounds() {
  return {TARRIK_BYTES(soundMove),    TARRIK_BYTES(soundFinish),  TARRIK_BYTES(soundPush),
          TARRIK_BYTES(soundRestart), TARRIK_BYTES(soundBlocked), TARRIK_BYTES(soundClick),
          TARRIK_BYTES(soundUndo),    TARRIK_BYTES(soundBackground)};
}

Bytes canvasGridPicture() { return TARRIK_BYTES(canvasGrid); }

// Each of the eight enumerators has its own array; the switch has no default, so only a value
// outside them falls through.
Bytes toolbarIconPng(ToolbarIcon icon) {
  switch (icon) {
    case ToolbarIcon::Undo: return TARRIK_BYTES(iconUndo);
    case ToolbarIcon::Restart: return TARRIK_BYTES(iconRestart);
    case ToolbarIcon::Sound: return TARRIK_BYTES(iconSound);
    case ToolbarIcon::ChooseLevel: return TARRIK_BYTES(iconChooseLevel);
    case ToolbarIcon::Quit: return TARRIK_BYTES(iconQuit);
    case ToolbarIcon::NewLevel: return TARRIK_BYTES(iconNewLevel);
    case ToolbarIcon::EditScheme: return TARRIK_BYTES(iconEditScheme);
    case ToolbarIcon::ChooseScheme: return TARRIK_BYTES(iconChooseScheme);
  }
  return {};  // a value outside the enumeration
}

Bytes applicationIconPng() { return TARRIK_BYTES(iconApplication); }

#undef TARRIK_BYTES

}  // namespace tarrik
