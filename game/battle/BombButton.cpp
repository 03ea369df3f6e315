/*
 * Each physics step eases the fill toward BombAdder's charge, then picks a colour from the
 * selected projectile and the eased fill. The animation follows the raw charge instead, so it
 * starts before the ready colour shows. Start looks up the player crew's selector once; without
 * one, only the fill decides the colour.
 */
#include "game/battle/BombButton.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/Bastion.h"
#include "game/battle/BombAdder.h"
#include "game/battle/BulletSelector.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

const int BombButton::Active = engine::Animator::StringToHash("Active");

void BombButton::Start() {
    LevelManager* level = GameManager::CurrentLevel.get();
    if (Bastion* player = level ? level->Player() : nullptr)
        selector = player->GetComponent<BulletSelector>();
}

void BombButton::OnDestroy() {
    // The tween's getter and setter hold this component, so it must not outlive it.
    if (colorTween) colorTween->Kill();
}

void BombButton::FixedUpdate() {
    const float charge = BombAdder::Instance ? BombAdder::Instance->time : 0.0f;
    // At a 0.02 s step this closes a tenth of the gap: 0, 0.1, 0.19; from empty to full, 0.99 is
    // passed after 44 steps.
    value.fillAmount = engine::Mathf::Lerp(value.fillAmount, charge, 5 * engine::Time::deltaTime());

    engine::Color target = active;
    if (selector && selector->GetBullet() != 0)
        target = selected;
    else if (value.fillAmount > 0.99f)
        target = notActive;
    // One tween per change of colour: restarting it every step would never let it finish.
    if (!(target == colorTarget)) {
        if (colorTween) colorTween->Kill();
        colorTarget = target;
        colorTween = engine::Tweens::To([this] { return value.color; },
                                        [this](engine::Color c) { value.color = c; }, target, 0.5f);
        colorTween->SetLink(gameObject());
    }

    if (animaion) {
        if (charge >= 1) {
            if (!animaion->isPlaying()) animaion->Play();
        } else if (animaion->isPlaying()) {
            animaion->Stop();
        }
    }
}
