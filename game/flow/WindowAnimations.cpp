/*
 * Runs a modal window through showing and hiding with tweens for the looks and coroutines for the
 * timing. isShowed guards both entry points, and each of them kills the running tweens before
 * starting its own, so two never pull on the same scale or opacity. The player lock is taken when
 * showing starts and given back only by FinishHide.
 */
#include "game/flow/WindowAnimations.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/battle/Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace {
void LockPlayer(bool value) {
    if (!GameManager::CurrentLevel) return;
    if (Bastion* player = GameManager::CurrentLevel->Player()) player->Locker(value);
}
}  // namespace

void WindowAnimations::Awake() {
    if (background) {
        // The invisible dimmer must not catch touches meant for what lies behind it.
        background->raycastTarget = false;
        background->color.a = 0;
    }
    if (window) window->SetLocalScale(engine::Vector3(0));
}

void WindowAnimations::StopAnimations() {
    if (window) engine::Tweens::Kill(window.get());
    if (background) engine::Tweens::Kill(background.get());
}

void WindowAnimations::ShowWindow() {
    // isShowed stays true until FinishHide ends, so a call during the 0.4 s of hiding is ignored.
    if (isShowed) return;
    if (window) window->gameObject().SetActive(true);
    StopAnimations();
    LockPlayer(true);
    if (background) {
        background->raycastTarget = true;
        engine::Tweens::DOFade(*background, alpha, 0.5f);
    }
    if (window) engine::Tweens::DOScale(*window, 1.0f, 0.4f)->SetEase(engine::Ease::OutBack);
    // Set before OnShow runs, so listeners already see the window as shown.
    isShowed = true;
    OnShow.Run();
    pending = StartCoroutine(RaiseShowedLater());
}

engine::Coroutine WindowAnimations::RaiseShowedLater() {
    // Matches the dimmer's fade, the longer of the two tweens; the panel is done after 0.4 s.
    co_await engine::WaitForSeconds(0.5f);
    pending = 0;
    OnShowed.Run();
}

void WindowAnimations::HideWindow(bool unblock) {
    // A second call while hiding passes this test and starts the wait again, with its own unblock
    // value replacing the first.
    if (!isShowed) return;
    StopAnimations();
    if (background) {
        background->raycastTarget = false;
        engine::Tweens::DOFade(*background, 0, 0.5f);
    }
    if (window) engine::Tweens::DOScale(*window, 0.001f, 0.4f)->SetEase(engine::Ease::InQuad);
    OnHide.Run();
    // A pending OnShowed, or the end of an earlier hide, is dropped.
    StopAllCoroutines();
    pending = 0;
    StartCoroutine(FinishHide(unblock));
}

engine::Coroutine WindowAnimations::FinishHide(bool unblock) {
    // As long as the panel's shrink, so the panel is not deactivated in mid-animation.
    co_await engine::WaitForSeconds(0.4f);
    if (unblock) {
        LockPlayer(false);
        OnOffLocker();
    }
    isShowed = false;
    if (window) window->gameObject().SetActive(false);
}
