#include "game/services/SoundsObject.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

std::shared_ptr<engine::AudioClip> Sound::GetRandomClip() const {
    if (clips.empty()) return nullptr;
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    if (saves && saves->GetPref(Prefs::IsSoundOff).AsBool()) return nullptr;
    engine::Log::Info("GetSound");
    return clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}
