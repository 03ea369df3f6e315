/*
 * Plays the cut as two half-second fades around a swap: Start fades the image in, and the Swap
 * coroutine it launches exchanges camera and objects and fades the image out.
 */
#include "game/rewards/StartChestFadeAnim.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/battle/Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void StartChestFadeAnim::Awake() {
    // Hidden from the beginning, so these objects don't show before the swap.
    for (const auto& o : objectsToActive)
        if (o) o->SetActive(false);
}

void StartChestFadeAnim::Start() {
    if (LevelManager* level = GameManager::CurrentLevel.get())
        if (Bastion* player = level->Player()) player->Locker(true);
    if (fade) {
        fade->gameObject().SetActive(true);
        fade->SetAlpha(0);
        engine::Tweens::DOFade(*fade, 1, 0.5f)->SetLink(gameObject());
    }
    StartCoroutine(Swap());
}

engine::Coroutine StartChestFadeAnim::Swap() {
    // As long as the fade in Start, so the exchange happens behind the fully faded-in image;
    // change both together.
    co_await engine::WaitForSeconds(0.5f);
    if (GameManager::Camera) GameManager::Camera->SetEnabled(false);
    for (const auto& o : objectsToActive)
        if (o) o->SetActive(true);
    for (const auto& o : objectsToDisable)
        if (o) o->SetActive(false);
    if (fade) engine::Tweens::DOFade(*fade, 0, 0.5f)->SetLink(gameObject());
}
