/*
 * Lets a developer pick a level or add coins. Both actions go through the saved prefs in GameData,
 * and a level jump then reloads the scene, where GameManager reads the level pref again.
 */
#include "game/devtools/DevCanvas.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

void DevCanvas::Start() {
    if (!dropDown || !GameManager::GameData) return;
    dropDown->ClearOptions();
    std::vector<std::string> names;
    for (const engine::Template* level : GameManager::GameData->main.levelList)
        if (level) names.push_back(level->name);
    dropDown->AddOptions(names);
}

void DevCanvas::SelectLevel() {
    if (!dropDown || !GameManager::GameData || !GameManager::GameData->main.saves) return;
    GameManager::GameData->main.saves->SetPref(Prefs::Level, PrefValue(dropDown->value));
    // NextLevel saves before it loads the scene, so the level pref has to be set first.
    GameManager::NextLevel();
}

void DevCanvas::AddMoney() {
    if (!GameManager::GameData || !GameManager::GameData->main.saves) return;
    // A leading "0" makes an empty field mean no coins.
    const std::string number = "0" + (cost ? cost->text : std::string());
    int32_t coins = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), coins);
    // The whole text must be digits that fit 32 bits: "0250" gives 250, while "012a" and "0-5"
    // stop early and 99999999999 overflows.
    if (error != std::errc() || end != number.data() + number.size()) {
        engine::Log::Warning("DevCanvas: \"" + number + "\" is not a number of coins; nothing added");
        return;
    }
    GameManager::GameData->main.saves->AddToPref(Prefs::Points, PrefValue(coins));
}
