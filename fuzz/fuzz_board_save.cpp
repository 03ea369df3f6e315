// The merge board kept in the store as JSON: what reads must write out and read back the same.
#include "fuzz/FuzzSupport.h"
#include "game/merge/SaveLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveLoad::SaveData board;
    if (!SaveLoad::FromJson(TextOf(data, size), board)) return 0;
    SaveLoad::SaveData again;
    if (!SaveLoad::FromJson(SaveLoad::ToJson(board), again) || again.units.size() != board.units.size())
        __builtin_trap();
    for (size_t i = 0; i < board.units.size(); ++i)
        if (again.units[i].pos != board.units[i].pos || again.units[i].level != board.units[i].level) __builtin_trap();
    return 0;
}
