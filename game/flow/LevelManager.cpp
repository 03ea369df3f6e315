#include "game/flow/LevelManager.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowsPool.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/GreyFade.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Reinforce.h"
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
    std::vector<Arrowman*>& archers = stockArchers;
    archers.clear();
    for (Bastion* side : {Player(), Enemy()})
        if (side) {
            side->gameObject().GetComponentsInChildren<Arrowman>(stockSide, false);
            archers.insert(archers.end(), stockSide.begin(), stockSide.end());
        }
    const size_t standing = archers.size();
    if (Bastion* e = Enemy()) {
        if (Reinforce* waves = e->gameObject().GetComponentInChildren<Reinforce>(true)) waves->WaitingArchers(archers);
        // The crew's list takes the waves in without growing.
        if (BastionMans* mans = e->GetMans()) mans->arrowmans.reserve(mans->arrowmans.size() + archers.size() - standing);
    }
    if (ArrowsPool* pool = ArrowsPool::Instance.get()) pool->StockFor(archers, standing, Enemy());
    for (Bastion* side : {Player(), Enemy()})
        if (BastionMans* mans = side ? side->GetMans() : nullptr) mans->KeepVolleyRoom(archers);
    // The fade of the dead, one coroutine per renderer, gets its frames now: made and dropped,
    // they wait in the kept blocks for a volley that kills a whole crew at once. Projectiles stuck
    // in the dead fade too, and any of the pool's may be.
    size_t need = ArrowsPool::Instance ? static_cast<size_t>(ArrowsPool::Instance->Made()) : 0;
    for (size_t i = 0; i < archers.size(); ++i) {
        Arrowman* man = archers[i];
        if (man->colorChanged) continue;  // dead and faded: nothing is made for it any more
        if (i >= standing) man->MakeRoom();
        man->KeepOwnMaterials();
        man->gameObject().GetComponentsInChildren<engine::MeshRenderer>(stockRenderers, true);
        // Room for projectiles stuck in it by the time a wave's turn stocks again.
        if (stockRenderers.capacity() < stockRenderers.size() + 8) stockRenderers.reserve(stockRenderers.size() + 16);
        need += 1 + static_cast<size_t>(std::count_if(stockRenderers.begin(), stockRenderers.end(), [](const engine::MeshRenderer* r) {
                    return !r->GetComponentInParent<Arrow>(true);
                }));
    }
    if (need > fadesReady) {
        for (size_t i = 0; i < need; ++i) stockFades.push_back(FadeToGrey(nullptr));
        stockFades.clear();
        fadesReady = need;
    }
    // The fades of a crew dying at once, each archer's bursts and animations, and the rest.
    engine::Runtime::ReserveCoroutines(need + 8 * archers.size() + 64);
}

Bastion* LevelManager::Enemy() {
    if (!enemy) enemy = engine::Runtime::FindObjectOfType<Enemy_Bastion>();
    return enemy.get();
}

void LevelManager::InitMans() {
    if (player && player->GetMans()) player->GetMans()->Init();
    if (Bastion* e = Enemy(); e && e->GetMans()) e->GetMans()->Init();
    StockPool();
    if (ArrowsPool* pool = ArrowsPool::Instance.get()) pool->KeepHolderRoom();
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
