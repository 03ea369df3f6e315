// The opened skins kept in the store as a JSON list of ids: what reads must write out and read back the same.
#include "fuzz/FuzzSupport.h"
#include "game/skins/BastionSkinsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto ids = BastionSkinsManager::FromJson(TextOf(data, size));
    if (!ids) return 0;
    if (BastionSkinsManager::FromJson(BastionSkinsManager::ToJson(*ids)) != ids) __builtin_trap();
    return 0;
}
