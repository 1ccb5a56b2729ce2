#pragma once

// What a level's picture shows beyond its puzzle: holes in the room and
// pillars standing alone.

#include <string>
#include <vector>

#include "levels/LevelText.h"

namespace tarrik {

// The squares the man can walk to with the boxes taken away (boxes and
// goals count as floor), indexed as TextLevel::cells.
std::vector<bool> manArea(const TextLevel& level);

// Squares inside the walls that are neither wall nor reachable by the man
// (boxes and goals count as floor): a sealed pocket, drawn as a black hole
// in the room. A square is outside when it joins the edge of the picture
// through squares that are not wall. 0 for a level without a man.
int sealedSquares(const TextLevel& level);

// Wall squares with floor the man can reach on all four sides.
int lonePillars(const TextLevel& level);

// The same text for a level and its rotations and mirror images, with the
// man reduced to the top-left square he can reach: two levels with the same
// form are the same puzzle.
std::string canonicalForm(const TextLevel& level);

// The same for the room alone (its walls and floor, goals, boxes and man
// left out): two levels with the same room form differ only in where the
// boxes and goals stand.
std::string roomForm(const TextLevel& level);

}  // namespace tarrik
