#include "game/services/SoundsObject.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

std::shared_ptr<engine::AudioClip> Sound::GetRandomClip() const {
    if (clips.empty()) return nullptr;
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    if (saves && saves->GetPref(Prefs::IsSoundOff).AsBool()) return nullptr;
    engine::Log::Info("GetSound");
    // A draw of its own: switching the sound off must not change how a battle plays out.
    static uint32_t state = 0x2545F491u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return clips[state % clips.size()];
}
