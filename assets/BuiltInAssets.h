#pragma once

#include <vector>

#include "platform/Bytes.h"

namespace tarrik {

// The pictures, sounds and icons the program carries inside itself, as the
// complete bytes of each file. They are drawn and synthesized by
// assets/make_assets.py; every call returns a fresh copy.

// The six scene pictures in the store's field order: background, wall,
// floor, box, goal, box on a goal. GIF87a, 30 x 30.
std::vector<Bytes> builtInScenePictures();

// The eight man pictures in the store's field order: up, down, left and
// right, two animation frames each. GIF89a, 30 x 30, sixteen colours, the
// figure on a transparent background.
std::vector<Bytes> builtInManPictures();

// The eight sounds in the store's field order: move, finish, push,
// restart, blocked, click, undo, background. 8-bit mono PCM WAV.
std::vector<Bytes> builtInSounds();

// The level editor's empty canvas: a transparent 480 x 420 GIF showing the
// 16 x 14 cell grid in yellow lines.
Bytes canvasGridPicture();

enum class ToolbarIcon { Undo, Restart, Sound, ChooseLevel, Quit, NewLevel, EditScheme, ChooseScheme };

// A 16 x 16 PNG with alpha for a toolbar button.
Bytes toolbarIconPng(ToolbarIcon icon);

// The 48 x 48 PNG shown as the windows' icon.
Bytes applicationIconPng();

}  // namespace tarrik
