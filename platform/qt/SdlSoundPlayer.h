#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Services.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tarrik {

// Sound on SDL2_mixer. WAV data plays on mixer channels beside other sounds;
// a sound started again ends its own earlier copy. MIDI data plays as the one
// music stream (through FluidSynth), replacing the MIDI that plays. The mix
// never reaches full scale: when the sounds playing together could add up
// past it, all of them are turned down together. When no audio device can be
// opened the game runs silent.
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
    struct Sound {
        Mix_Chunk* chunk = nullptr;  // null: data that cannot be played
        int peak = 0;                // the largest sample as mixed, 0..32768
    };
    const Sound& soundFor(const Bytes& data);
    void freeChunks();
    // Sets one volume for every channel that plays, `starting` included, and
    // for the music, low enough that their peaks together stay under full scale.
    void balance(int starting, bool musicStarting);

    bool open_ = false;
    bool sixteenBit_ = false;  // the mix is 16-bit, so peaks can be read from the chunks
    // Decoded WAVs by content: the game replays the same eight sounds all the
    // time, and a chunk must outlive its playing.
    std::map<std::string, Sound> chunks_;
    std::vector<int> channelPeaks_;  // the peak of the sound last started on each channel
    Mix_Music* music_ = nullptr;
    Bytes musicData_;  // SDL reads the music from this memory while it plays
};

}  // namespace tarrik
