// A level that waits for a tap: the real canvas shows its hint, a press on a merge button is the
// button's, and the tap on the game starts play and sends the hint away.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIAnimate.h"
#include "game/flow/UIManager.h"
#include "game/save/GameDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/RealGame.h"

namespace {

void Tap(RealGame& game, engine::Vector2 at) {
    engine::Input::PointerDown(at);
    game.Step();
    engine::Input::PointerUp(at);
    game.Step();
}

TEST(TapToPlayHint, ShowsWhileTheLevelWaitsAndGoesWithTheTapOnTheGame) {
    RealGame game(3, true);  // past the tutorials: the first level has its merge buttons
    ASSERT_TRUE(game.WaitForLevel());
    GameManager::GameData->main.startByTap = true;
    GameManager::Restart();
    game.Step();
    ASSERT_TRUE(game.WaitForLevel());
    for (int f = 0; f < 600 && !(UIManager::Instance && AnalyticsManager::Instance && !AnalyticsManager::Instance->_lockUI); ++f)
        game.Step();
    ASSERT_TRUE(UIManager::Instance && !AnalyticsManager::Instance->_lockUI) << "the services never opened the game";
    UIAnimate* hint = UIManager::Instance->tapToPlay.get();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(GameManager::GameStage, GameStage::StartWait);
    EXPECT_TRUE(hint->gameObject().activeInHierarchy());

    engine::Vector2 buy{-1, -1};
    for (engine::Button* b : engine::Runtime::FindObjectsOfType<engine::Button>())
        if (b->gameObject().name == "BuyButton") buy = b->GetComponent<engine::RectTransform>()->screenPosition();
    ASSERT_GE(buy.x, 0) << "no buy button on the merge screen";
    Tap(game, buy);
    EXPECT_EQ(GameManager::GameStage, GameStage::StartWait) << "the buy button's press is the button's";
    EXPECT_TRUE(hint->gameObject().activeInHierarchy());

    Tap(game, {engine::Screen::width * 0.5f, engine::Screen::height * 0.5f});
    EXPECT_EQ(GameManager::GameStage, GameStage::Game);
    game.Step(30);
    EXPECT_FALSE(hint->gameObject().activeInHierarchy()) << "the hint shrinks away on the tap";
}

}  // namespace
