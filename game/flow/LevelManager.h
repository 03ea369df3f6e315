#pragma once
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/LevelManagerLogic.h"
#include "game/flow/TweaksEvent.h"

class Arrowman;
class Bastion;
namespace engine {
class MeshRenderer;
}

// The level's own manager: its two bastions, whose turn it is, the enemy-turn count, the
// coin reward and the camera limits of the level.
class LevelManager final : public LevelManagerLogic {
public:
    enum class Turn : int32_t { Player = 0, Enemy = 1 };
    enum class GameStage : int32_t { Merge = 0, Game = 1 };

    engine::Handle<Bastion> player;
    engine::Handle<Bastion> enemy;
    Template::Tweaks::Event<> OnChangeTurn;
    Template::Tweaks::Event<> OnPlayerTurn;
    float multiply = 1;
    float XMinCamera = -20;
    float XMaxCamera = 20;
    float EnemyZCamera = 0;
    float EnemyYCamera = 0;
    engine::Vector3 globalCameraOffcet{0, 0, 0};
    int32_t enemyTurns = 0;
    float rewardCoins = 0;
    int32_t currentEnv = 0;
    Turn turn = Turn::Player;
    GameStage gameStage = GameStage::Merge;

    void Awake() override;
    void Start() override;

    Bastion* Player() const { return player.get(); }
    Bastion* Enemy();
    void InitMans();
    void NextTurn();
    // Makes ahead what both crews, as they stand, and the waves still to come use up in battle:
    // the pool's projectiles and holders, and what their deaths' grey fades take.
    void StockPool();
    int RewardCoins() const;  // rewardCoins x multiply, truncated toward zero

private:
    // Kept between calls for their capacity: a wave's turn stocks without the heap.
    std::vector<Arrowman*> stockArchers, stockSide;
    std::vector<engine::MeshRenderer*> stockRenderers;
    std::vector<engine::Coroutine> stockFades;
    size_t fadesReady = 0;  // fade frames made ahead so far, at most at once
};
