#include "platform/qt/SdlSoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarrik {

namespace {
constexpr std::size_t MAX_CACHED_CHUNKS = 32;
constexpr int CHANNELS = 16;
constexpr int FULL_SCALE = 32768;
// What the peaks of all sounds playing together may add up to: a little
// under full scale, which a sample reaches only when clipped.
constexpr long HEADROOM = 32000;

bool isMidi(const Bytes& data) {
    return data.size() >= 4 && std::memcmp(data.data(), "MThd", 4) == 0;
}
}  // namespace

SdlSoundPlayer::SdlSoundPlayer() {
    // Without this SDL takes over SIGTERM and `kill` no longer ends the game.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tarrik: no sound: %s\n", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "tarrik: no sound: %s\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    channelPeaks_.assign(static_cast<std::size_t>(Mix_AllocateChannels(CHANNELS)), FULL_SCALE);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    sixteenBit_ = Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS;
    open_ = true;
}

SdlSoundPlayer::~SdlSoundPlayer() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    freeChunks();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundPlayer::freeChunks() {
    for (auto& [data, sound] : chunks_)
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
    chunks_.clear();
}

const SdlSoundPlayer::Sound& SdlSoundPlayer::soundFor(const Bytes& data) {
    std::string key(data.begin(), data.end());
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    if (chunks_.size() >= MAX_CACHED_CHUNKS) {
        Mix_HaltChannel(-1);
        freeChunks();
    }
    // Unplayable data is remembered as null, so it stays silent cheaply.
    Sound sound;
    sound.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    // The chunk holds the sound converted to the mix's format; with any
    // other format than 16-bit its peak is taken as full scale.
    sound.peak = FULL_SCALE;
    if (sound.chunk && sixteenBit_) {
        const auto* samples = reinterpret_cast<const Sint16*>(sound.chunk->abuf);
        int peak = 0;
        for (Uint32 i = 0; i < sound.chunk->alen / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        sound.peak = peak;
    }
    return chunks_.emplace(std::move(key), sound).first->second;
}

void SdlSoundPlayer::balance(int starting, bool musicStarting) {
    // The music's peak is not known in advance: it counts as full scale.
    const bool music = musicStarting || Mix_PlayingMusic();
    long sum = music ? FULL_SCALE : 0;
    const int count = static_cast<int>(channelPeaks_.size());
    for (int ch = 0; ch < count; ++ch)
        if (ch == starting || Mix_Playing(ch)) sum += channelPeaks_[static_cast<std::size_t>(ch)];
    const int volume = sum <= HEADROOM ? MIX_MAX_VOLUME : static_cast<int>(MIX_MAX_VOLUME * HEADROOM / sum);
    // The channels that play share one volume. The mixing thread may see
    // some at the old volume and some at the new one; that is never louder
    // than all of them at the larger of the two, and both keep under full scale.
    for (int ch = 0; ch < count; ++ch)
        if (ch == starting || Mix_Playing(ch)) Mix_Volume(ch, volume);
    if (music) Mix_VolumeMusic(volume);
}

void SdlSoundPlayer::play(const Bytes& data, bool looping) {
    if (!open_ || data.empty()) return;
    if (isMidi(data)) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        musicData_ = data;
        music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(musicData_.data(), static_cast<int>(musicData_.size())), 1);
        if (music_) {
            balance(-1, true);
            Mix_PlayMusic(music_, looping ? -1 : 1);
        }
        return;
    }
    const Sound& sound = soundFor(data);
    if (!sound.chunk) return;
    // The channel where this sound already plays, so the new copy replaces
    // the old one (a key held against a wall restarts the same sound many
    // times a second); else a free channel, else the one playing longest.
    int channel = -1;
    const int count = static_cast<int>(channelPeaks_.size());
    for (int ch = 0; ch < count && channel < 0; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == sound.chunk) channel = ch;
    if (channel < 0) channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        // Every channel busy: the sound playing longest makes way. It ends
        // now, as its peak is no longer counted once another one's replaces it.
        channel = Mix_GroupOldest(-1);
        if (channel < 0) return;
        Mix_HaltChannel(channel);
    }
    channelPeaks_[static_cast<std::size_t>(channel)] = sound.peak;
    balance(channel, false);
    Mix_PlayChannel(channel, sound.chunk, looping ? -1 : 0);
}

void SdlSoundPlayer::stopAllSound() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

}  // namespace tarrik
