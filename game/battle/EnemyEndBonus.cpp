/*
 * Applies the configured bonuses to an enemy bastion when the saves say the game was completed.
 * BonusAdd raises the bastion's miss settings, reskins its crew's display arrows and subscribes
 * Add to OnFindMans. Add then raises the stats of the archers under the bastion, so BonusAdd must
 * run before that event is raised.
 */
#include "game/battle/EnemyEndBonus.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/DisplayArrows.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

void EnemyEndBonus::BonusAdd() {
    GameDataObject* config = GameManager::GameData;
    if (!config || !config->main.saves || !config->main.saves->GetPref(Prefs::GameCompleted).AsBool()) return;
    const GameDataObject::AfterEndGame* options = config->afterGameOptions;
    Enemy_Bastion* bastion = GetComponentInParent<Enemy_Bastion>(true);
    if (!options || !bastion) return;
    // Applied before the crew is looked up, so the miss settings change even when there is no
    // crew.
    bastion->AddToMiss(options->missPercent, options->missCount);
    BastionMans* crew = bastion->GetMans();
    if (!crew) return;
    crew->OnFindMans.Add(engine::Bind(this, &EnemyEndBonus::Add));
    for (DisplayArrows* display : crew->gameObject().GetComponentsInChildren<DisplayArrows>(true))
        if (auto* r = display->GetComponentInChildren<engine::MeshRenderer>(true))
            r->SetMaterial(engine::Material::Create("AfterGameArrows", options->skin));
}

void EnemyEndBonus::Add() {
    // This runs later, from the event, so the config and bastion are looked up and tested afresh.
    const GameDataObject* config = GameManager::GameData;
    if (!config || !config->afterGameOptions) return;
    Enemy_Bastion* bastion = GetComponentInParent<Enemy_Bastion>(true);
    if (!bastion) return;
    for (ArrowmanData* data : bastion->gameObject().GetComponentsInChildren<ArrowmanData>(true))
        data->AddToAll(config->afterGameOptions->arrowBonus, config->afterGameOptions->heathBonus);
}
