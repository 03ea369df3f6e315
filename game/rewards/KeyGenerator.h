#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/rewards/ControlledRandom.h"

class Arrowman;

// Places the level's key balloon, if the streak-limited draw grants one.
class KeyGenerator final : public ControlledRandom {
public:
    static inline engine::Handle<KeyGenerator> Instance;

    engine::Handle<engine::Transform> key;
    std::vector<engine::Handle<engine::Transform>> points;
    static inline bool isHaveKey = false;
    static inline int32_t level = -1;

    void Awake() override;
    void Start() override;

    // The key balloon still hanging in this level, as a target for the player's volley.
    Arrowman* HangingKey() const;
    // Level design: replaces the points under "[ KeysPoints ]" with spawnsCount random ones, placed
    // from the generator (which content stands at the middle of the field).
    void SpawnSpawns(int spawnsCount);

    static void ResetForTests();

protected:
    void OnActive(bool state) override;
};
