/*
 * Takes the battle's input, canvas and camera for a scripted sequence and gives them back.
 * StartAnimation and EndAnimation frame the sequence, while AddSmoothTarget and DisableSmooth swap
 * the camera between SmoothLookAt and CameraFollow. Destroying the object runs both closing steps,
 * so a sequence cut short still releases the battle.
 */
#include "game/flow/DemoFixer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/battle/Bastion.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/SmoothLookAt.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"

namespace {

bool SceneReady() { return GameManager::CurrentLevel && CameraFollow::Instance && UIManager::Instance; }

void LockBoth(bool value) {
    LevelManager& level = *GameManager::CurrentLevel;
    if (Bastion* p = level.Player()) p->Locker(value);
    if (Bastion* e = level.Enemy()) e->Locker(value);
}

void CanvasOn(bool value) {
    if (auto* canvas = UIManager::Instance->GetComponent<engine::Canvas>()) canvas->SetEnabled(value);
}

}  // namespace

// DisableSmooth is static, so the stored pointer stays callable after this object is gone.
void DemoFixer::Awake() {
    // The battle camera calls this when it takes over again after a sequence.
    CameraFollow::DisableSmooth = &DemoFixer::DisableSmooth;
}

void DemoFixer::OnDestroy() {
    DisableSmooth();
    EndAnimation();
}

void DemoFixer::StartAnimation() {
    if (!SceneReady()) return;
    LockBoth(true);
    CanvasOn(false);
    CameraFollow::Instance->cameraLock = true;
    CameraFollow::Instance->canSet = false;
}

void DemoFixer::EndAnimation() {
    // The hand-back happens once: the Destroy below leads to OnDestroy, which calls this again,
    // and a second pass would force the camera mode back to EnemyArrow.
    if (!ended && SceneReady()) {
        ended = true;
        LockBoth(false);
        CanvasOn(true);
        CameraFollow& camera = *CameraFollow::Instance;
        camera.SetMode(CameraMode::EnemyArrow);  // stops its sequences if it already was there
        camera.cameraLock = false;
        camera.canSet = false;
    }
    // Skipped when the call comes from OnDestroy, where the object is already going.
    if (!gameObject().IsDestroying()) engine::Runtime::Destroy(gameObject());
}

void DemoFixer::AddSmoothTarget() {
    if (!SceneReady()) return;
    CameraFollow& camera = *CameraFollow::Instance;
    if (SmoothLookAt* look = camera.GetComponent<SmoothLookAt>()) {
        look->target = &transform();
        look->SetEnabled(true);
    }
    // With the follower off, only the smooth look turns the camera.
    camera.SetEnabled(false);
    camera.cameraLock = true;
}

void DemoFixer::DisableSmooth() {
    if (!SceneReady()) return;
    CameraFollow& camera = *CameraFollow::Instance;
    if (SmoothLookAt* look = camera.GetComponent<SmoothLookAt>()) look->SetEnabled(false);
    camera.SetEnabled(true);
    camera.cameraLock = false;
}
