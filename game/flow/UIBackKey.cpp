/*
 * Turns the back key and the options button into show and hide calls on one window.
 */
#include "game/flow/UIBackKey.h"

#include "engine/core/Input.h"
#include "engine/ui/Image.h"
#include "game/flow/WindowAnimations.h"
#include "game/services/AnalyticsManager.h"

void UIBackKey::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Toggle();
}

void UIBackKey::Toggle() {
    if (!options) return;
    if (options->isShowed) Close();
    else options->ShowWindow();
}

void UIBackKey::Close() {
    if (!options) return;
    // With no analytics manager the gate counts as open, and closing unlocks the aim.
    const bool gateLocked = AnalyticsManager::Instance && AnalyticsManager::Instance->_lockUI;
    options->HideWindow(!gateLocked);
}
