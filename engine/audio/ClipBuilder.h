#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Mixes simple voices into one short clip, then scales it to a set peak, so every clip of the
// game sits at the same loudness and leaves headroom for the mixer to add several together.
//
//   auto clip = ClipBuilder("pop", 0.3f).Tone(440, 220, 0, 0.3f, 0.8f).Noise(3000, 0, 0.05f, 0.3f).Build(0.5f);
class ClipBuilder final {
public:
    enum class Wave { Sine, Triangle };

    ClipBuilder(std::string name, float seconds, int sampleRate = 44100);

    // A tone gliding exponentially from `fromHz` to `toHz`, starting at `start` for `seconds`,
    // with a quick attack and an exponential decay to about -40 dB at its end.
    ClipBuilder& Tone(float fromHz, float toHz, float start, float seconds, float amplitude, Wave wave = Wave::Sine);
    // Low-passed noise (`cutoffHz`) with the same envelope: a puff, a thud's body, a scrape.
    ClipBuilder& Noise(float cutoffHz, float start, float seconds, float amplitude, uint32_t seed = 1);

    // Peak-normalised to `peak` (0..1 of full scale), with click-free ends.
    std::shared_ptr<AudioClip> Build(float peak) const;

    static float Peak(const AudioClip& clip);  // 0..1 of full scale

private:
    void Add(size_t at, const std::vector<float>& voice);
    std::string name;
    int rate;
    std::vector<float> mix;
};

}  // namespace engine
