#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

// Making tweens. Every tween starts playing at once (see the frame rule in Tween.h), eased OutQuad
// unless said otherwise. Start values are read when the tween starts, after its delay.
namespace Tweens {

TweenRef To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
TweenRef To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration);
TweenRef To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration);
// Shortest path; a relative end is applied after the start rotation (start * to).
TweenRef To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion to,
            float duration);
TweenRef To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);

// A tween of nothing but a value handed to `onValue`.
TweenRef Float(float from, float to, float duration, std::function<void(float)> onValue);
TweenRef DelayedCall(float delay, std::function<void()> fn);
TweenRef Sequence();

// Transform shortcuts: the target is the transform (&transform for Kill(target)) and the tween is
// linked to its object, so it dies with it.
TweenRef DOMove(Transform& t, Vector3 to, float duration);  // world position
TweenRef DOMoveX(Transform& t, float to, float duration);   // one axis; the others stay free
TweenRef DOMoveY(Transform& t, float to, float duration);
TweenRef DOMoveZ(Transform& t, float to, float duration);
TweenRef DOLocalMove(Transform& t, Vector3 to, float duration);
TweenRef DOLocalMoveX(Transform& t, float to, float duration);
TweenRef DOLocalMoveY(Transform& t, float to, float duration);
TweenRef DOLocalMoveZ(Transform& t, float to, float duration);
TweenRef DOScale(Transform& t, Vector3 to, float duration);  // local scale
TweenRef DOScale(Transform& t, float uniform, float duration);
// Rotations take the shortest way, so a whole turn (0 -> 360) does not move.
TweenRef DORotate(Transform& t, Vector3 euler, float duration);  // world rotation
TweenRef DOLocalRotate(Transform& t, Vector3 euler, float duration);
TweenRef DORotateQuaternion(Transform& t, Quaternion to, float duration);
TweenRef DOLocalRotateQuaternion(Transform& t, Quaternion to, float duration);

// Oscillates around the start value: `vibrato` swings over the duration, shrinking to nothing;
// `elasticity` in [0, 1] scales the swings back past the start (0: none). Ends exactly at the start.
// Eased Linear by default.
TweenRef DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenRef DOPunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                         float elasticity = 1);  // local position
// Jitters the local position: `vibrato` direction changes per second, each turning at most
// `randomness` degrees away from straight back; `strength` is the amplitude, fading to zero with
// `fadeOut`; `snapping` rounds to whole units. The path is drawn from engine::Random when the tween
// is made, so a seed repeats it. Ends exactly at the start. Eased Linear by default.
TweenRef DOShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                         float randomness = 90, bool snapping = false, bool fadeOut = true);

// Kill, KillAll and ActiveCount are declared in Tween.h.

}  // namespace Tweens

}  // namespace engine
