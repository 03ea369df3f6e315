#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// The one random source. Float draws include both ends; integer draws exclude the top and
// return the bottom when top <= bottom.
class Random final {
public:
    static void InitState(uint32_t seed);
    static float Range(float lo, float hi);
    static int Range(int lo, int hi);
    static float value();               // [0, 1]
    static Vector3 insideUnitSphere();  // uniform in the ball of radius 1
    static Vector2 insideUnitCircle();  // uniform in the disc of radius 1
};

}  // namespace engine
