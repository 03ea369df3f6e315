#include "game/flow/LoaderManager.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"

void LoaderManager::Start() {
    operation = engine::SceneManager::LoadSceneAsync(GameManager::gameScene);
    operation->allowSceneActivation = false;
    StartCoroutine(Load());
}

engine::Coroutine LoaderManager::Load() {
    while (operation->progress < 0.9f) {
        loadBar.fillAmount = operation->progress;
        co_await engine::NextFrame();
    }
    while (loadBar.fillAmount < 0.98f) {
        loadBar.fillAmount = engine::Mathf::Lerp(loadBar.fillAmount, 1.0f, 2.0f * engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
    operation->allowSceneActivation = true;
}
