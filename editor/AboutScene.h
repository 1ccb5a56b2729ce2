#pragma once

// The about window's little scene: a 7 x 7 level in which the man pushes one
// box round a wall from goal to goal, sixteen steps to the circuit, for as
// long as the window is open. Only the cells each step changes are scripted;
// the window draws the whole grid after every step.

#include <array>
#include <functional>
#include <span>

#include "core/CellCode.h"

namespace tarrik {

inline constexpr int ABOUT_SIZE = 7;
inline constexpr int ABOUT_STEP_COUNT = 16;
inline constexpr int ABOUT_TICK_MS = 200;

// 7 x 7 cell codes, addressed 1-based as (row, col), row-major.
struct AboutGrid {
    std::array<CellCode, ABOUT_SIZE * ABOUT_SIZE> cells{};

    // Precondition: 1 <= row, col <= 7.
    CellCode cellAt(int row, int col) const { return cells[(row - 1) * ABOUT_SIZE + (col - 1)]; }
    void setCell(int row, int col, CellCode code) { cells[(row - 1) * ABOUT_SIZE + (col - 1)] = code; }
    bool operator==(const AboutGrid&) const = default;
};

struct AboutCellChange {
    int row, col;
    CellCode code;
};

// The scene every opening starts from.
AboutGrid aboutScene();

// The cells step `step` (1..16) sets, in order; empty for any other step.
// The man gets the code a move in the game would write, so he faces the way
// he walks and a goal he stands on shows under him.
std::span<const AboutCellChange> aboutScript(int step);

// The running animation. `aboutStep` is the step last applied, 0 for none.
class AboutAnimation {
public:
    AboutAnimation() { restart(); }

    // Back to the opening scene at step 0.
    void restart();
    // One timer tick: applies the next step; after step 16 the step count
    // wraps to 0 within the same tick, so the next tick plays step 1 again.
    void advance();

    const AboutGrid& grid() const { return grid_; }
    int aboutStep() const { return step_; }

private:
    AboutGrid grid_;
    int step_ = 0;
};

// Draws the grid row by row. Drawing stops at the first cell whose code has
// no picture: the cells already drawn stay, the rest keep what they showed.
// Returns how many cells were drawn.
int drawAboutGrid(const AboutGrid& grid, const std::function<bool(CellCode)>& hasPicture,
                  const std::function<void(int row, int col, CellCode code)>& drawCell);

}  // namespace tarrik
