/*
 * Shows the aim figures during a drag. Awake hooks UpdateObject to the game manager's frame event,
 * so GameManager::Instance must be set by then. Each update asks ShouldShow, switches the canvas
 * and, if it is on, writes both texts from the bastion.
 */
#include "game/battle/UIStats.h"

#include <string>

#include "engine/core/Input.h"
#include "engine/ui/Text.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void UIStats::Awake() {
    RegisterUpdate();
    if (angle) angle->text = "90°";
    if (force) force->text = "0%";
}

void UIStats::StartObject() {
    if (GameManager::CurrentLevel)
        bastion = dynamic_cast<Player_Bastion*>(GameManager::CurrentLevel->Player());
}

// The mouse button is asked last, after the bastion, the turn and the camera mode have all allowed
// a drag.
bool UIStats::ShouldShow() const {
    if (!bastion || bastion->Locker() || !bastion->cliked || bastion->GetWait()) return false;
    if (!GameManager::CurrentLevel || GameManager::CurrentLevel->turn != LevelManager::Turn::Player)
        return false;
    if (!CameraFollow::Instance || CameraFollow::Instance->GetMode() != CameraMode::Player) return false;
    return engine::Input::GetMouseButton(0);
}

void UIStats::UpdateObject() {
    if (!isActiveAndEnabled()) return;
    // Content that lists no start call for the readout still gets its bastion.
    if (!bastion) StartObject();
    const bool show = ShouldShow();
    // Set before the early return, so the frame that ends the drag also hides the canvas.
    if (statsCanvas) statsCanvas->SetEnabled(show);
    if (!show) return;
    // Truncated toward zero, as the player reads whole degrees and percent.
    if (angle) angle->text = std::to_string(static_cast<int>(-bastion->GetAngle())) + "°";
    // A force of 0.456 becomes 45.6 and reads 45%.
    if (force) force->text = std::to_string(static_cast<int>(bastion->GetForce() * 100.0f)) + "%";
}
