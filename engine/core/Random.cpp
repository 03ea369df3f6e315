/*
 * Draws every number from one shared generator, so the same seed and the same order of calls
 * repeat the same results.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Source() {
    // The fixed seed makes runs repeat even without InitState.
    static std::mt19937 source(1);
    return source;
}
}  // namespace

void Random::InitState(uint32_t seed) { Source().seed(seed); }

float Random::value() {
    // Dividing by the largest draw makes both 0 and 1 reachable.
    return static_cast<float>(static_cast<double>(Source()()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

// Leaves hi out: Range(0, 3) gives 0, 1 or 2. The span is taken in 64 bits because hi - lo can
// overflow an int.
int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(Source()() % span));
}

Vector3 Random::insideUnitSphere() {
    // Points outside the sphere are drawn again, which keeps the spread even.
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
