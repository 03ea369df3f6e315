#include "engine/render/ParticleEffect.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    playing = false;
    particles.clear();
}

void ParticleEffect::Update() {
    Simulate(Time::deltaTime());
    // Spent: off the frame loop until the next Play.
    if (!playing && particles.empty()) SetHooksAsleep(true);
}

void ParticleEffect::Play() {
    SetHooksAsleep(false);
    playing = true;
    sinceBurst = 0;
    Emit();
}

void ParticleEffect::Stop(bool clear) {
    playing = false;
    if (clear) particles.clear();
}

void ParticleEffect::Emit() {
    const Vector3 origin = transform().position();
    const int n = std::min(std::max(count, 0), kMaxParticles - static_cast<int>(particles.size()));
    if (particles.capacity() < particles.size() + static_cast<size_t>(n))
        particles.reserve(std::min<size_t>(kMaxParticles, particles.size() + static_cast<size_t>(n) * 2));
    for (int i = 0; i < n; ++i) {
        // A spray biased upwards, like debris or confetti thrown off a burst.
        const Vector3 v = (Random::insideUnitSphere() + Vector3(0, 0.5f, 0)) * speed;
        // The look's own variety comes from a hash, not the game's random source, so a shape
        // or spin never changes what a seeded battle does.
        const uint32_t h = Hash(++emitted);
        const float u = static_cast<float>(h & 0xffff) / 65535.0f, w = static_cast<float>(h >> 16) / 65535.0f;
        const int tint = palette.empty() ? 0 : static_cast<int>(h % static_cast<uint32_t>(palette.size()));
        particles.push_back({origin, v, 0, u * 360.0f, (w * 2 - 1) * spin, tint});
    }
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0) return;
    const Vector3 g(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles) {
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.age += dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(particles, [this](const Particle& p) { return p.age >= lifetime; });
    if (!playing) return;
    if (looping) {
        sinceBurst += dt;
        if (duration > 0 && sinceBurst >= duration) {
            sinceBurst -= duration;
            Emit();
        }
    } else {
        // A one-shot burst is over once the emission moment has passed.
        playing = false;
    }
}

uint32_t ParticleEffect::Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    Color c = ColorAtAge(p.age);
    if (!palette.empty()) {
        const Color& t = palette[static_cast<size_t>(p.tint) % palette.size()];
        c = {t.r, t.g, t.b, c.a * t.a};
    }
    return c;
}

Color ParticleEffect::ColorAtAge(float age) const {
    Color c = color;
    const float t = lifetime > 0 ? age / lifetime : 1.0f;
    if (t > 2.0f / 3.0f) c.a *= Mathf::Clamp01((1.0f - t) * 3.0f);
    return c;
}

}  // namespace engine
