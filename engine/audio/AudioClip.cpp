/*
 * Synthesizes short sounds sample by sample. Each kind picks a pitch curve and a decay, then one
 * of two sources, filtered noise or a two-harmonic tone, is shaped by that decay and by edge fades
 * before conversion to 16 bits. Bad arguments give a logged fallback, never a null clip.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Synth(const std::string& name, SynthKind kind, float frequency,
                                            float duration, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    if (sampleRate < 8000 || sampleRate > 192000) {
        Log::Warning("AudioClip " + name + ": sample rate " + std::to_string(sampleRate) +
                     " replaced by 44100");
        sampleRate = 44100;
    }
    clip->sampleRate = sampleRate;
    // The negated tests also catch NaN. The clip returned has no samples, so its length is 0.
    if (!(duration > 0) || !(frequency > 0)) {
        Log::Warning("AudioClip " + name + ": no duration or frequency, made silent");
        return clip;
    }
    // Bounds the memory: 10 s at 44100 is 441000 samples.
    duration = std::min(duration, 10.0f);
    const double twoPi = 6.283185307179586;
    const size_t n = static_cast<size_t>(duration * static_cast<float>(sampleRate));
    clip->samples.resize(n);
    // The seed depends on the length of the name only, so equally long names share one noise
    // sequence.
    uint32_t noise = 0x9E3779B9u ^ static_cast<uint32_t>(name.size() * 2654435761u);
    double phase = 0, lowpass = 0;
    const double rate = sampleRate;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double u = t / duration;  // 0..1 through the clip
        // Short attack and release keep the ends click free.
        const double edge = std::min({1.0, t / 0.004, (duration - t) / 0.01});
        double f = frequency, env = 1, v = 0;
        switch (kind) {
            case SynthKind::Blip:
                env = std::exp(-6.0 * u);
                break;
            case SynthKind::Falling:
                // Ends at about 0.354 of the start: 440 Hz falls to about 156 Hz.
                f = frequency * std::pow(2.0, -1.5 * u);
                env = 1.0 - 0.7 * u;
                break;
            case SynthKind::Rising:
                f = frequency * std::pow(2.0, 1.0 * u);
                env = 1.0 - 0.5 * u;
                break;
            case SynthKind::Noise:
                env = std::exp(-5.0 * u);
                break;
            case SynthKind::Coin:
                f = u < 0.35 ? frequency : frequency * 1.5;
                // The decay restarts at 35 % of the clip, which makes the second ping; 440 Hz is
                // followed by 660 Hz.
                env = std::exp(-4.0 * (u < 0.35 ? u : u - 0.35));
                break;
        }
        if (kind == SynthKind::Noise) {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits map to -1 up to just under 1.
            const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
            // One-pole low-pass coefficient, about 0.14 for 1000 Hz at 44100; the cap at 1 keeps
            // the filter from overshooting.
            const double a = std::min(1.0, twoPi * frequency / rate);
            lowpass += a * (white - lowpass);
            v = lowpass * 1.6;
        } else {
            // Accumulating phase keeps the wave continuous while the pitch slides or jumps, which
            // avoids clicks.
            phase += twoPi * f / rate;
            v = std::sin(phase) * 0.8 + std::sin(2 * phase) * 0.15;
        }
        const double s = std::clamp(v * env * std::max(0.0, edge) * 0.6, -1.0, 1.0);
        clip->samples[i] = static_cast<int16_t>(std::lround(s * 32767.0));
    }
    return clip;
}

}  // namespace engine
