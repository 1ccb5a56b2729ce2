#pragma once

#include <map>
#include <string>

#include "platform/Services.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tarrik {

// Sound on SDL2_mixer. WAV data plays on mixer channels beside other sounds;
// MIDI data plays as the one music stream (through FluidSynth), replacing the
// MIDI that plays. When no audio device can be opened the game runs silent.
class SdlSoundPlayer : public SoundPlayer {
public:
    SdlSoundPlayer();
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void play(const Bytes& data, bool looping) override;
    void stopAllSound() override;
    bool audible() const { return open_; }

private:
    Mix_Chunk* chunkFor(const Bytes& data);
    void freeChunks();

    bool open_ = false;
    // Decoded WAVs by content: the game replays the same eight sounds all the
    // time, and a chunk must outlive its playing.
    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    Bytes musicData_;  // SDL reads the music from this memory while it plays
};

}  // namespace tarrik
