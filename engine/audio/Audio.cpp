#include "engine/audio/Audio.h"

#include "engine/core/Time.h"

namespace engine {

namespace {
std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}
}  // namespace

std::unique_ptr<AudioBackend> Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    std::unique_ptr<AudioBackend> previous = std::move(Current());
    Current() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    return previous;
}

AudioBackend& Audio::Backend() {
    return *Current();
}

int SilentAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float, bool loop) {
    if (!clip || clip->samples.empty()) return 0;
    const double now = Time::unscaledTime();
    // Reuse a finished voice; when all are busy the oldest gives way, as a mixer would.
    Voice* slot = &voices[0];
    for (Voice& v : voices) {
        if (v.id == 0 || !IsPlaying(v.id)) {
            slot = &v;
            break;
        }
        if (v.start < slot->start) slot = &v;
    }
    const int id = nextId++;
    if (nextId <= 0) nextId = 1;
    *slot = {id, now, now + clip->length(), loop};
    return id;
}

void SilentAudioBackend::Stop(int voice) {
    for (Voice& v : voices)
        if (v.id == voice && voice != 0) v.id = 0;
}

bool SilentAudioBackend::IsPlaying(int voice) const {
    if (voice == 0) return false;
    const double now = Time::unscaledTime();
    for (const Voice& v : voices)
        if (v.id == voice) {
            // A clock that went backwards (the runtime was reset) ends every voice.
            if (now < v.start) return false;
            return v.loop || now < v.end;
        }
    return false;
}

}  // namespace engine
