#include "platform/DeferredSound.h"

#include <gtest/gtest.h>

#include <string>

namespace tarrik {
namespace {

// Writes down every call as text: "play <first byte> <looping>" or "stop".
class CallLog : public SoundPlayer {
public:
    std::vector<std::string> calls;
    void play(const Bytes& data, bool looping) override {
        calls.push_back("play " + std::to_string(data.at(0)) + (looping ? " looping" : " once"));
    }
    void stopAllSound() override { calls.push_back("stop"); }
};

const Bytes START{1}, MUSIC{2}, STEP{3};

TEST(DeferredSoundTest, soundsAskedForBeforeThePlayerPlayOnItInOrder) {
    DeferredSound sound;
    sound.play(START, false);
    sound.play(MUSIC, true);
    CallLog player;
    sound.setPlayer(player);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"play 1 once", "play 2 looping"}));
    // Held sounds are played once only; later calls go straight through.
    sound.play(STEP, false);
    sound.stopAllSound();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"play 1 once", "play 2 looping", "play 3 once", "stop"}));
}

TEST(DeferredSoundTest, aStopBeforeThePlayerDropsWhatWasHeld) {
    DeferredSound sound;
    sound.play(START, false);
    sound.stopAllSound();
    sound.play(STEP, false);
    CallLog player;
    sound.setPlayer(player);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"play 3 once"}));
}

}  // namespace
}  // namespace tarrik
