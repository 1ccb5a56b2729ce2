// The sound player on SDL's disk driver, which writes the mixed output to a
// file (signed 16-bit stereo at 44.1 kHz): what the player hears, sample by
// sample. These run in real time, as the driver does.
#include "platform/qt/SdlSoundPlayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/testing/ScratchDir.h"

namespace tarrik {
namespace {

constexpr int RATE = 44100;

// A WAV file of 16-bit mono samples at 44.1 kHz.
Bytes wavOf(const std::vector<std::int16_t>& samples) {
    Bytes out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF"); put(36 + dataBytes, 4); tag("WAVE");
    tag("fmt "); put(16, 4); put(1, 2); put(1, 2); put(RATE, 4); put(RATE * 2, 4); put(2, 2); put(16, 2);
    tag("data"); put(dataBytes, 4);
    for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
    return out;
}

// A steady level: copies that play at once add up whatever their offset.
Bytes steady(std::int16_t level, int milliseconds) {
    return wavOf(std::vector<std::int16_t>(static_cast<std::size_t>(RATE * milliseconds / 1000), level));
}

// A square wave of the given height, 100 Hz.
Bytes square(std::int16_t height, int milliseconds) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(RATE * milliseconds / 1000));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 220) % 2 == 0 ? height : static_cast<std::int16_t>(-height);
    return wavOf(s);
}

struct Mix {
    int peak = 0;
    long clipped = 0;  // samples at full scale
};

// Runs `play` on a player whose output goes to a file, lets the sound end,
// and measures what was mixed.
Mix capture(const std::function<void(SdlSoundPlayer&)>& play, int tailMilliseconds) {
    testing::ScratchDir dir;
    const std::string file = dir.file("mix.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        SdlSoundPlayer player;
        EXPECT_TRUE(player.audible());
        play(player);
        SDL_Delay(static_cast<Uint32>(tailMilliseconds));
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Mix mix;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        mix.peak = std::max(mix.peak, std::abs(s));
        if (s >= 32767 || s <= -32767) ++mix.clipped;
    }
    return mix;
}

TEST(SdlSoundPlayer, aSoundStartedAgainEndsItsEarlierCopy) {
    const Bytes sound = steady(10000, 1000);
    const Mix mix = capture(
        [&](SdlSoundPlayer& player) {
            player.play(sound, false);
            SDL_Delay(150);
            player.play(sound, false);
        },
        1300);
    EXPECT_GE(mix.peak, 9000);   // it was heard
    EXPECT_LT(mix.peak, 15000);  // but never two copies at once, which make 20000
}

TEST(SdlSoundPlayer, theMixNeverReachesFullScale) {
    struct Case {
        const char* pattern;
        std::function<void(SdlSoundPlayer&)> play;
    };
    const Bytes wall = square(30000, 300);
    const Bytes a = steady(30000, 600), b = steady(29000, 600), c = steady(28000, 600);
    const std::vector<Case> cases = {
        {"one loud sound restarted every 40 ms for 2 s, as a key held against a wall",
         [&](SdlSoundPlayer& player) {
             for (int i = 0; i < 50; ++i) {
                 player.play(wall, false);
                 SDL_Delay(40);
             }
         }},
        {"three loud sounds at once, one of them looping",
         [&](SdlSoundPlayer& player) {
             player.play(a, true);
             player.play(b, false);
             SDL_Delay(50);
             player.play(c, false);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pattern);
        const Mix mix = capture(k.play, 700);
        EXPECT_EQ(mix.clipped, 0);
        EXPECT_GT(mix.peak, 16000);  // heard, not silenced to stay clear of full scale
    }
}

}  // namespace
}  // namespace tarrik
