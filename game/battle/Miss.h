#pragma once
#include "engine/core/Math.h"

// Force ranges of the enemy's misses: a short one and a long one, each by its two corners.
struct Miss {
    engine::Vector2 MinMissingMinRange{0, 0};
    engine::Vector2 MinMissingMaxRange{0, 0};
    engine::Vector2 MaxMissingMinRange{0, 0};
    engine::Vector2 MaxMissingMaxRange{0, 0};
};
