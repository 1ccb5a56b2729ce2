#pragma once

#include <utility>
#include <vector>

#include "platform/Services.h"

namespace tarrik {

// A sound player that holds the sounds it is asked for until the real player
// is given, so that the game can open the sound device and decode its first
// sound after the window is on the screen. The sounds held then play, in the
// order asked; a stop drops them, as it would have silenced them.
class DeferredSound : public SoundPlayer {
public:
    void play(const Bytes& data, bool looping) override;
    void stopAllSound() override;
    // Plays the sounds held on `player`, which from now on takes every call.
    // `player` outlives this object.
    void setPlayer(SoundPlayer& player);

private:
    SoundPlayer* player_ = nullptr;
    std::vector<std::pair<Bytes, bool>> held_;
};

}  // namespace tarrik
