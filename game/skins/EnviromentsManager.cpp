/*
 * At start, switches each scenery object on if its index equals the level's currentEnv and off
 * otherwise; without a level, index 0 shows.
 */
#include "game/skins/EnviromentsManager.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void EnviromentsManager::StartObject() {
    const int current = GameManager::CurrentLevel ? GameManager::CurrentLevel->currentEnv : 0;
    for (size_t i = 0; i < enviroments.size(); ++i)
        if (enviroments[i]) enviroments[i]->SetActive(static_cast<int>(i) == current);
}
