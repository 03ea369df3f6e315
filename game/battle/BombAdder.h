#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The player's bomb charge: one step per counted player turn, one bomb per full charge.
class BombAdder final : public engine::Component {
public:
    static inline engine::Handle<BombAdder> Instance;
    static inline int BombsCount = 0;  // bombs the player can throw

    int stepsCount = 3;  // player turns per bomb
    float time = 0;      // the charge, 0..1

    void Awake() override;
    void OnDestroy() override;

    // Start of the game: no bombs, and the charge follows the level's player turns.
    void Init();
    // One player turn: a step of charge, and a bomb when it is full.
    void Add();
    // A full charge gives a bomb only when none is held.
    void AddShot();
    void AddBullet();
    void RemoveBullet();
    float GetTime() const { return time; }
};
