#include "game/battle/BombAdder.h"

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace {
// Float steps of 1/n can sum to a hair below 1 (n = 12, 19, 23...); a charge that close is full.
constexpr float kFullCharge = 1.0f - 1e-4f;
}  // namespace

void BombAdder::Awake() {
    Instance = this;
}

void BombAdder::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void BombAdder::Init() {
    BombsCount = 0;
    if (LevelManager* level = GameManager::CurrentLevel.get()) {
        // A second Init must not count each turn twice.
        level->OnPlayerTurn.Remove(engine::Bind(this, &BombAdder::Add));
        level->OnPlayerTurn.Add(engine::Bind(this, &BombAdder::Add));
    }
}

void BombAdder::Add() {
    if (GameManager::GameStage != GameStage::Game) return;
    if (CameraFollow::Instance && CameraFollow::Instance->GetMode() == CameraMode::Merge) return;
    int steps = stepsCount;
    if (steps <= 0) {
        engine::Log::Warning("BombAdder: stepsCount " + std::to_string(steps) + " is not positive; using 1");
        steps = 1;
    }
    time += 1.0f / static_cast<float>(steps);
    if (time >= kFullCharge) time = 1;
    if (time >= 1) AddShot();
}

void BombAdder::AddShot() {
    if (time >= 1 && BombsCount == 0) BombsCount = 1;
}

void BombAdder::AddBullet() {
    time = 1;
    BombsCount += 1;
}

void BombAdder::RemoveBullet() {
    time = 0;
    // Selection only allows bombs while one is held; never go into debt.
    if (BombsCount > 0) BombsCount -= 1;
}
