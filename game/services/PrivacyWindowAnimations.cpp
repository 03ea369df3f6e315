/*
 * Ties the scene's consent window to the longer-lived services object, opens the policy address
 * and ends a drag on the player when the locker is toggled.
 */
#include "game/services/PrivacyWindowAnimations.h"

#include "engine/core/Log.h"
#include "engine/platform/OpenAddress.h"
#include "engine/ui/Image.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/Links.h"

void PrivacyWindowAnimations::Awake() {
    WindowAnimations::Awake();
    Instance = this;
    // The services object outlives the scene: each scene's window hands itself over.
    AnalyticsManager* services = AnalyticsManager::Instance.get();
    if (services) services->privacyWindow = this;
    // Hidden first, so the window appears at load only if the check below finds consent still
    // pending.
    if (window) window->gameObject().SetActive(false);
    if (services && services->consentPending()) ShowWindow();
}

void PrivacyWindowAnimations::OpenURL() {
    if (Links::privacyPolicy.empty()) {
        engine::Log::Warning("PrivacyWindowAnimations: no privacy policy address set");
        return;
    }
    engine::OpenAddress::Open(Links::privacyPolicy);
}

void PrivacyWindowAnimations::OnOffLocker() {
    WindowAnimations::OnOffLocker();
    StartCoroutine(EndDragNextFrame());
}

engine::Coroutine PrivacyWindowAnimations::EndDragNextFrame() {
    co_await engine::NextFrame();
    // Looked up after the wait, so it is the level current in that frame. Without a level, or with
    // another kind of player, there is nothing to reset.
    LevelManager* level = GameManager::CurrentLevel.get();
    if (auto* player = level ? dynamic_cast<Player_Bastion*>(level->Player()) : nullptr)
        player->cliked = false;
}
