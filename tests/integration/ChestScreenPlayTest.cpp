#include <gtest/gtest.h>

#include "content/BattleBot.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/battle/Bastion.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/KeyGenerator.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/RealGame.h"

namespace {

using Bot = content::BattleBot;

// Three keys held when the first level is won: the next button leads to the chest screen, where
// the bot taps chests through the chest camera and leaves by a button, as a player would.
TEST(ChestScreenPlay, ThreeKeysAfterAWinOpenTheChestsThenTheNextLevel) {
    RealGame game(7);
    LevelManager* first = game.WaitForLevel();
    ASSERT_NE(first, nullptr);
    const int reward = first->RewardCoins();
    game.Saves().SetPref(Prefs::KeysCount, int32_t{3});
    Bot bot(7, SharpSkill());
    const auto report = game.Play(bot);
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ(report->result, Bot::Result::Win);
    EXPECT_EQ(report->keys, 3);

    std::optional<Bot::ChestReport> chests;
    bool screenSeen = false;
    ASSERT_TRUE(game.PlayUntil(bot, [&] {
        screenSeen = screenSeen || ChestsGenerator::Instance;
        if (!chests) chests = bot.TakeChestReport();
        return chests.has_value();
    }));
    EXPECT_TRUE(screenSeen);
    // Three keys, and two more for the one ad the bot watches; then it leaves through no-thanks.
    EXPECT_EQ(chests->adKeys, 2);
    EXPECT_EQ(chests->opened, 5);
    EXPECT_EQ(game.Saves().GetPref(Prefs::KeysCount).AsInt(), 0);
    // Each coin chest pays 1 to 2 times the level's reward; a skin chest pays none.
    const int coinChests = chests->opened - (chests->skin >= 0 ? 1 : 0);
    EXPECT_GE(chests->coins, reward * coinChests);
    EXPECT_LE(chests->coins, 2 * reward * coinChests);
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, "Level2");
}

// The key balloon hangs over the field between the bastions, where the player's arcs pass.
TEST(ChestScreenPlay, KeyPointsHangBetweenTheBastions) {
    RealGame game(3);
    LevelManager* level = game.WaitForLevel();
    ASSERT_NE(level, nullptr);
    game.Step();
    ASSERT_TRUE(KeyGenerator::Instance);
    const float from = level->Player()->transform().position().x;
    const float to = level->Enemy()->transform().position().x;
    EXPECT_FLOAT_EQ(KeyGenerator::Instance->transform().position().x, (from + to) * 0.5f);
    ASSERT_FALSE(KeyGenerator::Instance->points.empty());
    for (const auto& p : KeyGenerator::Instance->points) {
        ASSERT_TRUE(p);
        EXPECT_GT(p->position().x, from + 3);
        EXPECT_LT(p->position().x, to - 3);
    }
}

}  // namespace
