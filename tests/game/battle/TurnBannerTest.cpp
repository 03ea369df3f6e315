// The turn banner keeps its two texts through a battle: a language chosen meanwhile shows from the
// next turn on, as a fresh look-up would show it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/TextLabel.h"
#include "game/battle/TurnBanner.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/localization/LocalizationManager.h"
#include "tests/support/TestGame.h"

namespace {

// Alternates turns with a language change in between. The banner reads the turn from the level, so
// the test moves it with NextTurn and never writes to the label itself.
TEST(TurnBanner, EachTurnShowsItsTextInTheLanguageOfTheMoment) {
    LocalizationManager::ResetForTests();
    engine::SystemLanguageInfo::SetOverride("en");
    auto game = TestGame::Fresh();
    game->AddLevel("L0");
    game->LoadGameScene(1);
    engine::GameObject& loc = engine::Runtime::CreateObject("Localization");
    // The object is inactive while the component is added, so the table is in place before it is
    // activated.
    loc.SetActive(false);
    loc.AddComponent<LocalizationManager>().data =
        "Key,EN,RU,UA\nyour_turn,Your go,Ваш ход,Ваш хід\nenemy_turn,Their go,Ход врага,Хід ворога\n";
    loc.SetActive(true);
    engine::GameObject& o = engine::Runtime::CreateObject("Banner");
    engine::TextLabel& label = engine::Runtime::CreateObject("Label", &o.transform()).AddComponent<engine::TextLabel>();
    o.AddComponent<TurnBanner>().label = &label;
    LevelManager& level = *GameManager::CurrentLevel;
    level.gameStage = LevelManager::GameStage::Game;
    GameManager::GameStage = GameStage::Game;

    // The label is read after one full frame, which gives the banner its chance to notice a new
    // turn.
    const auto shown = [&] {
        engine::Runtime::Step();
        return label.text;
    };
    EXPECT_EQ(shown(), "Your go");
    level.NextTurn();
    EXPECT_EQ(shown(), "Their go");
    // Index 1 is the second language column, RU. No frame runs before the next turn, so the new
    // turn and the new language are seen together.
    LocalizationManager::ChangeLang(1);
    level.NextTurn();
    EXPECT_EQ(shown(), "Ваш ход");
    level.NextTurn();
    EXPECT_EQ(shown(), "Ход врага");
    // These settings are static and would outlast this test's game.
    LocalizationManager::ResetForTests();
    engine::SystemLanguageInfo::SetOverride("");
}

}  // namespace
