#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/rewards/ControlledRandom.h"

// Decides when the win window opens whether it offers the reward roulette or the plain reward.
class UIRouletteChance final : public ControlledRandom {
public:
    engine::Handle<engine::GameObject> roulett;
    engine::Handle<engine::GameObject> next;
    float chance = 0.5f;  // probability of the roulette

    void Start() override;

protected:
    void OnActive(bool state) override;
};
