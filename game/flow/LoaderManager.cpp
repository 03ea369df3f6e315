/*
 * Starts the scene load with activation held back, copies its progress to the bar, then eases the
 * bar close to full before letting the new scene in.
 */
#include "game/flow/LoaderManager.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"

void LoaderManager::Start() {
    operation = engine::SceneManager::LoadSceneAsync(GameManager::gameScene);
    operation->allowSceneActivation = false;
    StartCoroutine(Load());
}

void LoaderManager::Show(float value) {
    shown = value;
    if (loadBar) loadBar->fillAmount = value;
}

engine::Coroutine LoaderManager::Load() {
    while (operation->progress < 0.9f) {
        Show(operation->progress);
        co_await engine::NextFrame();
    }
    // Each step covers a share of the remaining gap: at 60 frames a second that is 1/30, so from
    // about 0.9 it takes some 48 frames to pass 0.98.
    while (shown < 0.98f) {
        Show(engine::Mathf::Lerp(shown, 1.0f, 2.0f * engine::Time::deltaTime()));
        co_await engine::NextFrame();
    }
    operation->allowSceneActivation = true;
}
