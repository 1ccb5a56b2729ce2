#include "core/Game.h"

#include <cstdlib>

#include "core/BuiltInLevels.h"
#include "core/LevelMap.h"
#include "platform/ProfileFile.h"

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

std::string Game::captionText(int level, bool withDi) {
    return std::string("Tarrik2.2 你现在推的是") + (withDi ? "第" : "") + std::to_string(level) + "关";
}

std::string Game::scoreKey(int level) { return "box" + std::to_string(level); }

std::string Game::settingsPath() const { return st_.programDir + "/box.ini"; }

void Game::playSound(SoundSlot slot, bool looping) {
    if (st_.soundOn == 1) s_.sound.play(st_.sounds[slot], looping);
}

void Game::showPosition() { s_.view.showPositionText(positionText(st_.manRow, st_.manCol)); }

void Game::showSteps() { s_.view.showStepsText(stepsText(st_.stepCount)); }

void Game::setUndoEnabled(bool enabled) {
    s_.view.setMenuItemEnabled(MenuItem::Undo, enabled);
    s_.view.setUndoButtonEnabled(enabled);
}

void Game::setReturnToGameEnabled(bool enabled) {
    s_.view.setMenuItemEnabled(MenuItem::ReturnToGame, enabled);
    st_.returnToGameEnabled = enabled;
}

void Game::vacateManCell() {
    const CellCode old = st_.board.cellAt(st_.manRow, st_.manCol);
    if (isManOnFloor(old)) {
        st_.board.setCell(st_.manRow, st_.manCol, CELL_FLOOR);
        s_.view.drawCell(st_.manRow, st_.manCol, CELL_FLOOR);
    } else if (isManOnGoal(old)) {
        st_.board.setCell(st_.manRow, st_.manCol, CELL_GOAL);
        s_.view.drawCell(st_.manRow, st_.manCol, CELL_GOAL);
    }
}

std::int32_t Game::applyArrowKey(std::int32_t keyCode) {
    Direction d{};
    if (!directionOf(keyCode, d)) {
        playSound(SoundSlot::clickSound);
        return 1;
    }
    if (st_.returnToGameEnabled) return 1;

    st_.lastMovePushed = 0;
    // With no man placed (a failed load, or a stored map without one) every
    // step is refused; nothing off the board is ever read or written.
    const bool manPlaced = isOnBoard(st_.manRow, st_.manCol);
    const int r1 = st_.manRow + d.dRow, c1 = st_.manCol + d.dCol;
    const int r2 = st_.manRow + 2 * d.dRow, c2 = st_.manCol + 2 * d.dCol;
    const CellCode t1 = manPlaced ? st_.board.cellOrWall(r1, c1) : CELL_WALL;

    auto moveManInto = [&](bool onGoal) {
        const CellCode man = manCode(onGoal, d.dRow, d.dCol);
        st_.board.setCell(r1, c1, man);
        s_.view.drawCell(r1, c1, man);
    };
    auto putBox = [&](CellCode box) {
        st_.board.setCell(r2, c2, box);
        s_.view.drawCell(r2, c2, box);
    };

    bool refused = false;
    if (t1 == CELL_FLOOR || t1 == CELL_GOAL) {
        if (st_.soundOn == 1 && st_.moveSoundLooping == 0) s_.sound.play(st_.sounds[SoundSlot::moveSound], true);
        moveManInto(t1 == CELL_GOAL);
        vacateManCell();
    } else if (t1 == CELL_BOX || t1 == CELL_BOX_ON_GOAL) {
        const CellCode t2 = st_.board.cellOrWall(r2, c2);
        if (t2 == CELL_FLOOR || t2 == CELL_GOAL) {
            playSound(SoundSlot::pushSound);
            putBox(t2 == CELL_GOAL ? CELL_BOX_ON_GOAL : CELL_BOX);
            moveManInto(t1 == CELL_BOX_ON_GOAL);
            if (t1 == CELL_BOX && t2 == CELL_GOAL) --st_.boxesOffGoal;
            if (t1 == CELL_BOX_ON_GOAL && t2 == CELL_FLOOR) ++st_.boxesOffGoal;
            vacateManCell();
            st_.lastMovePushed = 1;
        } else {
            refused = true;
        }
    } else {
        refused = true;
    }
    if (refused) {
        playSound(SoundSlot::blockedSound);
        d = {0, 0};
    }

    st_.prevManRow = st_.manRow;
    st_.prevManCol = st_.manCol;
    st_.manRow += d.dRow;
    st_.manCol += d.dCol;
    if (st_.playbackOn != 1) st_.undoHistory.push_back({st_.prevManRow, st_.prevManCol, st_.lastMovePushed});
    if (st_.recordingOn == 1) st_.recordedKeys.push_back(keyCode);
    showPosition();
    s_.view.setAnimationInterval(0);
    st_.stepCount += std::abs(d.dRow + d.dCol);
    showSteps();
    setUndoEnabled(true);
    st_.moveSoundLooping = 1;
    if (manPlaced && st_.boxesOffGoal == 0 && st_.recordingOn == 0 && st_.playbackOn == 0) {
        completeLevel();
    } else {
        s_.view.setAnimationInterval(ANIMATION_MS);
    }
    return 0;
}

void Game::undoLastMove() {
    s_.view.setAnimationInterval(0);
    if (!st_.returnToGameEnabled && st_.playbackOn != 1) {
        playSound(SoundSlot::undoSound);
        const std::size_t n = st_.undoHistory.size();
        if (n > 0) {
            if (n == 1) setUndoEnabled(false);
            const UndoRecord rec = st_.undoHistory.back();
            st_.prevManRow = rec.row;
            st_.prevManCol = rec.col;
            st_.lastMovePushed = rec.pushed;
            auto dropRecord = [&] {
                st_.undoHistory.pop_back();
                if (st_.recordingOn == 1 && !st_.recordedKeys.empty()) st_.recordedKeys.pop_back();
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
                showSteps();
                auto setDrawn = [&](int row, int col, CellCode code) {
                    st_.board.setCell(row, col, code);
                    s_.view.drawCell(row, col, code);
                };
                const int mr = st_.manRow, mc = st_.manCol;
                if (isOnBoard(mr, mc)) {
                    const CellCode here = st_.board.cellAt(mr, mc);
                    if (isManOnFloor(here)) setDrawn(mr, mc, st_.lastMovePushed == 1 ? CELL_BOX : CELL_FLOOR);
                    else if (isManOnGoal(here)) setDrawn(mr, mc, st_.lastMovePushed == 1 ? CELL_BOX_ON_GOAL : CELL_GOAL);
                }
                if (st_.lastMovePushed == 1) {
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
    st_.stepCount = 0;
    showSteps();
    st_.prevManRow = st_.prevManCol = st_.manRow = st_.manCol = 0;
    loadLevel();
    redrawBoard();
}

void Game::resetAttemptMenus() {
    setUndoEnabled(false);
    st_.undoHistory.clear();
    // The board saved by a playback belongs to the attempt this load ends;
    // returning to it later would bring back a board the load threw away
    // (another level's, maybe) under the new level's caption and score.
    st_.savedGameMap.clear();
    st_.recordingOn = 0;
    st_.playbackOn = 0;
    GameView& v = s_.view;
    v.setMenuItemEnabled(MenuItem::StartRecording, true);
    v.setMenuItemEnabled(MenuItem::OpenRecording, true);
    v.setMenuItemEnabled(MenuItem::StopRecording, false);
    v.setMenuItemEnabled(MenuItem::PlayRecording, false);
    v.setMenuItemEnabled(MenuItem::StopPlayback, false);
    v.setMenuItemEnabled(MenuItem::SaveRecording, false);
    setReturnToGameEnabled(false);
    // A recording ended by this load took these away; with no recording or
    // playback running any more they must come back, or the menu would keep
    // restart, level selection and the design menu out of reach.
    v.setMenuItemEnabled(MenuItem::Restart, true);
    v.setMenuItemEnabled(MenuItem::ChooseLevel, true);
    v.setMenuItemEnabled(MenuItem::DesignMenu, true);
}

int Game::loadLevel() {
    ++st_.levelLoads;
    int result = 1;
    st_.stepCount = 0;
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
            st_.manRow = decoded.manRow;
            st_.manCol = decoded.manCol;
            st_.boxesOffGoal = decoded.boxesOffGoal;
        }
    } else {
        st_.currentLevel = 0;
    }
    resetAttemptMenus();
    return result;
}

void Game::completeLevel() {
    playSound(SoundSlot::finishSound);
    ProfileFile settings(settingsPath());
    const std::string key = scoreKey(st_.currentLevel);
    const int best = settings.getInt("box", key, 0);
    std::string text, title;
    if (best == 0 || st_.stepCount < best) {
        settings.writeString("box", key, std::to_string(st_.stepCount));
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
    st_.stepCount = 0;
    showSteps();
    ++st_.currentLevel;
    st_.prevManRow = st_.prevManCol = st_.manRow = st_.manCol = 0;
    loadLevel();
    redrawBoard();
}

void Game::chooseLevel(std::int32_t level) {
    if (level == st_.currentLevel) return;
    st_.currentLevel = level;
    st_.stepCount = 0;
    showSteps();
    st_.prevManRow = st_.prevManCol = st_.manRow = st_.manCol = 0;
    loadLevel();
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
    st_.moveSoundLooping = 0;
}

void Game::moveSoundTimerTick() {
    s_.view.setMoveSoundTimerInterval(0);
    s_.sound.stopAllSound();
}

void Game::windowClicked() { playSound(SoundSlot::clickSound); }

void Game::toggleSound() {
    st_.soundOn = 1 - st_.soundOn;
    s_.view.setSoundChecked(st_.soundOn == 1);
}

}  // namespace tarrik
