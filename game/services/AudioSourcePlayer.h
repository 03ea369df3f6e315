#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

// Plays one-off clips on the audio source of its object (an archer's death sound).
class AudioSourcePlayer final : public engine::Component {
public:
    engine::AudioSource* source = nullptr;

    void Awake() override;
    void Play(const std::shared_ptr<engine::AudioClip>& clip);  // a missing clip plays nothing
};
