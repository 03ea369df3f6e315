#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips through the installed audio back end. Disabling the source stops it.
class AudioSource final : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;  // follows volume and mute changes while playing
    void OnDestroy() override;

    void Play();  // restarts `clip`; a missing clip plays nothing
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    void Stop();  // stops `clip` and every one-shot
    bool isPlaying() const;

private:
    static constexpr int kOneShots = 8;
    struct OneShot {
        int voice = 0;
        float scale = 1;
    };
    float EffectiveVolume() const;
    int voice = 0;
    OneShot oneShots[kOneShots];
    float appliedVolume = -1;
};

}  // namespace engine
