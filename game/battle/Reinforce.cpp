#include "game/battle/Reinforce.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void Reinforce::Start() {
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* enemy = level ? level->Enemy() : nullptr;
    if (!enemy) return;
    if (enemy->persons) {
        transform().SetParent(enemy->persons.get(), true);
    } else {
        // Waves must sit below the enemy bastion so that their archers find its crew.
        engine::Log::Warning(
            "Reinforce: the enemy bastion has no persons container; waves go under the bastion");
        transform().SetParent(&enemy->transform(), true);
    }
}

void Reinforce::CheckReinforce() {
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* enemy = level ? level->Enemy() : nullptr;
    if (!enemy || enemy->Locker()) return;
    BastionMans* crew = enemy->GetMans();
    for (ReinforceOption& option : reinforces) {
        if (option.turn != level->enemyTurns || option.isEnded) continue;
        option.isEnded = true;
        if (!option.waveTemplate) {
            engine::Log::Warning("Reinforce: a wave for enemy turn " + std::to_string(option.turn) +
                                 " has no template");
            continue;
        }
        engine::GameObject& wave = engine::Instantiate(*option.waveTemplate, &transform());
        ReinforceData* data = wave.GetComponentInChildren<ReinforceData>(true);
        if (!data) {
            engine::Log::Warning("Reinforce: wave \"" + option.waveTemplate->name +
                                 "\" has no ReinforceData");
            continue;
        }
        if (data->demoAnimator) data->demoAnimator->speed = option.speed;
        const std::vector<engine::Handle<Arrowman>> arrivals = data->arrowmans;
        for (const engine::Handle<Arrowman>& handle : arrivals) {
            Arrowman* man = handle.get();
            if (!man) continue;
            if (crew) crew->arrowmans.push_back(handle);
            man->Init();
            man->GetFloor();
            if (ArrowmanData* stats = man->GetData()) stats->DevideHeath(enemy->heathDevider);
        }
        level->StockPool();
    }
}
