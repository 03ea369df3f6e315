#include "game/services/VibrationsManager.h"

#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {
RecordingHaptics desktopHaptics;  // the desktop has no motor: taps are only counted
IHaptics* current = &desktopHaptics;
}  // namespace

IHaptics& VibrationsManager::Service() { return *current; }
void VibrationsManager::SetService(IHaptics* service) { current = service ? service : &desktopHaptics; }

void VibrationsManager::Awake() {
    Instance = this;
    Service().SetEnabled(true);
}

void VibrationsManager::PlayHaptic() {
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    if (saves && saves->GetPref(Prefs::VibrationsIsOff).AsBool()) return;
    if (!Instance) return;
    const float now = engine::Time::time();
    if (now - Instance->lastTimeHaptic < 0.05f) return;
    Service().LightImpact();
    Instance->lastTimeHaptic = now;
}
