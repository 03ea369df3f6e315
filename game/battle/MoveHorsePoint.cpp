/*
 * Slides the object to the point's x and z at its own height, while a coroutine changes the
 * animation half a second before the slide ends.
 */
#include "game/battle/MoveHorsePoint.h"

#include "engine/tween/Tweens.h"
#include "game/battle/HorseAnimator.h"

void MoveHorsePoint::Start() {
    if (animator) animator->Play(false);
    if (point) {
        const engine::Vector3 to(point->position().x, transform().position().y, point->position().z);
        engine::Tweens::DOMove(transform(), to, moveTime);
    }
    StartCoroutine(StopOnArrival());
}

engine::Coroutine MoveHorsePoint::StopOnArrival() {
    // With a moveTime of 3 the second Play comes at 2.5 s.
    co_await engine::WaitForSeconds(moveTime - 0.5f);
    if (animator) animator->Play(true);
}
