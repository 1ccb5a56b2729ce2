#include "editor/AboutScene.h"

namespace tarrik {

namespace {

// clang-format off
constexpr std::array<CellCode, ABOUT_SIZE * ABOUT_SIZE> SCENE = {
    0, 1, 1, 1, 1, 0, 0,
    0, 1, 2, 2, 1, 1, 1,
    1, 1, 2, 4, 3, 57, 1,
    1, 2, 4, 1, 4, 2, 1,
    1, 2, 2, 4, 2, 1, 1,
    1, 1, 1, 2, 2, 1, 0,
    0, 0, 1, 1, 1, 1, 0,
};

// Each step is at most three cells; unused slots are never read because the
// count of each step is kept beside it.
struct Step {
    int count;
    std::array<AboutCellChange, 3> cells;
};

constexpr std::array<Step, ABOUT_STEP_COUNT> SCRIPT = {{
    {3, {{{3, 4, 7}, {3, 5, 53}, {3, 6, 2}}}},   // left, box onto the goal (3, 4)
    {3, {{{3, 3, 3}, {3, 4, 63}, {3, 5, 2}}}},   // left onto the goal, box off it
    {2, {{{3, 4, 4}, {2, 4, 51}}}},              // up
    {2, {{{2, 3, 53}, {2, 4, 2}}}},              // left
    {3, {{{2, 3, 2}, {3, 3, 57}, {4, 3, 7}}}},   // down, box onto the goal (4, 3)
    {3, {{{3, 3, 2}, {4, 3, 67}, {5, 3, 3}}}},   // down onto the goal, box off it
    {2, {{{4, 3, 4}, {4, 2, 53}}}},              // left
    {2, {{{4, 2, 2}, {5, 2, 57}}}},              // down
    {3, {{{5, 2, 2}, {5, 3, 55}, {5, 4, 7}}}},   // right, box onto the goal (5, 4)
    {3, {{{5, 3, 2}, {5, 4, 65}, {5, 5, 3}}}},   // right onto the goal, box off it
    {2, {{{5, 4, 4}, {6, 4, 57}}}},              // down
    {2, {{{6, 4, 2}, {6, 5, 55}}}},              // right
    {3, {{{6, 5, 2}, {5, 5, 51}, {4, 5, 7}}}},   // up, box onto the goal (4, 5)
    {3, {{{5, 5, 2}, {4, 5, 61}, {3, 5, 3}}}},   // up onto the goal, box off it
    {2, {{{4, 5, 4}, {4, 6, 55}}}},              // right
    {2, {{{4, 6, 2}, {3, 6, 51}}}},              // up
}};
// clang-format on

}  // namespace

AboutGrid aboutScene() {
    AboutGrid grid;
    grid.cells = SCENE;
    return grid;
}

std::span<const AboutCellChange> aboutScript(int step) {
    if (step < 1 || step > ABOUT_STEP_COUNT) return {};
    const Step& s = SCRIPT[static_cast<std::size_t>(step - 1)];
    return {s.cells.data(), static_cast<std::size_t>(s.count)};
}

void AboutAnimation::restart() {
    grid_ = aboutScene();
    step_ = 0;
}

void AboutAnimation::advance() {
    ++step_;
    for (const AboutCellChange& c : aboutScript(step_)) grid_.setCell(c.row, c.col, c.code);
    if (step_ == ABOUT_STEP_COUNT) step_ = 0;
}

int drawAboutGrid(const AboutGrid& grid, const std::function<bool(CellCode)>& hasPicture,
                  const std::function<void(int row, int col, CellCode code)>& drawCell) {
    int drawn = 0;
    for (int row = 1; row <= ABOUT_SIZE; ++row)
        for (int col = 1; col <= ABOUT_SIZE; ++col) {
            const CellCode code = grid.cellAt(row, col);
            if (!hasPicture(code)) return drawn;
            drawCell(row, col, code);
            ++drawn;
        }
    return drawn;
}

}  // namespace tarrik
