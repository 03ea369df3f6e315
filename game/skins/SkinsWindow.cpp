/*
 * Moves the scene between its normal look and that of the skins window. The first ActiveMain call
 * records the normal fog and light; ActiveMain(false) switches the main camera off and blends the
 * fog towards skinsData in a coroutine, and ActiveMain(true) stops that and puts the recorded look
 * back at once. Apart from this, UpdateObject shows the open button only during the merge stage,
 * and StartObject finds the player's skins manager for ChangeSkin.
 */
#include "game/skins/SkinsWindow.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/battle/Bastion.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/skins/BastionSkinsManager.h"

using engine::RenderSettings;

void SkinsWindow::Awake() { RegisterUpdate(); }

void SkinsWindow::OnDestroy() { UnregisterUpdate(); }

void SkinsWindow::UpdateObject() {
    if (!openButton) return;
    const bool merge = CameraFollow::Instance && CameraFollow::Instance->GetMode() == CameraMode::Merge &&
                       GameManager::CurrentLevel && GameManager::CurrentLevel->gameStage == LevelManager::GameStage::Merge;
    // Compared first, so SetActive is called only on a change and not every frame.
    if (openButton->activeSelf() != merge) openButton->SetActive(merge);
}

void SkinsWindow::StartObject() {
    if (GameManager::CurrentLevel)
        if (Bastion* player = GameManager::CurrentLevel->Player()) manager = player->GetComponent<BastionSkinsManager>();
}

void SkinsWindow::ChangeSkin(int id) {
    if (manager) manager->SetSkin(id);
}

engine::Light* SkinsWindow::Sun() { return engine::Runtime::FindObjectOfType<engine::Light>(); }

void SkinsWindow::ActiveMain(bool camera) {
    // Recorded once only: a later call can come while the skins look is on and would store that as
    // the normal one. The first call must therefore come while the normal look stands.
    if (!recorded) {
        recorded = true;
        startFogData.color = RenderSettings::fogColor;
        startFogData.min = RenderSettings::fogStartDistance;
        startFogData.max = RenderSettings::fogEndDistance;
        if (engine::Light* sun = Sun()) startFogData.lightRot = sun->transform().localEulerAngles();
        startFogData.shadowLength = 40;
        fogWasOn = RenderSettings::fog;
    }
    // A blend still running would go on pulling the fog towards the skins look after Apply had
    // restored it.
    StopAllCoroutines();
    if (camera) {
        Apply(startFogData);
        RenderSettings::fog = fogWasOn;
    } else {
        RenderSettings::fog = true;
        StartCoroutine(ChangeTo(skinsData));
    }
    // The main camera is found inactive too: it is the one switched off.
    for (engine::Camera* c : engine::Runtime::FindObjectsOfType<engine::Camera>(true))
        if (c->gameObject().tag == "MainCamera") c->SetEnabled(camera);
}

void SkinsWindow::Apply(const Fog& look) {
    RenderSettings::fogColor = look.color;
    RenderSettings::fogStartDistance = look.min;
    RenderSettings::fogEndDistance = look.max;
    RenderSettings::shadowDistance = static_cast<float>(look.shadowLength);
    if (engine::Light* sun = Sun()) sun->transform().SetLocalEulerAngles(look.lightRot);
}

// The look is taken by value because the coroutine runs on after the call returns. Light angle and
// shadow distance jump at once; only the fog is blended.
engine::Coroutine SkinsWindow::ChangeTo(Fog look) {
    if (engine::Light* sun = Sun()) sun->transform().SetLocalEulerAngles(look.lightRot);
    RenderSettings::shadowDistance = static_cast<float>(look.shadowLength);
    // Each frame closes a share of the remaining gap, so the steps shrink and the target is only
    // approached, hence the 0.5 margin. From 50 towards 10 with a 0.02 s frame, the first step
    // gives 49.2.
    while (std::fabs(RenderSettings::fogStartDistance - look.min) > 0.5f) {
        // Clamped so that a frame longer than a second lands on the target instead of passing it.
        const float t = engine::Mathf::Clamp01(engine::Time::deltaTime());
        RenderSettings::fogColor = engine::Color::Lerp(RenderSettings::fogColor, look.color, t);
        RenderSettings::fogStartDistance = engine::Mathf::Lerp(RenderSettings::fogStartDistance, look.min, t);
        RenderSettings::fogEndDistance = engine::Mathf::Lerp(RenderSettings::fogEndDistance, look.max, t);
        co_await engine::NextFrame();
    }
}

// Puts the node centerOffcet along world z from the player: a player at z 5 and an offset of 3
// give z 8. Without a level or player it counts from the world origin. Once detached, the node no
// longer follows its former parent.
void SkinsWindow::ResetPosToPlayer(engine::Transform& node) {
    node.SetParent(nullptr, true);
    engine::Vector3 at(0);
    if (GameManager::CurrentLevel)
        if (Bastion* player = GameManager::CurrentLevel->Player()) at = player->transform().position();
    node.SetPosition(at + engine::Vector3(0, 0, centerOffcet));
}
