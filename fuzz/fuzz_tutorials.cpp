// The completed-tutorials list kept in the store as JSON.
#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "game/flow/GameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    GameManager::CompletedTutors tutors;
    // Text the reader refuses ends the run normally; a list it accepts must be readable again once
    // written, or the trap fires.
    if (GameManager::FromJson(TextOf(data, size), tutors)) {
        GameManager::CompletedTutors again;
        if (!GameManager::FromJson(GameManager::ToJson(tutors), again)) __builtin_trap();
    }
    return 0;
}
