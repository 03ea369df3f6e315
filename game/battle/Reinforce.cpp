/*
 * Adds waves of archers to the enemy's crew in the middle of a level. WaitingArchers can build the
 * waves early under a switched-off holder; CheckReinforce takes those due, moves them under this
 * object, or instantiates them on the spot if they were not built, and enlists their archers.
 * `built` and `reinforces` share one index, so the wave list must keep its order, and isEnded
 * stops a wave from coming twice.
 */
#include "game/battle/Reinforce.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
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

void Reinforce::OnDestroy() {
    // The holder is created without a parent, so it does not go with this object and is destroyed
    // by hand.
    if (waiting) engine::Runtime::Destroy(*waiting);
}

void Reinforce::CheckReinforce() {
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* enemy = level ? level->Enemy() : nullptr;
    if (!enemy || enemy->Locker()) return;
    BastionMans* crew = enemy->GetMans();
    for (size_t w = 0; w < reinforces.size(); ++w) {
        ReinforceOption& option = reinforces[w];
        // The turn must match exactly: a wave with turn 3 comes in a call made while enemyTurns is
        // 3, not in a later one.
        if (option.turn != level->enemyTurns || option.isEnded) continue;
        // Set before the template and data checks, so a wave that fails them is warned about once
        // and not tried again.
        option.isEnded = true;
        if (!option.waveTemplate) {
            engine::Log::Warning("Reinforce: a wave for enemy turn " + std::to_string(option.turn) +
                                 " has no template");
            continue;
        }
        // `built` is empty if WaitingArchers has not run, and a slot can be null; both lead to a
        // fresh instance.
        engine::GameObject* made = w < built.size() ? built[w].get() : nullptr;
        // Built with the level under the switched-off holder; moved out, it wakes as a new one would.
        if (made) made->transform().SetParent(&transform(), false);
        engine::GameObject& wave = made ? *made : engine::Instantiate(*option.waveTemplate, &transform());
        ReinforceData* data = wave.GetComponentInChildren<ReinforceData>(true);
        if (!data) {
            engine::Log::Warning("Reinforce: wave \"" + option.waveTemplate->name +
                                 "\" has no ReinforceData");
            continue;
        }
        if (data->demoAnimator) data->demoAnimator->speed = option.speed;
        for (size_t i = 0; i < data->arrowmans.size(); ++i) {
            const engine::Handle<Arrowman> handle = data->arrowmans[i];
            Arrowman* man = handle.get();
            if (!man) continue;
            if (crew) crew->arrowmans.push_back(handle);
            // Init runs before the health is divided, so the divider applies to the stats as Init
            // leaves them.
            man->Init();
            man->GetFloor();
            if (ArrowmanData* stats = man->GetData()) stats->DevideHeath(enemy->heathDevider);
        }
        level->StockPool();
    }
}

void Reinforce::WaitingArchers(std::vector<Arrowman*>& out) {
    if (!waiting) {
        // Off and out of the bastion: what walks the bastion's archers (the crew, the end-game
        // bonus) meets a wave only once it has come.
        engine::GameObject& holder = engine::Runtime::CreateObject("Waiting waves");
        holder.SetActive(false);
        waiting = &holder;
        // Sized for every wave, so a skipped one leaves a null slot and the others keep their
        // numbers.
        built.resize(reinforces.size());
        // Each wave moves under this object when it comes.
        transform().ReserveChildren(transform().childCount() + static_cast<int>(reinforces.size()));
        for (size_t w = 0; w < reinforces.size(); ++w)
            if (!reinforces[w].isEnded && reinforces[w].waveTemplate) {
                built[w] = &engine::Instantiate(*reinforces[w].waveTemplate, &holder.transform());
                engine::Physics::Prepare(*built[w]);
            }
    }
    // Runs on repeated calls too: it appends to `out` without clearing it and passes over waves
    // that have come.
    for (size_t w = 0; w < built.size() && w < reinforces.size(); ++w) {
        if (reinforces[w].isEnded || !built[w]) continue;
        if (const ReinforceData* data = built[w]->GetComponentInChildren<ReinforceData>(true))
            for (const engine::Handle<Arrowman>& man : data->arrowmans)
                if (man) out.push_back(man.get());
    }
}
