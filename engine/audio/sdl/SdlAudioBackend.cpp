/*
 * Opens the mixer, turns each clip into a chunk in the device's own format, and plays it on one of
 * a fixed set of channels. Play gets the chunk from a cache keyed by clip address, starts it, and
 * records a fresh voice id in channelVoice under the channel number. Stop, IsPlaying and SetVolume
 * search that table for the id, so a voice whose channel has been taken over is no longer found.
 * Voice 0 means no sound.
 */
#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;

// The buffer of 1024 frames at 44100 Hz adds about 23 ms of delay.
bool OpenMixer() {
    return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenMixer()) {
        // No sound card here: the dummy driver still runs the mixer in real time.
        Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "), using the dummy driver");
        // Balances the first init when only the mixer failed to open; the driver hint is read at
        // init, so it must be set before the next one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenMixer()) {
            Log::Info(std::string("Audio: no audio at all (") + SDL_GetError() + "), staying silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // Clips are converted to what the mixer reports here, which can differ from what was
    // requested.
    b->deviceRate = freq;
    b->deviceFormat = format;
    b->deviceChannels = channels;
    Mix_AllocateChannels(kChannels);
    b->channelVoice.assign(kChannels, 0);
    Log::Info(std::string("Audio: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
              ", " + std::to_string(freq) + " Hz, " + std::to_string(channels) + " channels");
    return b;
}

bool SdlAudioBackend::Install() {
    auto b = Create();
    if (!b) return false;
    Audio::SetBackend(std::move(b));
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks) FreeChunk(c);
    chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlAudioBackend::driver() const {
    return SDL_GetCurrentAudioDriver();
}

// Leaves the entry and its bytes in place; the null chunk makes a second call do nothing.
void SdlAudioBackend::FreeChunk(Converted& c) {
    if (!c.chunk) return;
    // A chunk must not be freed while a channel still reads it.
    for (int ch = 0; ch < static_cast<int>(channelVoice.size()); ++ch)
        if (Mix_GetChunk(ch) == c.chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    // Drop conversions of clips that are gone before their address is reused.
    for (auto it = chunks.begin(); it != chunks.end();) {
        if (it->second.clip.expired()) {
            FreeChunk(it->second);
            it = chunks.erase(it);
        } else {
            ++it;
        }
    }
    // Creates an empty entry on first use. A failed conversion leaves its chunk null, so the next
    // Play tries again.
    Converted& c = chunks[clip.get()];
    // Samples are compared by count only, so changing the length triggers a new conversion.
    if (c.chunk && c.clip.lock() == clip && c.sampleCount == clip->samples.size()) return c.chunk;
    FreeChunk(c);
    c.clip = clip;
    c.sampleCount = clip->samples.size();
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, deviceFormat,
                          static_cast<Uint8>(deviceChannels), deviceRate) < 0) {
        Log::Warning("Audio: cannot convert clip " + clip->name + ": " + SDL_GetError());
        return nullptr;
    }
    const size_t inBytes = clip->samples.size() * sizeof(int16_t);
    // SDL converts in place and needs room for its widest step: 100 mono samples are 200 bytes,
    // and a len_mult of 4 reserves 800.
    c.bytes.assign(inBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)), 0);
    std::memcpy(c.bytes.data(), clip->samples.data(), inBytes);
    cvt.buf = c.bytes.data();
    cvt.len = static_cast<int>(inBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("Audio: cannot convert clip " + clip->name + ": " + SDL_GetError());
        return nullptr;
    }
    c.bytes.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    // The chunk points into c.bytes without copying, so the vector must stay unchanged until
    // FreeChunk has run.
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    return c.chunk;
}

int SdlAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    if (!clip || clip->samples.empty()) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: the oldest sound gives way, as players expect of a small mixer.
        const int oldest = static_cast<int>(std::min_element(channelVoice.begin(), channelVoice.end()) -
                                            channelVoice.begin());
        // Ids grow with each Play, so the smallest is the oldest: with 41, 38 and 40, channel 1
        // gives way.
        Mix_HaltChannel(oldest);
        channel = Mix_PlayChannel(oldest, chunk, loop ? -1 : 0);
        if (channel < 0) return 0;
    }
    // A channel keeps the volume of its last sound, so it is set on each play; 0.5 becomes 64 of
    // 128.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    const int id = nextVoice++;
    if (nextVoice <= 0) nextVoice = 1;
    if (channel < static_cast<int>(channelVoice.size())) channelVoice[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlAudioBackend::Stop(int voice) {
    // Idle channels hold 0, so searching for 0 would match them.
    if (voice == 0) return;
    for (size_t ch = 0; ch < channelVoice.size(); ++ch)
        if (channelVoice[ch] == voice) {
            Mix_HaltChannel(static_cast<int>(ch));
            channelVoice[ch] = 0;
        }
}

// An id stays in the table after its sound ends by itself, so the mixer is asked whether the
// channel still plays.
bool SdlAudioBackend::IsPlaying(int voice) const {
    if (voice == 0) return false;
    for (size_t ch = 0; ch < channelVoice.size(); ++ch)
        if (channelVoice[ch] == voice) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void SdlAudioBackend::SetVolume(int voice, float volume) {
    for (size_t ch = 0; ch < channelVoice.size(); ++ch)
        if (channelVoice[ch] == voice && voice != 0)
            Mix_Volume(static_cast<int>(ch),
                       static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace engine
