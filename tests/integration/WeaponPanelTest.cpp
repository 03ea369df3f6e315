// The weapon panel over four won levels of the real game: each win shows the bar growing by one
// level's share, the next level starts it from there, the win that completes the unlock chooses
// the weapon's tutorial, and once the weapon is open the panel has nothing left to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/BattleBot.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/battle/Arrowman.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/merge/UIWeaponEnabler.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/RealGame.h"

namespace {

void KillEnemyCrew(LevelManager& level) {
    BastionMans* crew = level.Enemy() ? level.Enemy()->GetMans() : nullptr;
    ASSERT_NE(crew, nullptr);
    std::vector<engine::Handle<Arrowman>> men(crew->arrowmans.begin(), crew->arrowmans.end());
    for (const auto& man : men)
        if (man) man->Death(engine::Vector2(10, -10));
}

}  // namespace

TEST(WeaponPanel, EachWinAdvancesTheBarAndTheNextLevelStartsFromThere) {
    RealGame game(1);
    content::BattleBot bot(1, SharpSkill());
    ASSERT_TRUE(game.WaitForLevel());
    AbstractSavesDataObject& saves = game.Saves();
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE("level " + std::to_string(t + 1));
        engine::Handle<LevelManager> level = GameManager::CurrentLevel.get();
        ASSERT_TRUE(level);
        game.Step(2);
        ASSERT_TRUE(UIManager::Instance);
        engine::Handle<UIWeaponEnabler> panel = UIManager::Instance->weaponOpener;
        ASSERT_TRUE(panel) << "the level's end has a weapon panel to advance";
        ASSERT_FALSE(panel->enabler.empty());
        const float openLevel = static_cast<float>(panel->enabler[0].openLevel);
        ASSERT_EQ(openLevel, 3) << "the figures below follow the bomb opening after three levels";
        EXPECT_EQ(panel->level, t + 1);
        EXPECT_FALSE(panel->holder->activeSelf());
        const bool unlocking = t < 3;
        EXPECT_EQ(panel->current, unlocking ? 0 : -1);
        if (unlocking) {
            EXPECT_NEAR(panel->forward->fillAmount, static_cast<float>(t) / openLevel, 1e-4f);
        }

        ASSERT_TRUE(game.PlayUntil(bot, [&] { return level && level->gameStage == LevelManager::GameStage::Game; }));
        KillEnemyCrew(*level);
        bool shown = false;
        float fill = 0;
        ASSERT_TRUE(game.PlayUntil(bot, [&] {
            if (panel && panel->holder->activeSelf()) {
                shown = true;
                fill = std::max(fill, panel->forward->fillAmount);
            }
            return !level && GameManager::CurrentLevel;
        })) << "no next level";
        EXPECT_EQ(shown, unlocking) << "the panel's body shows only while a weapon is to come";
        if (unlocking) {
            EXPECT_GT(fill, static_cast<float>(t) / openLevel + 0.01f) << "the bar grows toward this level's share";
            EXPECT_LE(fill, static_cast<float>(t + 1) / openLevel + 1e-4f);
        }
        const std::string tutorial = saves.GetPref(Prefs::TutorialLevelName).AsString();
        if (t < 2) {
            EXPECT_TRUE(tutorial.empty() || tutorial == "NULL") << tutorial;
        } else if (t == 2) {
            EXPECT_EQ(tutorial, "BombTutorial") << "the win that opens the bomb chooses its tutorial";
        } else {
            // The level after it was that tutorial; winning it put it behind the player.
            EXPECT_EQ(tutorial, "");
            EXPECT_EQ(saves.GetPref(Prefs::EndedTutorial).AsString(), "{\"list\":[\"BombTutorial\"]}");
        }
    }
}
