/*
 * Supplies the tutorial level with bombs and ends the enemy archers' god mode through two chained
 * listeners. SetUp gives the first bomb and tops up at turn changes; a fallen layer of the
 * building then adds ClearGodMode to the level's turn change.
 */
#include "game/tutorials/BombTutorialAdd.h"

#include "engine/core/Log.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombAdder.h"
#include "game/battle/Destroyable.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace {

void ClearGodMode() {
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* enemy = level ? level->Enemy() : nullptr;
    BastionMans* crew = enemy ? enemy->GetMans() : nullptr;
    if (!crew) return;
    for (const auto& man : crew->arrowmans)
        if (man)
            if (ArrowmanData* data = man->GetData()) data->godMode = false;
}

}  // namespace

void BombTutorialAdd::Start() { StartCoroutine(SetUp()); }

// A frame on: the game manager's start empties the bomb charge after the level's own start.
engine::Coroutine BombTutorialAdd::SetUp() {
    co_await engine::NextFrame();
    if (BombAdder::Instance) BombAdder::Instance->time = 1;
    BombAdder::BombsCount += 1;
    LevelManager* level = GameManager::CurrentLevel.get();
    if (!level) co_return;
    // Adds a bomb only when none is left, so an unused one does not pile up.
    level->OnChangeTurn.Add(engine::Listener<>([] {
        if (BombAdder::BombsCount == 0 && BombAdder::Instance) BombAdder::Instance->AddBullet();
    }));
    if (!build) {
        // Nothing to knock down would leave the level unwinnable.
        engine::Log::Warning("BombTutorialAdd: the level has no building; the enemy archers lose god mode at the first turn change");
        level->OnChangeTurn.Add(engine::Listener<>(ClearGodMode));
        co_return;
    }
    engine::Handle<LevelManager> lvl = level;
    // The archers keep god mode for the rest of the turn in which the layer fell. Further layers
    // add the listener again, which does no more than set the same flags to false.
    build->OnDestroyLayer.Add(engine::Listener<>([lvl] {
        if (lvl) lvl->OnChangeTurn.Add(engine::Listener<>(ClearGodMode));
    }));
}
