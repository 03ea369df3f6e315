/*
 * Plays the enemy's turn: Init chooses nextForce, from the hit range or through Miss, and
 * FixedUpdate glides currentForce towards it, announces the aim and throws once. After the throw
 * IsThrowed keeps FixedUpdate idle. CheckFinal also runs from Init and declares the win when the
 * crew has no archers left.
 */
#include "game/battle/Enemy_Bastion.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Trajectory.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"

void Enemy_Bastion::Init() {
    Bastion::Init();
    // Planned misses come first and skip the roll: with missingCount at 2, the next two calls miss
    // and the third one rolls.
    if (options.missingCount > 0) {
        Miss();
    } else {
        // With hitChange at 50, a roll of 0.3 gives 30 and misses, while 0.7 gives 70 and draws
        // from the hit range.
        const float r = engine::Random::Range(0.0f, 1.0f);
        // hitChange is the chance of a miss: a roll at or above it aims at the player.
        if (r * 100 >= static_cast<float>(options.hitChange)) {
            const float x = engine::Random::Range(options.minForward, options.maxForward);
            const float y = engine::Random::Range(options.minUp, options.maxUp);
            nextForce = engine::Vector2(x, y);
        } else {
            Miss();
        }
    }
    CheckFinal();
    if (CameraFollow::Instance) CameraFollow::Instance->target = nullptr;
}

void Enemy_Bastion::Miss() {
    --options.missingCount;
    const bool shortMiss = engine::Random::Range(0, 2) == 1;
    const engine::Vector2 lo = shortMiss ? missings.MinMissingMinRange : missings.MaxMissingMinRange;
    const engine::Vector2 hi = shortMiss ? missings.MinMissingMaxRange : missings.MaxMissingMaxRange;
    // Each axis is drawn separately, so the force can lie anywhere in the rectangle between lo and
    // hi.
    const float x = engine::Random::Range(lo.x, hi.x);
    const float y = engine::Random::Range(lo.y, hi.y);
    nextForce = engine::Vector2(x, y);
}

void Enemy_Bastion::AddToMiss(int miss, int missingsCount) {
    options.hitChange += miss;
    options.missingCount += missingsCount;
}

void Enemy_Bastion::FixedUpdate() {
    if (IsThrowed || locker) return;
    // A fixed step of 0.02 s closes 8% of the remaining gap. The glide nears nextForce without
    // landing on it, which is why the shot below tests a distance.
    currentForce = engine::Lerp(currentForce, nextForce,
                                engine::Mathf::Clamp01(4 * engine::Time::fixedUnscaledDeltaTime()));
    // AimStarts stays set until the shot, so the crew hears OnStartAim once per aim.
    if (!AimStarts) {
        if (mans) mans->OnStartAim.Run();
        AimStarts = true;
    }
    time += engine::Time::deltaTime();
    if (glm::distance(currentForce, nextForce) < 0.1f && time >= 1) {
        if (mans) mans->OnShoot.Run();
        IsThrowed = true;
        AimStarts = false;
        if (trajectory) trajectory->Hide();
        LevelManager* level = GameManager::CurrentLevel.get();
        Bastion* player = level ? level->Player() : nullptr;
        if (mans && player && player->GetMans()) mans->AllThrowArrowsStart(currentForce, *player->GetMans());
        time = 0;
    }
}

void Enemy_Bastion::CheckFinal() {
    Bastion::CheckFinal();
    // A bastion without a crew object is not a defeated one; only an empty archer list wins.
    if (!mans || !mans->arrowmans.empty()) return;
    if (UIManager::Instance) UIManager::Instance->Win();
    LevelManager* level = GameManager::CurrentLevel.get();
    if (level && level->Player()) level->Player()->PlayDance();
}
