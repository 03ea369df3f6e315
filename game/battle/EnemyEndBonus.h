#pragma once
#include "engine/core/Component.h"

// After the whole game was completed once: stronger but less accurate enemies. The enemy
// bastion's template runs BonusAdd before the crew is found.
class EnemyEndBonus final : public engine::Component {
public:
    void BonusAdd();
    void Add();
};
