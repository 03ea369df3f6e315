#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Math.h"
#include "tests/support/TestGame.h"

class Arrowman;
class Bastion;
class CameraFollow;
class Enemy_Bastion;
class LevelManager;
class Player_Bastion;

// A loaded game scene with a level, both bastions and the battle camera, in the battle stage,
// with a seeded random source and no UI under the pointer.
class BattleBFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    LevelManager& Level();
    Player_Bastion& Player();
    Enemy_Bastion& Enemy();
    CameraFollow& Follow();

    // A living, initialised archer under the bastion's object at a world position.
    Arrowman& AddArcher(Bastion& bastion, engine::Vector3 position, int health = 3, int arrows = 1);

    // Pointer changes take effect in the next frame; each helper steps that frame.
    void Press(engine::Vector2 screen);
    void MoveTo(engine::Vector2 screen, int frames = 1);
    void Release();
    void Frames(int n);

    std::unique_ptr<TestGame> game;
    engine::Vector2 pointer{0, 0};
};
