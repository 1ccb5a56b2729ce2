#include "core/Game.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "core/Solution.h"
#include "levels/BuiltInLevels.h"
#include "levels/LevelMap.h"

namespace tarrik {

namespace {

constexpr int ANIMATION_MS = 500;
constexpr int MOVE_SOUND_TAIL_MS = 200;

}  // namespace

std::string Game::positionText(int row, int col) {
    return "X:" + std::to_string(row) + "  Y:" + std::to_string(col);
}

std::string Game::stepsText(int steps) { return "你的移动步数为:" + std::to_string(steps); }

std::string Game::pushesText(int pushes) { return "推箱次数:" + std::to_string(pushes); }

std::string Game::captionText(int level, bool withDi) {
    return std::string("Tarrik2.2 你现在推的是") + (withDi ? "第" : "") + std::to_string(level) + "关";
}

int Game::captionLevel(const std::string& caption) {
    const std::size_t end = caption.ends_with("关") ? caption.size() - std::string_view("关").size() : 0;
    std::size_t start = end;
    while (start > 0 && caption[start - 1] >= '0' && caption[start - 1] <= '9') --start;
    int level = 0;
    std::from_chars(caption.data() + start, caption.data() + end, level);
    // Only a caption that captionText makes names a level.
    return level >= 1 && (caption == captionText(level, true) || caption == captionText(level, false)) ? level : 0;
}

void Game::playSound(SoundSlot slot, bool looping) {
    if (st_.soundOn) s_.sound.play(st_.sounds[slot], looping);
}

// Counted from 1, as the player reads the board; 0 while no man is placed.
std::string GameSnapshot::positionText() const {
    return Game::positionText(position.manRow() + 1, position.manCol() + 1);
}

std::string GameSnapshot::stepsText() const { return Game::stepsText(steps); }

std::string GameSnapshot::pushesText() const { return Game::pushesText(pushes); }

Board Game::board() const { return boardOf(st_.position, st_.scenery, st_.manLook); }

GameSnapshot Game::snapshot() const {
    return {st_.position, st_.scenery, st_.manLook, st_.stepCount, st_.pushCount, st_.caption, status(),
            repaints_, clears_};
}

Game::Batch::Batch(Game& game) : game_(game) { ++game_.batchDepth_; }

Game::Batch::~Batch() {
    if (--game_.batchDepth_ == 0) game_.tell();
}

void Game::tell() {
    // Cleared first: a listener may change the game again, and that change
    // is told on its own.
    const bool view = std::exchange(viewToTell_, false), listener = std::exchange(listenerToTell_, false);
    if (view) s_.view.gameChanged(*this);
    if (listener && changeListener_) changeListener_();
}

void Game::shown() {
    viewToTell_ = true;
    if (batchDepth_ == 0) tell();
}

void Game::changed() {
    listenerToTell_ = true;
    shown();
}

void Game::setCaption(const std::string& text) {
    st_.caption = text;
    shown();
}

void Game::resetCounters() {
    st_.stepCount = 0;
    st_.pushCount = 0;
    shown();
}

std::int32_t Game::applyArrowKey(std::int32_t keyCode) {
    const StepReport step = playKey(keyCode);
    if (step.levelSolved) completeLevel();
    return step.taken ? 0 : 1;
}

void Game::redoMove() {
    if (st_.mode == GameMode::playbackOnShow || st_.mode == GameMode::playbackRunning) return;
    const std::optional<Move> move = st_.undoHistory.redo();
    if (!move) return;
    // A step made again is the step it was, whoever made it first.
    stepBy_ = move->by;
    const StepReport step = takeStep(keyOf(move->direction), false);
    stepBy_ = StepBy::player;
    if (step.levelSolved) completeLevel();
}

StepReport Game::takeStep(std::int32_t keyCode, bool newStep) {
    const Batch batch(*this);
    const std::optional<Direction> d = directionOfKey(keyCode);
    if (!d) {
        playSound(SoundSlot::clickSound);
        return {};
    }
    if (st_.mode == GameMode::playbackOnShow) return {};
    // A new step, refused or not, leaves the undone ones behind for good.
    if (newStep) dropRedo();

    // With no man placed (a failed load, or a stored map without one) every
    // step is refused; nothing off the board is ever read or written.
    const bool manPlaced = st_.position.hasMan();
    const Outcome outcome = st_.position.apply(*d);
    st_.lastMovePushed = outcome == Outcome::pushed || outcome == Outcome::solved;
    if (outcome == Outcome::blocked) {
        playSound(SoundSlot::blockedSound);
    } else {
        // A step turns the man the way he went, on his first frame.
        st_.manLook = {*d, false};
        if (st_.lastMovePushed) {
            playSound(SoundSlot::pushSound);
        } else if (st_.soundOn && !st_.moveSoundLooping) {
            s_.sound.play(st_.sounds[SoundSlot::moveSound], true);
        }
    }

    if (st_.mode == GameMode::recording) st_.recordedKeys.push_back(keyCode);
    s_.view.setAnimationInterval(0);
    if (st_.mode == GameMode::playbackRunning) {
        st_.playbackMoves.add({*d, st_.lastMovePushed, outcome == Outcome::blocked, stepBy_});
        if (outcome != Outcome::blocked) ++st_.stepCount;
        if (st_.lastMovePushed) ++st_.pushCount;
    } else {
        // A redone step already stands in the history again.
        if (newStep) st_.undoHistory.add({*d, st_.lastMovePushed, outcome == Outcome::blocked, stepBy_});
        st_.stepCount = st_.undoHistory.moves();
        st_.pushCount = st_.undoHistory.pushes();
    }
    changed();
    st_.moveSoundLooping = true;
    const bool levelSolved = manPlaced && st_.position.boxesOffGoal() == 0 && st_.mode != GameMode::recording &&
                             st_.mode != GameMode::playbackRunning;
    // A solved level's flow redraws the board and restarts the animation itself.
    if (!levelSolved) s_.view.setAnimationInterval(ANIMATION_MS);
    return {true, outcome != Outcome::blocked, levelSolved};
}

void Game::undoLastMove() {
    const Batch batch(*this);
    s_.view.setAnimationInterval(0);
    if (st_.mode != GameMode::playbackOnShow && st_.mode != GameMode::playbackRunning) {
        playSound(SoundSlot::undoSound);
        if (const std::optional<Move> move = st_.undoHistory.undo()) {
            st_.lastMovePushed = move->pushed;
            if (st_.mode == GameMode::recording && !st_.recordedKeys.empty()) st_.recordedKeys.pop_back();
            if (takeBack(*move)) {
                st_.stepCount = st_.undoHistory.moves();
                st_.pushCount = st_.undoHistory.pushes();
            }
            changed();
        }
    }
    s_.view.setAnimationInterval(ANIMATION_MS);
}

bool Game::takeBack(const Move& move) {
    // A refused step moved nothing, so there is nothing to take back.
    if (move.refused || !st_.position.takeBack(move.direction, move.pushed)) return false;
    // He faces down after every undo, on his first frame.
    st_.manLook = {};
    return true;
}

bool Game::takeBackPlaybackStep() {
    if (st_.mode != GameMode::playbackRunning) return false;
    const Batch batch(*this);
    const std::optional<Move> move = st_.playbackMoves.undo();
    if (!move) return false;
    if (takeBack(*move)) {
        --st_.stepCount;
        if (move->pushed) --st_.pushCount;
    }
    changed();
    return true;
}

void Game::restartLevel() {
    const Batch batch(*this);
    History attempt = st_.undoHistory;
    const Bytes mapBefore = st_.levelMap;
    playSound(SoundSlot::restartSound);
    resetCounters();
    loadLevel(st_.currentLevel);
    redrawBoard();
    // The attempt's moves can be made again from the start, as long as
    // the start is the one they were made from: the level may have been
    // edited since it was loaded.
    if (!mapBefore.empty() && st_.levelMap == mapBefore) {
        attempt.rewind();
        st_.undoHistory = std::move(attempt);
        changed();
    }
}

void Game::undoToLastPush() {
    const Batch batch(*this);
    if (st_.mode == GameMode::playbackOnShow || st_.mode == GameMode::playbackRunning) return;
    while (!st_.undoHistory.empty()) {
        const bool pushed = st_.undoHistory.back().pushed;
        undoLastMove();
        if (pushed) break;
    }
}

void Game::resetAttempt() {
    st_.undoHistory.clear();
    dropRedo();
    // The board saved by a playback belongs to the attempt this load ends;
    // returning to it later would bring back a board the load threw away
    // (another level's, maybe) under the new level's caption and score.
    st_.savedGameMap.clear();
    st_.playbackMoves.clear();
    // A recording or playback ends with the attempt; the keys recorded stay
    // held until a new recording or an opened file replaces them.
    st_.mode = GameMode::idle;
    boardReplaced();
    changed();
}

int Game::loadLevel(std::int32_t level) {
    const Batch batch(*this);
    st_.currentLevel = level;
    takeManOff();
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
        const Bytes map = unstoredMap.empty() ? s_.levels.readCurrentLevelMap() : unstoredMap;
        if (map.size() != LEVEL_MAP_BYTES) {
            result = 0;
        } else {
            setCaption(captionText(st_.currentLevel, false));
            putOnBoard(readMap(map, /*anyManCode=*/false));
            st_.levelMap = map;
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
    const Solution solution = solutionOf(st_.undoHistory.done());
    if (solution.moves > 0) {
        LevelBests bests = s_.scores.bestSolutions(level, st_.levelMap);
        if (improveBests(bests, solution))
            kept(s_.scores.recordBestSolutions(level, st_.levelMap, bests), s_.scores.solutionsFilePath());
    }
    const int best = s_.scores.bestSteps(level);
    // A level first solved with the assistant doing most of it is marked
    // until the player solves it on his own; one he has solved on his own
    // before is never marked again.
    const bool helped = solvedByAssistant(st_.undoHistory.done());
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
    // The solving step is on show before the message.
    tell();
    s_.dialogs.messageBox(text, title);
    if (!notKept.empty()) {
        std::string where;
        for (const std::string& path : notKept) where += "\n" + path;
        s_.dialogs.messageBox(NOT_KEPT_TEXT + where, NOT_KEPT_TITLE);
    }
    const Batch batch(*this);
    resetCounters();
    loadLevel(st_.currentLevel + 1);
    redrawBoard();
}

void Game::chooseLevel(std::int32_t level) {
    if (level == st_.currentLevel) return;
    const Batch batch(*this);
    resetCounters();
    loadLevel(level);
    redrawBoard();
}

void Game::redrawBoard() {
    s_.view.setAnimationInterval(0);
    ++repaints_;
    shown();
    s_.view.setAnimationInterval(ANIMATION_MS);
}

void Game::animateMan() {
    s_.view.setAnimationInterval(0);
    // A tick with no man placed (after a failed load) has no square to flip.
    if (!st_.position.hasMan()) return;
    const int row = st_.position.manRow(), col = st_.position.manCol();
    if (!s_.view.hasPicture(codeAt(st_.position, st_.scenery, st_.manLook, row, col))) return;
    st_.manLook.secondFrame = !st_.manLook.secondFrame;
    shown();
    s_.view.setAnimationInterval(ANIMATION_MS);
}

void Game::keyReleased(std::int32_t keyCode) {
    if (st_.position.boxesOffGoal() == 0 || !directionOfKey(keyCode)) return;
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

StepReport Game::feedKey(std::int32_t keyCode, StepBy by) {
    stepBy_ = by;
    const StepReport step = playKey(keyCode);
    stepBy_ = StepBy::player;
    // Also after a key that was not taken in: the walk or playback goes on,
    // and its next step must not start the move sound again.
    st_.moveSoundLooping = true;
    return step;
}

void Game::endFedKeys() {
    s_.sound.stopAllSound();
    st_.moveSoundLooping = false;
}

void Game::beginRecording() {
    st_.mode = GameMode::recording;
    st_.recordedKeys.clear();
    st_.recordedStartMap = encodeLevelMap(board());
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
    const Batch batch(*this);
    boardReplaced();
    const bool fromTheGame = st_.savedGameMap.empty();
    // A recording played over a solution on show still ends holding the
    // recording; a solution played over a playback on show keeps its return.
    if (fromTheGame || modeAfterShow == GameMode::recordingHeld) st_.modeAfterShow = modeAfterShow;
    st_.mode = GameMode::playbackRunning;
    st_.playbackMoves.clear();
    st_.playbackLevel = shownLevel;
    // The steps undone belong to the game's board, which the playback replaces.
    dropRedo();
    changed();
    if (fromTheGame) {
        st_.savedGameMap = encodeLevelMap(board());
        st_.savedStepCount = st_.stepCount;
        st_.savedPushCount = st_.pushCount;
    }
    restoreBoard(startMap);
    ++clears_;
    redrawBoard();
    setCaption(captionText(shownLevel, true));
}

void Game::endPlayback() {
    st_.mode = GameMode::playbackOnShow;
    boardReplaced();
    changed();
}

void Game::returnToGame() {
    const Batch batch(*this);
    // With no saved board (no playback since the last return) the board
    // stays as it is rather than being emptied. The step count goes back
    // with the board: the playback's steps are not the player's, and
    // counting them would spoil the score of the level.
    if (restoreBoard(st_.savedGameMap)) {
        st_.stepCount = st_.savedStepCount;
        st_.pushCount = st_.savedPushCount;
    }
    st_.savedGameMap.clear();
    st_.playbackMoves.clear();
    dropRedo();
    boardReplaced();
    ++clears_;
    redrawBoard();
    setCaption(captionText(st_.currentLevel, true));
    st_.mode = st_.modeAfterShow;
    changed();
}

bool Game::restoreBoard(std::span<const std::uint8_t> map) {
    if (map.size() != LEVEL_MAP_BYTES) return false;
    // Codes are put back as they were recorded, even ones the game never
    // writes (a foreign file): the rules treat them as obstacles and the view
    // draws nothing for them. A map with no man places none, and
    // applyArrowKey then refuses every step of a playback from it.
    putOnBoard(readMap(map, /*anyManCode=*/true));
    return true;
}

void Game::putOnBoard(CodedBoard board) {
    st_.position = std::move(board.position);
    st_.manLook = board.man;
    st_.scenery = std::move(board.scenery);
    shown();
}

void Game::takeManOff() {
    if (!st_.position.hasMan()) return;
    // His picture stays where he stood, as a wall to the rules, until the
    // next board replaces it.
    const int row = st_.position.manRow(), col = st_.position.manCol();
    st_.scenery.set(row, col, codeAt(st_.position, st_.scenery, st_.manLook, row, col));
    st_.position.takeManOff();
    st_.position.setGround(row, col, Ground::wall);
}

}  // namespace tarrik
