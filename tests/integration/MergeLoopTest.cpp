// The bot goes round the whole loop ten times, as `volley --autoplay 10` does: it buys and merges,
// fights, takes the reward and goes on, and each level starts from the board its last merge
// phase left and with the coins it kept plus what it earned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/BattleBot.h"
#include "engine/core/Object.h"
#include "game/battle/ArrowmanData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/RealGame.h"

namespace {

using Cells = std::vector<std::tuple<int, int, int>>;  // cell x, cell z, archer level; sorted

Cells OnBoard() {
    Cells c;
    if (Merger::Instance)
        for (const auto& h : Merger::Instance->unitPoses)
            if (h) c.emplace_back(h->pos.x, h->pos.y, h->level);
    std::sort(c.begin(), c.end());
    return c;
}

int Points(AbstractSavesDataObject& s) { return s.GetPref(Prefs::Points).AsInt(); }

}  // namespace

TEST(MergeLoop, TenTriesCarryTheBoardAndTheCoinsFromLevelToLevel) {
    RealGame game(1);
    content::BattleBot bot(1, content::BotSkill{});
    ASSERT_TRUE(game.WaitForLevel());
    AbstractSavesDataObject& saves = game.Saves();
    int bought = 0, merged = 0, wins = 0;
    Cells leftByMerge;
    bool boardSaved = false;  // a first level without a purchase or a drop saves nothing
    int carried = 0;
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE("try " + std::to_string(t + 1));
        engine::Handle<LevelManager> level = GameManager::CurrentLevel.get();
        ASSERT_TRUE(level);
        if (t > 0) {
            game.Step(3);  // the saved board replaces the scene's archers a frame after the load
            if (boardSaved) {
                EXPECT_EQ(OnBoard(), leftByMerge) << "the board as the last merge phase left it";
                ++carried;
            }
        }
        ASSERT_TRUE(game.PlayUntil(bot, [&] { return level && level->gameStage == LevelManager::GameStage::Game; }));
        leftByMerge = OnBoard();
        EXPECT_FALSE(leftByMerge.empty());
        const std::string text = saves.GetPref(Prefs::Saves).AsString();
        boardSaved = !text.empty() && text != "NULL";
        const int atBattle = Points(saves);

        const auto report = game.Play(bot);
        ASSERT_TRUE(report) << "no level end";
        EXPECT_FALSE(report->timedOut) << report->name << " stalled";
        const bool won = report->result == content::BattleBot::Result::Win;
        EXPECT_EQ(Points(saves), atBattle) << "the battle itself pays nothing";
        bought += report->bought;
        merged += report->merged;
        wins += won ? 1 : 0;

        const int kept = Points(saves);
        const int reward = static_cast<int>(level->rewardCoins);
        ASSERT_TRUE(game.PlayUntil(bot, [&] { return !level && GameManager::CurrentLevel; })) << "no next level";
        const int earned = Points(saves) - kept;  // on top of the coins the merge phase left
        if (won) EXPECT_GE(earned, reward) << "a win pays the level's reward, or more from the roulette";
        else EXPECT_EQ(earned, reward / 2) << "a restart pays half";
    }
    EXPECT_GE(carried, 8);
    EXPECT_GT(bought, 5);
    EXPECT_GT(merged, 0);
    EXPECT_GE(wins, 7);
}
