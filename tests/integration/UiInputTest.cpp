/*
 * Sends pointer events into a running level to check that a touch goes either to a canvas button
 * or to the aim. The fixture waits for the player's turn, ties counters to the crew's aim and
 * shoot events and to a button's click, and the test compares those counters after each drag. They
 * are never reset within a test, so each expectation is a running total.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "tests/support/RealGame.h"

namespace {

using engine::Vector2;

// The first level at the player's first turn, with a button on the game's canvas.
class UiInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        level = game.WaitForLevel();
        ASSERT_NE(level, nullptr);
        game.Step(2);
        if (CameraFollow::Instance) CameraFollow::Instance->SetMode(CameraMode::Player);
        level->InitMans();
        game.Step();
        level->gameStage = LevelManager::GameStage::Game;
        player = dynamic_cast<Player_Bastion*>(level->Player());
        ASSERT_NE(player, nullptr);
        for (int f = 0; f < 600 && !(player->enabled() && level->turn == LevelManager::Turn::Player && !player->Locker()); ++f)
            game.Step();
        ASSERT_TRUE(player->enabled());
        // Hooked up only after the wait for the player's turn, so nothing that happened before it
        // is counted.
        player->GetMans()->OnStartAim += engine::Listener<>([this] { ++aims; });
        player->GetMans()->OnShoot += engine::Listener<>([this] { ++shots; });

        ASSERT_TRUE(UIManager::Instance);
        button = &engine::UI::CreateButton("TestButton", UIManager::Instance->transform(), "Tap");
        button->GetComponent<engine::RectTransform>()->sizeDelta = {400, 200};
        button->onClick.Add([this] { ++clicks; });
        // The drags take this point as lying on the button.
        centre = {engine::Screen::width * 0.5f, engine::Screen::height * 0.5f};
        game.Step();
    }

    // The pointer moves in ten steps with a frame after each, so a pull of -300 in x advances by
    // -30 a frame. Equal ends make it a press held in place. The frames after the release let its
    // effects arrive before the counters are read.
    void Drag(Vector2 from, Vector2 to) {
        engine::Input::PointerDown(from);
        game.Step();
        for (int i = 1; i <= 10; ++i) {
            engine::Input::PointerMove(from + (to - from) * (static_cast<float>(i) / 10));
            game.Step();
        }
        engine::Input::PointerUp(to);
        game.Step(3);
    }

    // The pointers below refer to objects living in this game, and gtest builds a new fixture for
    // each test.
    RealGame game{11};
    LevelManager* level = nullptr;
    Player_Bastion* player = nullptr;
    engine::Button* button = nullptr;
    Vector2 centre;
    int aims = 0, shots = 0, clicks = 0;
};

TEST_F(UiInputTest, ATouchOnAButtonPressesItAndNeitherAimsNorFires) {
    Drag(centre, centre);
    EXPECT_EQ(clicks, 1);
    // Starting on the button and pulling away like an aim: no click, no aim, no volley.
    Drag(centre, centre + Vector2(-300, -500));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(aims, 0);
    EXPECT_EQ(shots, 0);
    EXPECT_FALSE(player->IsThrowed);
    // The same pull begun beside the button aims and fires.
    Drag(centre + Vector2(0, 500), centre + Vector2(-300, 0));
    // The pull was (-300, 0) - (0, 500) = (-300, -500), the same as the one before, so only the
    // starting point differs.
    EXPECT_EQ(aims, 1);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
