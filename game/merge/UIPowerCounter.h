#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Text;
}
class Arrowman;

// The crews' total power side by side: in the merge phase it jumps to the board as it stands
// (the enemy with the after-game bonus once the game was completed); in battle it runs down
// toward the living crews' power.
class UIPowerCounter final : public InitObject {
public:
    float time = 5;  // seconds since the texts were last refreshed
    engine::Handle<engine::Text> enemyT;
    engine::Handle<engine::Text> playerT;
    int lastCalcEnemy = 0;
    float currentCalcEnemy = 0;
    int lastCalcPlayer = 0;
    float currentCalcPlayer = 0;
    std::vector<engine::Handle<Arrowman>> players;
    std::vector<engine::Handle<Arrowman>> enemies;

    void Awake() override;
    void UpdateObject() override;

    void UpdateText();
    static int Calculate(const std::vector<engine::Handle<Arrowman>>& list, bool bonus);
};
