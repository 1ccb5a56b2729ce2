/*
 * Hands sounds straight to the real player once one is set; before that, plays are queued in order
 * and a stop empties the queue.
 */
#include "platform/DeferredSound.h"

namespace tarrik {

void DeferredSound::play(const Bytes& data, bool looping) {
    if (player_) player_->play(data, looping);
    else held_.emplace_back(data, looping);
}

void DeferredSound::stopAllSound() {
    if (player_) player_->stopAllSound();
    held_.clear();
}

void DeferredSound::setPlayer(SoundPlayer& player) {
    player_ = &player;
    for (const auto& [data, looping] : held_) player.play(data, looping);
    held_.clear();
}

}  // namespace tarrik
