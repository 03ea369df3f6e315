#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A burst of simple particles simulated in world space on game time. Each Play() emits a
// fresh burst of `count` at the object's position (even while an earlier one still flies).
// Draws go through engine::Random, so a seeded run repeats exactly.
class ParticleEffect final : public Component {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float angle = 0;  // degrees about the view axis
        float spin = 0;   // degrees per second
        int tint = 0;     // index into `palette` when it is set
    };
    // What one particle looks like: a square, a diamond, a four-pointed star or a confetti strip.
    enum class Shape { Square, Diamond, Star, Confetti };
    static constexpr int kMaxParticles = 2048;

    int count = 20;
    Color color = Color::White();
    float size = 0.2f;          // world units across
    float speed = 3;            // initial speed, metres per second
    float lifetime = 1;         // seconds
    float gravityModifier = 1;  // times 9.81 m/s^2 downwards
    bool playOnAwake = true;    // plays when the object becomes active
    bool looping = false;       // a new burst every `duration` seconds until stopped
    float duration = 1;
    Shape shape = Shape::Square;
    float spin = 0;                // degrees per second at most, either way, drawn per particle
    std::vector<Color> palette;    // when set, each particle takes one of these instead of `color`

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play();
    // Room for one burst of `count`, made with the object, so the first burst in play allocates nothing.
    void ReserveBurst() { particles.reserve(static_cast<size_t>(std::clamp(count, 0, kMaxParticles))); }
    void Stop(bool clear = false);  // stops emitting; living particles fly on unless `clear`
    void Clear() { particles.clear(); }
    bool isPlaying() const { return playing || !particles.empty(); }
    bool isEmitting() const { return playing && looping; }
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    // The colour of a particle of the given age: fades out over the last third of its life.
    Color ColorAtAge(float age) const;
    Color ColorOf(const Particle& p) const;  // the particle's own tint at its age

    void Simulate(float dt);  // what Update does with the frame time

private:
    void Emit();
    static uint32_t Hash(uint32_t x);
    std::vector<Particle> particles;
    uint32_t emitted = 0;
    bool playing = false;
    float sinceBurst = 0;
};

}  // namespace engine
