#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/platform/Haptics.h"
#include "game/services/VibrationsManager.h"
#include "tests/support/TestGame.h"

class Arrow;
class Arrowman;
class ArrowsPool;
class ArrowsRemovePool;
class Bastion;
class BastionMans;
class BulletSelector;
class Enemy_Bastion;
class LevelManager;
class Player_Bastion;
class SelectedBullet;
class UIManager;

// A small battle: the player's bastion at x = -10 and the enemy's at x = +10, each with a crew,
// a bullet selector and a kinematic floor slab; a projectile table with one arrow (bullet 0) and
// one bomb (bullet 1) template; the pool, the landed-projectile queue and a UI manager. Archers
// are added by the test, then the crews are found with FindCrews(). The level's stage stays
// Merge, so the player's bastion takes no pointer input unless a test asks for it.
class BattleFixture : public ::testing::Test {
public:
    struct ArcherSetup {
        int health = 3;
        int arrows = 1;
        int weapon = 0;
        int bombs = 1;
        int level = 1;
        bool godMode = false;
        int wearPieces = 0;  // armour pieces of 2 health each
        bool keptWearBodies = false;  // each piece's body made with the archer, as the game's archers have
        std::string name = "Archer";
    };

    static constexpr float kCooldown = 0.1f;  // seconds between two throws of every projectile
    static constexpr int kPoolSize = 4;       // per bullet id and weapon type

protected:
    void SetUp() override;
    void TearDown() override;

    // An archer standing on its bastion's floor: a body capsule, a "Head" tagged sphere, a skeleton
    // root (the first child) with two kinematic bones, one of them "CATRigRArm2", and a body
    // renderer. `x` and `z` are local to the bastion.
    Arrowman& AddArcher(Bastion& side, float x, float z, const ArcherSetup& setup);
    Arrowman& AddArcher(Bastion& side, float x, float z) { return AddArcher(side, x, z, ArcherSetup{}); }
    // Both crews find their archers, as the battle start does.
    void FindCrews();
    // Puts the pointer where the player's pull is full and steep, or short, so a player volley is
    // clean or sloppy.
    void AimPlayer(bool clean);
    // The pointer `pull` pixels away from the drag's start (start minus pointer), one frame later.
    void AimPlayer(engine::Vector2 pull);
    // Every projectile the crew throws from now on, in throw order, with its bullet id.
    struct Throws {
        std::vector<engine::Handle<Arrow>> arrows;
        std::vector<int> ids;
        size_t size() const { return arrows.size(); }
        Arrow& operator[](size_t i) const { return *arrows[i]; }
    };
    std::shared_ptr<Throws> RecordThrows(BastionMans& crew);

    LevelManager& Level();
    Player_Bastion& Player();
    Enemy_Bastion& Enemy();
    BastionMans& PlayerCrew();
    BastionMans& EnemyCrew();
    BulletSelector& PlayerSelector();
    SelectedBullet& Bullets();
    ArrowsPool& Pool();

    std::unique_ptr<TestGame> game;
    UIManager* ui = nullptr;
    engine::DesktopHaptics haptics;  // counts the taps
    int playerLayer = 0, enemyLayer = 0, playerArrowsLayer = 0, enemyArrowsLayer = 0;
};
