/*
 * Turns linear progress into eased progress with one formula per curve. EaseValue handles both
 * ends first, so the formulas may be slightly off there.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

namespace {

// Four parabolas of equal steepness, each shifted to its own stretch of t. For t = 0.5 the second
// applies: t becomes about -0.045 and the result is 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // Ends are pinned so a finished tween lands exactly on its end value.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float PI = Mathf::PI;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad: {
            // Used by the second half only: t = 0.75 gives u = 0.5 and 1 - 0.125 = 0.875.
            const float u = -2 * t + 2;
            return t < 0.5f ? 2 * t * t : 1 - u * u / 2;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            const float u = -2 * t + 2;
            return t < 0.5f ? 4 * t * t * t : 1 - u * u * u / 2;
        }
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        // A sine wave that fades as t grows. At t = 1 the formula itself gives about 1.0005, so it
        // depends on the pinned end.
        case Ease::OutElastic: {
            constexpr float c4 = 2 * PI / 3;
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * c4) + 1;
        }
        case Ease::OutBounce:
            return OutBounce(t);
    }
    return t;
}

}  // namespace engine
