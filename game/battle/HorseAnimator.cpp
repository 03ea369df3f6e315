/*
 * Copies the enabled state of the rider's animator to the horse's in every LateUpdate, and fades
 * the horse's renderer to grey when the rider's OnDeath is raised.
 */
#include "game/battle/HorseAnimator.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/GreyFade.h"

const int HorseAnimator::Walk = engine::Animator::StringToHash("Walk");

void HorseAnimator::Start() {
    if (arrowman) arrowman->OnDeath.Add(engine::Bind(this, &HorseAnimator::ChangeC));
    if (stopOnStart && animator) animator->SetBool(Walk, true);
}

void HorseAnimator::LateUpdate() {
    if (animator && playerAnimator) animator->SetEnabled(playerAnimator->enabled());
}

void HorseAnimator::Play(bool isWalks) {
    if (animator) animator->SetBool(Walk, isWalks);
}

void HorseAnimator::ChangeC() {
    // A second fade would run beside the first and both would write the same material colour. The
    // flag is not reset.
    if (fading) return;
    fading = true;
    StartCoroutine(FadeToGrey(renderer));
}

