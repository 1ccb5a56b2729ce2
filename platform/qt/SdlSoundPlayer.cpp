#include "platform/qt/SdlSoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

namespace tarrik {

namespace {
constexpr std::size_t MAX_CACHED_CHUNKS = 32;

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
    Mix_AllocateChannels(16);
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
    for (auto& [data, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
}

Mix_Chunk* SdlSoundPlayer::chunkFor(const Bytes& data) {
    std::string key(data.begin(), data.end());
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    if (chunks_.size() >= MAX_CACHED_CHUNKS) {
        Mix_HaltChannel(-1);
        freeChunks();
    }
    // Unplayable data is remembered as null, so it stays silent cheaply.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    chunks_.emplace(std::move(key), chunk);
    return chunk;
}

void SdlSoundPlayer::play(const Bytes& data, bool looping) {
    if (!open_ || data.empty()) return;
    if (isMidi(data)) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        musicData_ = data;
        music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(musicData_.data(), static_cast<int>(musicData_.size())), 1);
        if (music_) Mix_PlayMusic(music_, looping ? -1 : 1);
        return;
    }
    if (Mix_Chunk* chunk = chunkFor(data)) Mix_PlayChannel(-1, chunk, looping ? -1 : 0);
}

void SdlSoundPlayer::stopAllSound() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

}  // namespace tarrik
