/*
 * Awake looks up the object's audio source once; without one, Play does nothing.
 */
#include "game/services/AudioSourcePlayer.h"

#include "engine/core/GameObject.h"

void AudioSourcePlayer::Awake() { source = GetComponent<engine::AudioSource>(); }

void AudioSourcePlayer::Play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (clip && source) source->PlayOneShot(clip);
}
