#include "content/Sounds.h"

#include "engine/audio/ClipBuilder.h"
#include "game/services/SoundsObject.h"

namespace content {

namespace {

// Peak of every clip: two at their loudest together still stay below full scale.
constexpr float kPeak = 0.45f;

// An archer falls: a soft low thud, a puff of air and a short falling "oof". Each variant is
// pitched a little differently so a volley's deaths do not sound like one sample repeated.
std::shared_ptr<engine::AudioClip> Death(const char* name, float pitch, uint32_t seed) {
    using Wave = engine::ClipBuilder::Wave;
    return engine::ClipBuilder(name, 0.32f)
        .Tone(150 * pitch, 55 * pitch, 0, 0.16f, 1.0f)
        .Noise(1800, 0, 0.09f, 0.5f, seed)
        .Tone(330 * pitch, 160 * pitch, 0.02f, 0.28f, 0.45f, Wave::Triangle)
        .Build(kPeak);
}

}  // namespace

SoundsObject& GameSounds() {
    static SoundsObject* sounds = [] {
        auto* s = new SoundsObject();
        s->enemyHit.clips = {Death("enemyHit1", 1.0f, 11), Death("enemyHit2", 0.9f, 23), Death("enemyHit3", 1.12f, 37)};
        return s;
    }();
    return *sounds;
}

}  // namespace content
