/*
 * Starts one eased glide to place; speed is floored at 0.05, so the default 1.5 s stretches to 30
 * s at most.
 */
#include "content/WaveArrival.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void WaveArrival::Start() {
    const float speed = animator ? std::max(animator->speed, 0.05f) : 1.0f;
    engine::Tweens::DOLocalMove(transform(), place, duration / speed)
        ->SetEase(engine::Ease::OutQuad)
        .SetLink(gameObject());
}
