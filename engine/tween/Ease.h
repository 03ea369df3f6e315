#pragma once

namespace engine {

// The curve a tween's progress follows.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    OutElastic,
    OutBounce
};

// Eased progress for linear progress `t` (clamped to [0, 1]). Every curve gives exactly 0 at 0 and
// exactly 1 at 1; OutBack and OutElastic overshoot 1 in between.
float EaseValue(Ease ease, float t);

}  // namespace engine
