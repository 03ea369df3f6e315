/*
 * Drops a tap when the off preference is set, when no manager has registered, or when the last tap
 * is too recent.
 */
#include "game/services/VibrationsManager.h"

#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

void VibrationsManager::Awake() {
    Instance = this;
    engine::Haptics::Current().SetHapticsActive(true);
}

void VibrationsManager::PlayHaptic() {
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    if (saves && saves->GetPref(Prefs::VibrationsIsOff).AsBool()) return;
    if (!Instance) return;
    const float now = engine::Time::time();
    if (now - Instance->lastTimeHaptic < 0.05f) return;
    engine::Haptics::Current().LightImpact();
    // Only a played tap is stamped, so dropped calls do not extend the wait: after one at 1.00,
    // 1.03 is dropped and 1.06 plays.
    Instance->lastTimeHaptic = now;
}
