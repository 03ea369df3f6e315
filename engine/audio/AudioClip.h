#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class SynthKind {
    Blip,     // a short sine ping at the frequency, fast decay
    Falling,  // a tone sliding down an octave and a half: a death or a miss
    Rising,   // a tone sliding up: a reward or a purchase
    Noise,    // a burst of noise, low-passed by the frequency: a hit or an explosion
    Coin,     // two quick pings a fifth apart
};

// Mono 16-bit samples. Clips are shared by pointer between sources.
class AudioClip final {
public:
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }

    // A small sound made from scratch. The same arguments always give the same samples; the
    // noise has its own generator so making sounds never moves the game's random draws.
    static std::shared_ptr<AudioClip> Synth(const std::string& name, SynthKind kind, float frequency,
                                            float duration, int sampleRate = 44100);
};

}  // namespace engine
