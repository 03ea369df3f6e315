#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

// Where sources send their sounds. Voices are small positive ids; 0 means "not playing".
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

// Plays nothing but keeps time: a voice counts as playing for its clip's length of unscaled
// game time, so headless runs and tests see the same isPlaying as with sound.
class SilentAudioBackend final : public AudioBackend {
public:
    int Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int, float) override {}

private:
    struct Voice {
        int id = 0;
        double start = 0, end = 0;
        bool loop = false;
    };
    static constexpr int kVoices = 64;
    Voice voices[kVoices];
    int nextId = 1;
};

class Audio final {
public:
    // Installs a back end (null restores silence) and returns the previous one.
    static std::unique_ptr<AudioBackend> SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Backend();
    static inline float volume = 1;  // master volume, multiplies every source
};

}  // namespace engine
