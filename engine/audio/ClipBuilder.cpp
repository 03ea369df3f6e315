/*
 * Mixes tones and noise bursts into one float buffer whose length is fixed at construction. Tone
 * and Noise each render a separate voice, shape it with the shared envelope and add it at its
 * start time; they return the builder so calls can be chained. Build then scales the sum to the
 * wanted peak, so amplitudes matter only relative to each other, and leaves the mix unchanged.
 */
#include "engine/audio/ClipBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Attack of 5 ms, then a decay that reaches about 1 % at the end of the voice.
double Envelope(double t, double seconds) {
    // Very short voices spend a quarter of their length on the attack: 10 ms gives 2.5 ms.
    const double attack = std::min(0.005, seconds * 0.25);
    if (t < attack) return t / attack;
    // exp(-4.6) is about 0.01. The floor on the divisor prevents division by zero.
    return std::exp(-4.6 * (t - attack) / std::max(seconds - attack, 1e-4));
}
}  // namespace

ClipBuilder::ClipBuilder(std::string clipName, float seconds, int sampleRate)
    : name(std::move(clipName)), rate(sampleRate >= 8000 && sampleRate <= 192000 ? sampleRate : 44100) {
    // Finiteness is tested first because clamp would let NaN through.
    seconds = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, 10.0f);
    mix.assign(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f);
}

void ClipBuilder::Add(size_t at, const std::vector<float>& voice) {
    // Whatever runs past the end is cut: a voice placed at 900 in a mix of 1000 adds at most 100
    // samples.
    for (size_t i = 0; i < voice.size() && at + i < mix.size(); ++i) mix[at + i] += voice[i];
}

ClipBuilder& ClipBuilder::Tone(float fromHz, float toHz, float start, float seconds, float amplitude, Wave wave) {
    // Bad values, NaN included, skip this voice without a log and leave the chain usable.
    if (!(seconds > 0) || !(fromHz > 0) || !(toHz > 0) || !(start >= 0)) return *this;
    const size_t n = static_cast<size_t>(seconds * static_cast<float>(rate));
    std::vector<float> voice(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Slides by equal ratios, as pitch is heard: from 200 to 800 Hz it passes 400 Hz halfway.
        const double f = fromHz * std::pow(static_cast<double>(toHz) / fromHz, t / seconds);
        phase += f / rate;
        // Phase counts cycles and is wrapped to 0..1, the range the triangle formula needs.
        phase -= std::floor(phase);
        // The triangle runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then back.
        const double v = wave == Wave::Sine ? std::sin(kTwoPi * phase) : 1.0 - 4.0 * std::abs(phase - 0.5);
        voice[i] = static_cast<float>(v * amplitude * Envelope(t, seconds));
    }
    Add(static_cast<size_t>(start * static_cast<float>(rate)), voice);
    return *this;
}

ClipBuilder& ClipBuilder::Noise(float cutoffHz, float start, float seconds, float amplitude, uint32_t seed) {
    if (!(seconds > 0) || !(cutoffHz > 0) || !(start >= 0)) return *this;
    const size_t n = static_cast<size_t>(seconds * static_cast<float>(rate));
    std::vector<float> voice(n);
    // Seed 0 is replaced by 1, so both give the same noise.
    uint32_t state = seed ? seed : 1;
    const double a = std::min(1.0, kTwoPi * cutoffHz / rate);
    double low = 0, lower = 0;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        // Two poles: a gentler noise than one.
        low += a * (white - low);
        lower += a * (low - lower);
        voice[i] = static_cast<float>(lower * 2.0 * amplitude * Envelope(static_cast<double>(i) / rate, seconds));
    }
    Add(static_cast<size_t>(start * static_cast<float>(rate)), voice);
    return *this;
}

std::shared_ptr<AudioClip> ClipBuilder::Build(float peak) const {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    float loudest = 0;
    for (float v : mix) loudest = std::max(loudest, std::abs(v));
    // Also guards the division below; the clip returned has no samples.
    if (loudest <= 0) {
        Log::Warning("AudioClip " + name + ": nothing to hear, made silent");
        return clip;
    }
    // A loudest value of 0.5 and a peak of 0.9 give a gain of 1.8.
    const double gain = std::clamp(static_cast<double>(peak), 0.0, 1.0) / loudest;
    const double fadeIn = 0.002 * rate, fadeOut = 0.008 * rate;
    const size_t n = mix.size();
    clip->samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Fades over 2 ms in and 8 ms out, reaching exactly 0 at the first and last sample; a
        // loudest point inside a fade ends up below the peak.
        const double edge = std::min({1.0, static_cast<double>(i) / fadeIn, static_cast<double>(n - 1 - i) / fadeOut});
        const double s = std::clamp(mix[i] * gain * std::max(edge, 0.0), -1.0, 1.0);
        clip->samples[i] = static_cast<int16_t>(std::lround(s * 32767.0));
    }
    return clip;
}

// Gives 0 for an empty clip; a sample of -32768 reads slightly above 1.
float ClipBuilder::Peak(const AudioClip& clip) {
    int loudest = 0;
    for (int16_t s : clip.samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    return static_cast<float>(loudest) / 32767.0f;
}

}  // namespace engine
