#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace engine {

// Plays clips through SDL2_mixer. Without a sound card it falls back to SDL's "dummy" driver
// (plays in real time into nothing); if even that fails Create() returns null and the game
// stays on the silent back end.
class SdlAudioBackend final : public AudioBackend {
public:
    static std::unique_ptr<SdlAudioBackend> Create();
    // Create() and install it; false leaves the current back end in place.
    static bool Install();
    ~SdlAudioBackend() override;

    int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;

    const char* driver() const;

private:
    SdlAudioBackend() = default;
    struct Converted {
        std::weak_ptr<AudioClip> clip;
        size_t sampleCount = 0;
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
    void FreeChunk(Converted& c);
    std::unordered_map<const AudioClip*, Converted> chunks;
    std::vector<int> channelVoice;  // voice id playing on each channel, 0 when idle
    int nextVoice = 1;
    int deviceRate = 44100, deviceChannels = 2;
    unsigned short deviceFormat = 0;
};

}  // namespace engine
