#include "game/flow/LevelManager.h"

#include "engine/core/Runtime.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

void LevelManager::Awake() {
    if (CameraFollow* follow = engine::Runtime::FindObjectOfType<CameraFollow>(true)) follow->globalOffcet = globalCameraOffcet;
    GameDataObject* config = GameManager::GameData;
    if (config && config->main.saves && config->afterGameOptions &&
        config->main.saves->GetPref(Prefs::GameCompleted).AsBool())
        rewardCoins += static_cast<float>(config->afterGameOptions->rewardBonus);
}

void LevelManager::Start() {
    if (player) player->Init();
    // While the level loads: battle start then only tops up what merging changed.
    StockPool();
    OnChangeTurn.Run();
}

void LevelManager::StockPool() {
    ArrowsPool* pool = ArrowsPool::Instance.get();
    if (!pool) return;
    std::vector<const Arrowman*> archers;
    for (const Bastion* side : {Player(), Enemy()})
        if (side)
            for (const Arrowman* man : side->gameObject().GetComponentsInChildren<Arrowman>(false)) archers.push_back(man);
    pool->StockFor(archers);
}

Bastion* LevelManager::Enemy() {
    if (!enemy) enemy = engine::Runtime::FindObjectOfType<Enemy_Bastion>();
    return enemy.get();
}

void LevelManager::InitMans() {
    if (player && player->GetMans()) player->GetMans()->Init();
    if (Bastion* e = Enemy(); e && e->GetMans()) e->GetMans()->Init();
    StockPool();
    OnChangeTurn.Run();
    if (auto* p = dynamic_cast<Player_Bastion*>(player.get())) p->MoveTrajectoryToCenter();
}

void LevelManager::NextTurn() {
    const Turn old = turn;
    turn = old == Turn::Player ? Turn::Enemy : Turn::Player;
    if (player) {
        player->SetEnabled(old == Turn::Enemy);
        if (player->enabled()) {
            player->Init();
            OnPlayerTurn.Run();
        }
    }
    if (Bastion* e = Enemy()) {
        e->SetEnabled(turn == Turn::Enemy);
        if (e->enabled()) {
            e->Init();
            if (GameManager::GameStage == ::GameStage::Game) ++enemyTurns;
        }
    }
    OnChangeTurn.Run();
}

int LevelManager::RewardCoins() const { return static_cast<int>(rewardCoins * multiply); }

void BossLevelManager::Start() {
    if (CameraFollow* follow = engine::Runtime::FindObjectOfType<CameraFollow>(true)) follow->gameObject().SetActive(false);
}
