#include "content/EndBanner.h"

#include "engine/core/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIAnimate.h"

namespace content {

void EndBanner::Update() {
    LevelManager* level = GameManager::CurrentLevel.get();
    if (begin == Begin::Pressed) {
        // As the start button does: the stage follows one frame after the crews were found.
        if (level) level->gameStage = LevelManager::GameStage::Game;
        begin = Begin::Done;
    }
    const bool waiting = tapToStart && level && level->gameStage == LevelManager::GameStage::Merge &&
                         GameManager::GameStage == GameStage::Game && begin == Begin::Waiting;
    if (startHint && startHint->activeSelf() != (waiting && manual)) {
        startHint->SetActive(waiting && manual);
        if (auto* pulse = startHint->GetComponent<UIAnimate>()) {
            if (waiting && manual) pulse->PlayForward();
            else pulse->PlayBackward();
        }
    }
    if (!waiting || !manual || !engine::Input::GetMouseButtonDown(0)) return;
    // A tap on a button of the canvas is that button's.
    if (engine::EventSystem::pressStartedOverUI()) return;
    if (CameraFollow::Instance) CameraFollow::Instance->SetMode(CameraMode::Player);
    level->InitMans();
    begin = Begin::Pressed;
}

}  // namespace content
