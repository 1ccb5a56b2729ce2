#pragma once

// Fakes of the game's services for tests that run with no display, no sound
// device and no store file. They record what the game asked of them.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "core/GameView.h"
#include "core/LevelStore.h"
#include "core/ScoreBook.h"
#include "platform/Services.h"

namespace tarrik::testing {

// Shows what the game's snapshots say as the window does: only the squares
// whose code changed are drawn (every one after a clear or repaint), and a
// text or status is set only when it changed.
class FakeView : public GameView {
public:
    struct Draw {
        int row, col;  // from 1
        CellCode code;
        bool operator==(const Draw&) const = default;
    };
    std::vector<Draw> draws;
    std::string positionText, stepsText, pushesText, caption;
    // How often each text was set.
    int positionTextSets = 0, stepsTextSets = 0;
    int notifications = 0;
    int animationInterval = -1;     // -1: never set
    int moveSoundTimerInterval = -1;
    // The last status the game told; nothing while it never told one, so a
    // test sees whether a change was told at all.
    std::optional<GameStatus> status;
    int clears = 0;
    std::function<bool(CellCode)> pictureFor = [](CellCode c) {
        return c == 0 || c == 1 || c == 2 || c == 3 || c == 4 || c == 7 || isMan(c);
    };

    void gameChanged(const Game& game) override {
        ++notifications;
        const GameSnapshot now = game.snapshot();
        status = now.status;
        if (now.clears != clears_) {
            clears_ = now.clears;
            shown_.clear();
            clearBoard();
        }
        if (now.repaints != repaints_) {
            repaints_ = now.repaints;
            shown_.clear();
        }
        const int rows = now.position.rows(), cols = now.position.cols();
        shown_.resize(static_cast<std::size_t>(rows * cols), -1);
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                CellCode& shown = shown_[static_cast<std::size_t>(row * cols + col)];
                const CellCode code = now.codeAt(row, col);
                if (code == shown) continue;
                shown = code;
                draws.push_back({row + 1, col + 1, code});
            }
        }
        setIfChanged(positionText, shownPosition_, now.positionText(), &positionTextSets);
        setIfChanged(stepsText, shownSteps_, now.stepsText(), &stepsTextSets);
        setIfChanged(pushesText, shownPushes_, now.pushesText(), nullptr);
        setIfChanged(caption, shownCaption_, now.caption, nullptr);
    }
    bool hasPicture(CellCode code) const override { return pictureFor(code); }
    // The board painted over with its background.
    virtual void clearBoard() { ++clears; }
    void setAnimationInterval(int ms) override { animationInterval = ms; }
    void setMoveSoundTimerInterval(int ms) override { moveSoundTimerInterval = ms; }

private:
    // A test may set the public text to see whether it is set again.
    static void setIfChanged(std::string& text, std::optional<std::string>& shown, const std::string& now, int* sets) {
        if (shown == now) return;
        shown = now;
        text = now;
        if (sets) ++*sets;
    }
    std::vector<CellCode> shown_;
    unsigned clears_ = 0, repaints_ = 0;
    std::optional<std::string> shownPosition_, shownSteps_, shownPushes_, shownCaption_;
};

class FakeSound : public SoundPlayer {
public:
    struct Play {
        Bytes data;
        bool looping;
    };
    std::vector<Play> plays;
    int stops = 0;
    void play(const Bytes& data, bool looping) override { plays.push_back({data, looping}); }
    void stopAllSound() override { ++stops; }
};

// The step timer on a clock that moves only when the test moves it.
class FakeClock : public StepTimer {
public:
    long long now = 0;
    std::vector<int> starts;  // every wait the timer was started for, in order
    // Runs as a wait ends, before its tick: what the player does between two
    // steps. `index` is the wait's place in `starts`.
    std::function<void(int index)> duringWait;

    long long nowMs() const override { return now; }
    void start(int ms, std::function<void()> tick) override {
        starts.push_back(ms);
        due_ = now + ms;
        tick_ = std::move(tick);
    }
    void stop() override {
        due_.reset();
        tick_ = {};
    }
    bool waiting() const { return due_.has_value(); }
    // Moves the clock on, running every tick that falls due meanwhile.
    void advance(long long ms) {
        const long long end = now + ms;
        while (due_ && *due_ <= end) fire();
        now = std::max(now, end);
    }
    // Runs the ticks until none is due: the rest of a walk or playback.
    void runOut() {
        while (due_) fire();
    }

private:
    void fire() {
        now = std::max(now, *due_);
        const std::size_t started = starts.size();
        if (duringWait) duringWait(static_cast<int>(started) - 1);
        // Stopped or started afresh meanwhile: this tick is gone.
        if (!due_ || starts.size() != started) return;
        due_.reset();
        const std::function<void()> tick = std::exchange(tick_, {});
        tick();
    }
    std::optional<long long> due_;
    std::function<void()> tick_;
};

class FakeDialogs : public Dialogs {
public:
    struct Message {
        std::string text, title;
        MessageButtons buttons;
    };
    std::vector<Message> messages;
    std::deque<MessageResult> answers;          // default Ok when empty
    std::deque<std::string> inputs;             // default empty (cancelled)
    std::deque<std::optional<std::string>> files;  // default cancelled
    struct FileRequest {
        std::string title, filter, defaultExtension, initialDir;
        bool save;
    };
    std::vector<FileRequest> fileRequests;
    std::function<void(const Message&)> onMessage;

    MessageResult messageBox(const std::string& text, const std::string& title, MessageButtons buttons) override {
        messages.push_back({text, title, buttons});
        if (onMessage) onMessage(messages.back());
        if (answers.empty()) return MessageResult::Ok;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        if (inputs.empty()) return {};
        auto s = inputs.front();
        inputs.pop_front();
        return s;
    }
    std::optional<std::string> openFileDialog(const std::string& title, const std::string& filter,
                                              const std::string& initialDir) override {
        fileRequests.push_back({title, filter, "", initialDir, false});
        return nextFile();
    }
    std::optional<std::string> saveFileDialog(const std::string& title, const std::string& filter,
                                              const std::string& defaultExtension,
                                              const std::string& initialDir) override {
        fileRequests.push_back({title, filter, defaultExtension, initialDir, true});
        return nextFile();
    }

private:
    std::optional<std::string> nextFile() {
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
};

// Level records in store order, as level loading sees them.
class FakeLevelStore : public LevelStore {
public:
    std::vector<std::pair<int, Bytes>> records;
    bool appendFails = false;
    int current = -1;

    bool findLevelRecord(int level) override {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].first == level) {
                current = static_cast<int>(i);
                return true;
            }
        current = -1;
        return false;
    }
    bool addLevelRecord(int level, const Bytes& map) override {
        if (appendFails) return false;
        records.emplace_back(level, map);
        current = static_cast<int>(records.size()) - 1;
        return true;
    }
    Bytes readCurrentLevelMap() override { return current < 0 ? Bytes{} : records[current].second; }
    std::string filePath() const override { return "/saves/Z-VEK.edb"; }

    // Levels larger than the board, by number; a record's number is its map's.
    std::map<int, LargeLevel> largeLevels;
    std::optional<LargeLevel> findLargeLevel(int level) override {
        const auto found = largeLevels.find(level);
        const bool record = std::any_of(records.begin(), records.end(), [level](const auto& r) { return r.first == level; });
        if (found == largeLevels.end() || record) return std::nullopt;
        return found->second;
    }
};

// Best scores in memory. A record fails while its `...Fail` flag is set.
class FakeScoreBook : public ScoreBook {
public:
    std::map<int, int> best;
    std::map<int, LevelBests> solutions;
    std::map<int, Bytes> solutionMaps;  // the map each level's solutions were recorded with
    std::set<int> onlyWithHelp;
    bool stepsFail = false, solutionsFail = false;
    int bestSteps(int level) override { return best.count(level) ? best.at(level) : 0; }
    bool recordBestSteps(int level, int steps) override {
        if (stepsFail) return false;
        best[level] = steps;
        return true;
    }
    LevelBests bestSolutions(int level, const Bytes&) override { return solutions[level]; }
    bool recordBestSolutions(int level, const Bytes& map, const LevelBests& bests) override {
        if (solutionsFail) return false;
        solutions[level] = bests;
        solutionMaps[level] = map;
        return true;
    }
    bool solvedOnlyWithHelp(int level) override { return onlyWithHelp.count(level) > 0; }
    bool recordSolvedOnlyWithHelp(int level, bool helped) override {
        if (stepsFail) return false;
        if (helped) onlyWithHelp.insert(level);
        else onlyWithHelp.erase(level);
        return true;
    }
    std::string stepsFilePath() const override { return "/saves/box.ini"; }
    std::string solutionsFilePath() const override { return "/saves/best.txt"; }
};

class FakePictures : public PictureService {
public:
    struct Picture {
        Bytes bytes;
        int width, height;
    };
    std::map<PictureHandle, Picture> live;
    std::vector<PictureHandle> released;
    PictureHandle next = 1;
    // Decides what a byte string decodes to; default: non-empty bytes are a 30 x 30 picture.
    std::function<std::optional<std::pair<int, int>>(const Bytes&)> decode = [](const Bytes& b) {
        return b.empty() ? std::nullopt : std::optional<std::pair<int, int>>({30, 30});
    };

    PictureHandle loadPicture(const Bytes& bytes) override {
        auto size = decode(bytes);
        if (!size) return 0;
        live[next] = {bytes, size->first, size->second};
        return next++;
    }
    void releasePicture(PictureHandle h) override {
        released.push_back(h);
        live.erase(h);
    }
    int pictureWidth(PictureHandle h) const override { return live.count(h) ? live.at(h).width : 0; }
    int pictureHeight(PictureHandle h) const override { return live.count(h) ? live.at(h).height : 0; }
};

// Holds each job until the test lets it finish, as the real worker would
// some time later: a test decides what happens while a job runs.
class FakeWorker : public Worker {
public:
    struct Job {
        std::function<void()> work, done;
    };
    std::vector<Job> jobs;

    void run(std::function<void()> work, std::function<void()> done) override {
        jobs.push_back({std::move(work), std::move(done)});
    }
    void finishAll() {
        std::vector<Job> waiting;
        waiting.swap(jobs);
        for (Job& job : waiting) {
            job.work();
            job.done();
        }
    }
};

// A Game with every service faked.
struct FakeServices {
    FakeView view;
    FakeSound sound;
    FakeDialogs dialogs;
    FakeLevelStore levels;
    FakeClock clock;
    FakeScoreBook scores;
    FakeWorker worker;
};

}  // namespace tarrik::testing
