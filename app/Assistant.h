#pragma once

// The solver at the player's service: 提示 makes the next push of a
// solution from where the player stands, 自动完成 plays the rest of one, and
// 死局警告 marks the boxes of a certain deadlock after every change. The
// search runs on a worker with a copy of the board; everything else here
// runs on the main thread. No Qt here.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/MoveDriver.h"
#include "core/Position.h"
#include "solver/Deadlock.h"
#include "solver/Solver.h"

namespace tarrik {

struct AssistStatus {
    std::vector<Square> marked;  // boxes to mark; none while the warning is off
    std::string text;            // "正在思考...", "死局!", which solution a hint came from, or empty
    bool deadlockWarning = true;
    bool operator==(const AssistStatus&) const = default;
};

class AssistView {
public:
    virtual ~AssistView() = default;
    virtual void showAssist(const AssistStatus& status) = 0;
};

class Assistant {
public:
    static constexpr const char* THINKING_TEXT = "正在思考...";
    static constexpr const char* DEADLOCK_TEXT = "死局!";
    static constexpr const char* UNSOLVABLE_TEXT = "从这里已经无法完成了，请撤消几步。";
    static constexpr const char* TOO_HARD_TEXT = "这一关太难了，我想不出来。";
    // Which solution the hint or the auto-completion follows, until the
    // player moves on his own.
    static constexpr const char* OPTIMAL_TEXT = "按推箱最少的解走";
    static constexpr const char* NOT_OPTIMAL_TEXT = "按找到的一个解走，推箱未必最少";
    static constexpr const char* MESSAGE_TITLE = "提示";

    // All three must outlive the assistant; its walks run on `driver`. Its
    // searches keep to the node and memory budget of `limits`, never to a
    // time: the same position always gets the same answer.
    Assistant(Game& game, MoveDriver& driver, Worker& worker, const SolverLimits& limits = {});
    // A search still running is told to stop.
    ~Assistant();

    void setView(AssistView* view);
    const AssistStatus& status() const { return status_; }

    // The pause between two steps of a hint's or auto-complete's walk.
    int walkStepMs() const { return walkStepMs_; }
    void setWalkStepMs(int milliseconds) { walkStepMs_ = milliseconds; }
    // The pace of a walk with the mouse, unless set otherwise.
    static constexpr int WALK_STEP_MS = 50;

    bool deadlockWarning() const { return status_.deadlockWarning; }
    void setDeadlockWarning(bool on);

    // 提示: searches from the position as it stands (push-optimal where
    // that is quick, else any solution); when a solution is found the man
    // walks to its first push and makes it. Does nothing while
    // a search or a walk of the assistant runs, or a playback is on.
    void hint();
    // 自动完成: the same search, then the whole rest of the solution.
    void autoComplete();
    // A key or click while the assistant walks the man: the walk stops where
    // it is. Returns whether there was a walk going on to stop.
    bool stopWalk();
    // Esc or a command: the search under way, if any, is dropped unanswered.
    // Returns whether there was one.
    bool stopSearch();
    bool thinking() const { return thinking_; }
    // Whether the assistant walks the man and nothing has stopped him yet.
    bool walking() const { return walking_; }

    // After every change the game reports. A move, undo, restart or level
    // load cancels the search (its answer would be for another position);
    // the deadlock marks follow the board. Every other change that moves the
    // man stops the assistant's walk before it comes (a key, a click, a
    // command), so the changes during the walk are its own steps.
    void gameChanged();

private:
    // What changes with every move (a refused one too), undo and level load,
    // and with nothing else (not with the man's animation).
    struct Stamp {
        Position position;
        std::size_t moves = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const GameState& st);

    // Not while a playback runs or its end is on show.
    bool gameOnTheBoard() const;
    void search(bool wholeRest);
    void searchEnded(const SolveResult& result, bool wholeRest);
    void cancelSearch();
    void walk(std::vector<std::int32_t> keys, StepBy by);
    void refresh();

    Game& game_;
    MoveDriver& driver_;
    Worker& worker_;
    SolverLimits limits_;
    AssistView* view_ = nullptr;
    DeadlockCheck deadlocks_;
    AssistStatus status_;
    Stamp stamp_;
    bool thinking_ = false;
    const char* followed_ = "";  // OPTIMAL_TEXT or NOT_OPTIMAL_TEXT once a solution is found
    std::uint64_t searchId_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool walking_ = false;
    int walkStepMs_ = WALK_STEP_MS;
};

}  // namespace tarrik
