#pragma once
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

class BastionMans;

// Base of the player's and the enemy's bastion. A stand-in until the battle lands: it records
// its turn starts so the turn logic can be checked.
class Bastion : public InitObject {
public:
    engine::Handle<BastionMans> mans;
    bool IsThrowed = true;
    int initCount = 0;

    virtual void Init();
    virtual void CheckFinal() {}
    BastionMans* GetMans() const { return mans.get(); }
};
