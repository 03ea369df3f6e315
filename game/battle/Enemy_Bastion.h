#pragma once
#include "engine/core/Math.h"
#include "game/battle/Bastion.h"
#include "game/battle/EnemyOptions.h"
#include "game/battle/Miss.h"

// The enemy's bastion: picks a hit or a planned miss at each turn start, glides its aim there
// and fires once settled, never sooner than a second into the turn. Decides the win.
class Enemy_Bastion final : public Bastion {
public:
    engine::Vector2 nextForce{0, 0};
    EnemyOptions options;
    ::Miss missings;
    float time = 0;          // seconds spent aiming in this turn
    bool AimStarts = false;  // this turn's aim was announced

    void FixedUpdate() override;

    void Init() override;
    void CheckFinal() override;
    // Picks a short or a long missing force.
    void Miss();
    void AddToMiss(int miss, int missingsCount);
    ::Miss& GetMissings() { return missings; }
    EnemyOptions& GetOptions() { return options; }
};
