#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SpawnPoint;

// Base of every level root.
class LevelManagerLogic : public engine::Component {
public:
    engine::Handle<SpawnPoint> PlayerSpawn;
};

// Marks the player's spawn place in a level; nothing reads it.
class SpawnPoint final : public engine::Component {};

// A boss level runs without the following battle camera.
class BossLevelManager final : public LevelManagerLogic {
public:
    void Start() override;
};
