/*
 * Maps one main clip and a fixed set of one-shots to back-end voice ids. The volume last sent is
 * remembered, so LateUpdate talks to the back end only after a change. Disabling and destroying
 * both end in Stop, which releases all the ids.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"

namespace engine {

float AudioSource::EffectiveVolume() const {
    // The source and master volumes are clamped separately, so a master above 1 cannot lift a
    // quiet source.
    return mute ? 0.0f : Mathf::Clamp01(volume) * Mathf::Clamp01(Audio::volume);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::LateUpdate() {
    const float v = EffectiveVolume();
    if (v == appliedVolume) return;
    appliedVolume = v;
    AudioBackend& b = Audio::Backend();
    if (b.IsPlaying(voice)) b.SetVolume(voice, v);
    for (const OneShot& s : oneShots)
        if (b.IsPlaying(s.voice)) b.SetVolume(s.voice, v * s.scale);
}

void AudioSource::Play() {
    AudioBackend& b = Audio::Backend();
    if (voice) b.Stop(voice);
    // Cleared before the clip check, so a missing clip leaves no stale id.
    voice = 0;
    if (!clip) return;
    appliedVolume = EffectiveVolume();
    voice = b.Play(clip, appliedVolume, loop);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioBackend& b = Audio::Backend();
    // The slot of a finished one-shot is reused; with all busy the first one gives way.
    OneShot* slot = &oneShots[0];
    for (OneShot& s : oneShots)
        if (!b.IsPlaying(s.voice)) {
            slot = &s;
            break;
        }
    // The slot may hold a finished voice or the one giving way; it is released before its id is
    // overwritten.
    if (slot->voice) b.Stop(slot->voice);
    // Kept in the slot so that later volume changes preserve the ratio: volume 0.5 with scale 0.4
    // plays at 0.2.
    const float scale = Mathf::Clamp01(volumeScale);
    appliedVolume = EffectiveVolume();
    *slot = {b.Play(oneShot, appliedVolume * scale, false), scale};
}

void AudioSource::Stop() {
    AudioBackend& b = Audio::Backend();
    if (voice) b.Stop(voice);
    voice = 0;
    for (OneShot& s : oneShots) {
        if (s.voice) b.Stop(s.voice);
        s = {};
    }
}

bool AudioSource::isPlaying() const {
    const AudioBackend& b = Audio::Backend();
    if (b.IsPlaying(voice)) return true;
    for (const OneShot& s : oneShots)
        if (b.IsPlaying(s.voice)) return true;
    return false;
}

}  // namespace engine
