#include "core/Game.h"

#include <algorithm>
#include <cstdlib>

#include "core/MoveRule.h"
#include "core/Solution.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"

namespace tarrik {

namespace {

constexpr int ANIMATION_MS = 500;
constexpr int MOVE_SOUND_TAIL_MS = 200;

struct Direction {
    int dRow;
    int dCol;
};

bool directionOf(std::int32_t keyCode, Direction& d) {
    switch (keyCode) {
        case KEY_LEFT: d = {0, -1}; return true;
        case KEY_UP: d = {-1, 0}; return true;
        case KEY_RIGHT: d = {0, 1}; return true;
        case KEY_DOWN: d = {1, 0}; return true;
        default: return false;
    }
}

}  // namespace

std::string Game::positionText(int row, int col) {
    return "X:" + std::to_string(row) + "  Y:" + std::to_string(col);
}

std::string Game::stepsText(int steps) { return "你的移动步数为:" + std::to_string(steps); }

std::string Game::pushesText(int pushes) { return "推箱次数:" + std::to_string(pushes); }

std::string Game::captionText(int level, bool withDi) {
    return std::string("Tarrik2.2 你现在推的是") + (withDi ? "第" : "") + std::to_string(level) + "关";
}

void Game::playSound(SoundSlot slot, bool looping) {
    if (st_.soundOn) s_.sound.play(st_.sounds[slot], looping);
}

void Game::showPosition() { s_.view.showPositionText(positionText(st_.manRow, st_.manCol)); }

void Game::showSteps() {
    s_.view.showStepsText(stepsText(st_.stepCount));
    s_.view.showPushesText(pushesText(st_.pushCount));
}

void Game::dropRedo() {
    st_.redoKeys.clear();
    st_.redoBy.clear();
}

void Game::resetCounters() {
    st_.stepCount = 0;
    st_.pushCount = 0;
}

std::int32_t Game::applyArrowKey(std::int32_t keyCode) { return takeStep(keyCode, true); }

void Game::redoMove() {
    if (st_.redoKeys.empty() || st_.mode == GameMode::playbackOnShow || st_.mode == GameMode::playbackRunning)
        return;
    const std::int32_t key = st_.redoKeys.back();
    // A step made again is the step it was, whoever made it first.
    stepBy_ = st_.redoBy.back();
    st_.redoKeys.pop_back();
    st_.redoBy.pop_back();
    takeStep(key, false);
    stepBy_ = StepBy::player;
}

std::int32_t Game::takeStep(std::int32_t keyCode, bool newStep) {
    Direction d{};
    if (!directionOf(keyCode, d)) {
        playSound(SoundSlot::clickSound);
        return 1;
    }
    if (st_.mode == GameMode::playbackOnShow) return 1;
    // A new step, refused or not, leaves the undone ones behind for good.
    if (newStep) dropRedo();

    st_.lastMovePushed = false;
    // With no man placed (a failed load, or a stored map without one) every
    // step is refused; nothing off the board is ever read or written.
    const bool manPlaced = isOnBoard(st_.manRow, st_.manCol);
    const int fromRow = st_.manRow, fromCol = st_.manCol;
    int row = st_.manRow, col = st_.manCol;
    const StepOutcome outcome = stepMan(st_.board, row, col, d.dRow, d.dCol, st_.boxesOffGoal);
    const bool refused = outcome == StepOutcome::refused;
    if (outcome == StepOutcome::walked) {
        if (st_.soundOn && !st_.moveSoundLooping) s_.sound.play(st_.sounds[SoundSlot::moveSound], true);
    } else if (outcome == StepOutcome::pushed) {
        playSound(SoundSlot::pushSound);
        s_.view.drawCell(row + d.dRow, col + d.dCol, st_.board.cellAt(row + d.dRow, col + d.dCol));
        st_.lastMovePushed = true;
    }
    if (refused) {
        playSound(SoundSlot::blockedSound);
        d = {0, 0};
    } else {
        s_.view.drawCell(row, col, st_.board.cellAt(row, col));
        s_.view.drawCell(fromRow, fromCol, st_.board.cellAt(fromRow, fromCol));
    }

    st_.prevManRow = st_.manRow;
    st_.prevManCol = st_.manCol;
    st_.manRow += d.dRow;
    st_.manCol += d.dCol;
    if (st_.mode != GameMode::playbackRunning)
        st_.undoHistory.push_back({st_.prevManRow, st_.prevManCol, st_.lastMovePushed, stepBy_});
    if (st_.mode == GameMode::recording) st_.recordedKeys.push_back(keyCode);
    showPosition();
    s_.view.setAnimationInterval(0);
    st_.stepCount += std::abs(d.dRow + d.dCol);
    if (st_.lastMovePushed) ++st_.pushCount;
    showSteps();
    changed();
    st_.moveSoundLooping = true;
    if (manPlaced && st_.boxesOffGoal == 0 && st_.mode != GameMode::recording &&
        st_.mode != GameMode::playbackRunning) {
        completeLevel();
    } else {
        s_.view.setAnimationInterval(ANIMATION_MS);
    }
    return 0;
}

void Game::undoLastMove() {
    s_.view.setAnimationInterval(0);
    if (st_.mode != GameMode::playbackOnShow && st_.mode != GameMode::playbackRunning) {
        playSound(SoundSlot::undoSound);
        if (!st_.undoHistory.empty()) {
            const UndoRecord rec = st_.undoHistory.back();
            st_.prevManRow = rec.row;
            st_.prevManCol = rec.col;
            st_.lastMovePushed = rec.pushed;
            auto dropRecord = [&] {
                st_.undoHistory.pop_back();
                if (st_.mode == GameMode::recording && !st_.recordedKeys.empty()) st_.recordedKeys.pop_back();
                changed();
            };
            const CellCode back = st_.board.cellOrWall(rec.row, rec.col);
            if (back != CELL_FLOOR && back != CELL_GOAL) {
                // The record of a refused step: the man never left his cell.
                dropRecord();
            } else {
                const CellCode man = back == CELL_GOAL ? CELL_MAN_ON_GOAL_DOWN : CELL_MAN_DOWN;
                st_.board.setCell(rec.row, rec.col, man);
                s_.view.drawCell(rec.row, rec.col, man);
                --st_.stepCount;
                if (st_.lastMovePushed) --st_.pushCount;
                showSteps();
                auto setDrawn = [&](int row, int col, CellCode code) {
                    st_.board.setCell(row, col, code);
                    s_.view.drawCell(row, col, code);
                };
                const int mr = st_.manRow, mc = st_.manCol;
                if (isOnBoard(mr, mc)) {
                    const CellCode here = st_.board.cellAt(mr, mc);
                    if (isManOnFloor(here)) setDrawn(mr, mc, st_.lastMovePushed ? CELL_BOX : CELL_FLOOR);
                    else if (isManOnGoal(here)) setDrawn(mr, mc, st_.lastMovePushed ? CELL_BOX_ON_GOAL : CELL_GOAL);
                }
                if (st_.lastMovePushed) {
                    int br = 0, bc = 0;
                    if (rec.row == mr && rec.col == mc - 1) { br = mr; bc = mc + 1; }
                    else if (rec.row == mr && rec.col == mc + 1) { br = mr; bc = mc - 1; }
                    else if (rec.col == mc && rec.row == mr - 1) { br = mr + 1; bc = mc; }
                    else if (rec.col == mc && rec.row == mr + 1) { br = mr - 1; bc = mc; }
                    if (isOnBoard(br, bc)) {
                        const CellCode beyond = st_.board.cellAt(br, bc);
                        if (beyond == CELL_BOX_ON_GOAL) setDrawn(br, bc, CELL_GOAL);
                        else if (beyond == CELL_BOX) setDrawn(br, bc, CELL_FLOOR);
                    }
                }
                // The step's key, for redo: the way from the recorded cell
                // to the one the man stood on.
                if (const std::int32_t key = keyOfStep(mr - rec.row, mc - rec.col)) {
                    st_.redoKeys.push_back(key);
                    st_.redoBy.push_back(rec.by);
                }
                st_.manRow = st_.prevManRow;
                st_.manCol = st_.prevManCol;
                st_.prevManRow = 0;
                st_.prevManCol = 0;
                dropRecord();
                int boxes = 0;
                for (CellCode c : st_.board.cells) boxes += c == CELL_BOX ? 1 : 0;
                st_.boxesOffGoal = boxes;
            }
        }
    }
    s_.view.setAnimationInterval(ANIMATION_MS);
}

void Game::restartLevel() {
    playSound(SoundSlot::restartSound);
    resetCounters();
    showSteps();
    loadLevel(st_.currentLevel);
    redrawBoard();
}

void Game::resetAttempt() {
    st_.undoHistory.clear();
    dropRedo();
    // The board saved by a playback belongs to the attempt this load ends;
    // returning to it later would bring back a board the load threw away
    // (another level's, maybe) under the new level's caption and score.
    st_.savedGameMap.clear();
    // A recording or playback ends with the attempt; the keys recorded stay
    // held until a new recording or an opened file replaces them.
    st_.mode = GameMode::idle;
    changed();
}

int Game::loadLevel(std::int32_t level) {
    st_.currentLevel = level;
    st_.prevManRow = st_.prevManCol = st_.manRow = st_.manCol = 0;
    ++st_.levelLoads;
    int result = 1;
    resetCounters();
    Bytes unstoredMap;  // a built-in level the store could not take
    // A number below 1 (typed in level selection, or a saved "lastscore" of
    // 0) names no level, like a missing one above the built-in set, and falls
    // back to level 1 the same way rather than leaving a dead board.
    if (st_.currentLevel < 1) st_.currentLevel = 1;
    if (!s_.levels.findLevelRecord(st_.currentLevel)) {
        if (st_.currentLevel > BUILT_IN_LEVEL_COUNT) st_.currentLevel = 1;
        if (!s_.levels.findLevelRecord(st_.currentLevel)) {
            const auto builtIn = builtInLevel(st_.currentLevel);
            if (builtIn.empty()) {
                result = 0;
            } else if (!s_.levels.addLevelRecord(st_.currentLevel, Bytes(builtIn.begin(), builtIn.end()))) {
                // A store that cannot be written (a read-only file or
                // folder) must not stop the game: the built-in levels are
                // played from the program, and the player hears of it once.
                unstoredMap.assign(builtIn.begin(), builtIn.end());
                if (!storeWriteFailureTold_) {
                    storeWriteFailureTold_ = true;
                    s_.dialogs.messageBox("无法写入存档文件\n" + s_.levels.filePath(), "存档文件");
                }
            }
        }
    }
    if (result == 1) {
        st_.boxesOffGoal = 0;
        const Bytes map = unstoredMap.empty() ? s_.levels.readCurrentLevelMap() : unstoredMap;
        if (map.size() != LEVEL_MAP_BYTES) {
            result = 0;
        } else {
            s_.view.setCaption(captionText(st_.currentLevel, false));
            const DecodedLevel decoded = decodeLevelMap(map, st_.board);
            st_.levelMap = map;
            st_.manRow = decoded.manRow;
            st_.manCol = decoded.manCol;
            st_.boxesOffGoal = decoded.boxesOffGoal;
        }
    } else {
        st_.currentLevel = 0;
    }
    if (result == 0) st_.levelMap.clear();
    resetAttempt();
    return result;
}

void Game::completeLevel() {
    playSound(SoundSlot::finishSound);
    const int level = st_.currentLevel;
    // Whatever cannot be kept takes nothing from the play just made: the
    // player is praised all the same, and then told which file refused it.
    std::vector<std::string> notKept;
    auto kept = [&](bool written, const std::string& path) {
        if (!written && std::find(notKept.begin(), notKept.end(), path) == notKept.end()) notKept.push_back(path);
    };
    const Solution solution = solutionOf(st_.undoHistory, st_.manRow, st_.manCol);
    if (solution.moves > 0) {
        LevelBests bests = s_.scores.bestSolutions(level, st_.levelMap);
        if (improveBests(bests, solution))
            kept(s_.scores.recordBestSolutions(level, st_.levelMap, bests), s_.scores.solutionsFilePath());
    }
    const int best = s_.scores.bestSteps(level);
    // A level first solved with the assistant doing most of it is marked
    // until the player solves it on his own; one he has solved on his own
    // before is never marked again.
    const bool helped = solvedByAssistant(st_.undoHistory);
    const bool marked = s_.scores.solvedOnlyWithHelp(level);
    if (helped ? best == 0 && !marked : marked)
        kept(s_.scores.recordSolvedOnlyWithHelp(level, helped), s_.scores.stepsFilePath());
    std::string text, title;
    if (best == 0 || st_.stepCount < best) {
        kept(s_.scores.recordBestSteps(level, st_.stepCount), s_.scores.stepsFilePath());
        text = "你做的真不错!我佩服你!继续努力吧!";
        title = "恭喜";
    } else if (best == st_.stepCount) {
        text = "你这次的成绩和上次一样，继续努力吧!";
        title = "没进步";
    } else {
        text = "你还要继续锻炼!一定要打破以前的记录!";
        title = "你的成绩......";
    }
    s_.dialogs.messageBox(text, title);
    if (!notKept.empty()) {
        std::string where;
        for (const std::string& path : notKept) where += "\n" + path;
        s_.dialogs.messageBox(NOT_KEPT_TEXT + where, NOT_KEPT_TITLE);
    }
    resetCounters();
    showSteps();
    loadLevel(st_.currentLevel + 1);
    redrawBoard();
}

void Game::chooseLevel(std::int32_t level) {
    if (level == st_.currentLevel) return;
    resetCounters();
    showSteps();
    loadLevel(level);
    redrawBoard();
}

void Game::redrawBoard() {
    s_.pump.processPendingEvents();
    s_.view.setAnimationInterval(0);
    for (int row = 1; row <= BOARD_ROWS; ++row)
        for (int col = 1; col <= BOARD_COLS; ++col) s_.view.drawCell(row, col, st_.board.cellAt(row, col));
    s_.view.setAnimationInterval(ANIMATION_MS);
}

void Game::animateMan() {
    s_.view.setAnimationInterval(0);
    // A tick with no man placed (after a failed load) has no cell to flip.
    if (!isOnBoard(st_.manRow, st_.manCol)) return;
    const CellCode c = st_.board.cellAt(st_.manRow, st_.manCol);
    if (!isMan(c) || !s_.view.hasPicture(c)) return;
    const CellCode next = (c % 2 != 0) ? c + 1 : c - 1;
    st_.board.setCell(st_.manRow, st_.manCol, next);
    s_.view.drawCell(st_.manRow, st_.manCol, next);
    showPosition();
    s_.view.setAnimationInterval(ANIMATION_MS);
}

void Game::keyReleased(std::int32_t keyCode) {
    if (st_.boxesOffGoal == 0 || keyCode < KEY_LEFT || keyCode > KEY_DOWN) return;
    s_.view.setMoveSoundTimerInterval(MOVE_SOUND_TAIL_MS);
    st_.moveSoundLooping = false;
}

void Game::moveSoundTimerTick() {
    s_.view.setMoveSoundTimerInterval(0);
    s_.sound.stopAllSound();
}

void Game::windowClicked() { playSound(SoundSlot::clickSound); }

void Game::toggleSound() { setSoundOn(!st_.soundOn); }

void Game::setSoundOn(bool on) {
    st_.soundOn = on;
    changed();
}

std::int32_t Game::applyFedKey(std::int32_t keyCode, StepBy by) {
    st_.autoWalkOn = true;
    stepBy_ = by;
    const std::int32_t taken = applyArrowKey(keyCode);
    stepBy_ = StepBy::player;
    // Also after a key that was not taken in: the walk or playback goes on,
    // and its next step must not start the move sound again.
    st_.moveSoundLooping = true;
    return taken;
}

void Game::endFedKeys() {
    s_.sound.stopAllSound();
    st_.moveSoundLooping = false;
    st_.autoWalkOn = false;
}

bool Game::stopWalks() {
    if (!st_.autoWalkOn || st_.mode == GameMode::playbackRunning) return false;
    ++st_.walkStops;
    endFedKeys();
    dropRoute();
    return true;
}

void Game::beginRecording() {
    st_.mode = GameMode::recording;
    st_.recordedKeys.clear();
    st_.recordedStartMap = encodeLevelMap(st_.board);
    changed();
}

void Game::endRecording() {
    st_.mode = GameMode::recordingHeld;
    changed();
}

void Game::holdRecording(std::vector<std::int32_t> keys, Bytes startMap) {
    st_.recordedKeys = std::move(keys);
    st_.recordedStartMap = std::move(startMap);
    endRecording();
}

bool Game::canPlayRecording() const {
    // A start board of any other size can only be a programming slip; there
    // is nothing to play from then either.
    return !st_.recordedKeys.empty() && st_.recordedStartMap.size() == LEVEL_MAP_BYTES;
}

void Game::beginPlayback(const Bytes& startMap, GameMode modeAfterShow, int shownLevel) {
    const bool fromTheGame = st_.savedGameMap.empty();
    // A recording played over a solution on show still ends holding the
    // recording; a solution played over a playback on show keeps its return.
    if (fromTheGame || modeAfterShow == GameMode::recordingHeld) st_.modeAfterShow = modeAfterShow;
    st_.mode = GameMode::playbackRunning;
    // The steps undone belong to the game's board, which the playback replaces.
    dropRedo();
    changed();
    if (fromTheGame) {
        st_.savedGameMap = encodeLevelMap(st_.board);
        st_.savedStepCount = st_.stepCount;
        st_.savedPushCount = st_.pushCount;
    }
    restoreBoard(startMap);
    s_.view.clearBoard();
    redrawBoard();
    s_.view.setCaption(captionText(shownLevel, true));
}

void Game::endPlayback() {
    st_.mode = GameMode::playbackOnShow;
    changed();
}

void Game::returnToGame() {
    // With no saved board (no playback since the last return) the board
    // stays as it is rather than being emptied. The step count goes back
    // with the board: the playback's steps are not the player's, and
    // counting them would spoil the score of the level.
    if (restoreBoard(st_.savedGameMap)) {
        st_.stepCount = st_.savedStepCount;
        st_.pushCount = st_.savedPushCount;
        showSteps();
    }
    st_.savedGameMap.clear();
    dropRedo();
    s_.view.clearBoard();
    redrawBoard();
    s_.view.setCaption(captionText(st_.currentLevel, true));
    // The show ends only now: arrow keys handled while the board was
    // redrawn must not move the man on it.
    st_.mode = st_.modeAfterShow;
    changed();
}

bool Game::restoreBoard(std::span<const std::uint8_t> map) {
    if (map.size() != LEVEL_MAP_BYTES) return false;
    st_.prevManRow = st_.prevManCol = 0;
    // Codes are put back as they were recorded, even ones the game never
    // writes (a foreign file): the rules treat them as obstacles and the view
    // draws nothing for them. A map with no man leaves row and column 0, and
    // applyArrowKey then refuses every step of a playback from it.
    const DecodedLevel decoded = decodeLevelMap(map, st_.board, /*anyManCode=*/true);
    st_.manRow = decoded.manRow;
    st_.manCol = decoded.manCol;
    st_.boxesOffGoal = decoded.boxesOffGoal;
    return true;
}

}  // namespace tarrik
