#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

// A set of clips of which one is played at random.
class Sound final {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> clips;

    std::shared_ptr<engine::AudioClip>& operator[](size_t i) { return clips[i]; }
    // None when there are no clips or the sound is switched off.
    std::shared_ptr<engine::AudioClip> GetRandomClip() const;
};

// The sound table of the configuration.
class SoundsObject final {
public:
    Sound enemyHit;
};
