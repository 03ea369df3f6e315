/*
 * Plays whole battles in a real game through a bot and checks what they leave behind: crews,
 * layers, health, saved prefs and reports. Each test builds its game, waits for or starts a level,
 * then creates the bot. Play runs a level to its report, while PlayUntil advances the game until a
 * condition holds, so checks can be made in the middle of a battle. Results are read from the
 * level, the static GameManager and BombAdder state and the save. Where the enemy crew must stay
 * whole, the bot is told to aim short, which leaves only the mechanism under test to change it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "content/BattleBot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Baloon.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombAdder.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Castle.h"
#include "game/battle/Destroyable.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/HorseAnimator.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Reinforce.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/RealGame.h"

namespace {

using Bot = content::BattleBot;

// Dereferences the bastion and its crew unchecked, so the level must already have both sides set
// up. The result refers to the live crew, so a reference kept across turns shows later arrivals
// and losses.
BastionMans& Crew(LevelManager& level, bool enemy) { return *(enemy ? level.Enemy() : level.Player())->GetMans(); }

// Skips empty handles as well as the dead, so the count can be lower than the size of the list.
int Living(const BastionMans& crew) {
    int n = 0;
    for (const auto& m : crew.arrowmans) n += m && !m->GetData()->isDead ? 1 : 0;
    return n;
}

int Pref(RealGame& game, Prefs key) { return game.Saves().GetPref(key).AsInt(); }

}  // namespace

TEST(BattleLevel, ASharpPlayerWinsTheFirstLevelByDraggingAndTheGameMovesOn) {
    RealGame game(7);
    LevelManager* level = game.WaitForLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->gameObject().name, "Level1");
    Bot bot(7, SharpSkill());
    const auto report = game.Play(bot);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->name, "Level1");
    EXPECT_EQ(report->result, Bot::Result::Win);
    EXPECT_FALSE(report->timedOut);
    EXPECT_GE(report->turns, 1);
    // At least one arrow for each turn, so no counted turn passed without a shot.
    EXPECT_GE(report->arrows, report->turns);
    EXPECT_EQ(GameManager::GameStage, GameStage::EndWait);
    EXPECT_TRUE(Crew(*GameManager::CurrentLevel, true).arrowmans.empty());
    EXPECT_GT(Living(Crew(*GameManager::CurrentLevel, false)), 0);
    EXPECT_GE(Pref(game, Prefs::EnemyKilled), 5);  // all five enemy archers

    // The bot then taps through the win window: the next level loads, the reward paid in full or
    // multiplied by the roulette's ad.
    std::optional<Bot::LevelReport> settled;
    // The condition stores the report while testing for it, so the value that ended the wait is
    // still there for the checks below.
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return (settled = bot.TakeSettled()).has_value(); }));
    ASSERT_NE(GameManager::CurrentLevel, nullptr);
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, "Level2");
    // The saved level counts from zero, so 1 goes with the level named Level2.
    EXPECT_EQ(Pref(game, Prefs::Level), 1);
    EXPECT_EQ(Pref(game, Prefs::CompletedLevels), 2);
    // The saved points must equal this one level's coins, which holds only because nothing else
    // has paid into or spent from this save.
    EXPECT_EQ(Pref(game, Prefs::Points), settled->coins);
    EXPECT_EQ(settled->coins, settled->reward);
    EXPECT_TRUE(settled->reward == 100 || settled->reward == 200 || settled->reward == 300 || settled->reward == 400)
        << settled->reward;
}

TEST(BattleLevel, APlayerWhoseVolleysFallShortLosesAndRestartsForHalfTheReward) {
    RealGame game(3);
    ASSERT_NE(game.WaitForLevel(), nullptr);
    content::BotSkill skill;
    skill.aimShort = true;
    Bot bot(3, skill);
    const auto report = game.Play(bot);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->result, Bot::Result::Lose);
    EXPECT_FALSE(report->timedOut);
    EXPECT_EQ(report->headshots, 0);
    EXPECT_TRUE(Crew(*GameManager::CurrentLevel, false).arrowmans.empty());
    EXPECT_EQ(Living(Crew(*GameManager::CurrentLevel, true)), 5);
    EXPECT_FLOAT_EQ(GameManager::CurrentLevel->multiply, 0.5f);

    // Restart: the same level again, half its reward paid, no progress.
    std::optional<Bot::LevelReport> settled;
    // Waiting for the settled report carries the bot past the end of the battle, so CurrentLevel
    // below is the restarted level and not the lost one.
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return (settled = bot.TakeSettled()).has_value(); }));
    ASSERT_NE(GameManager::CurrentLevel, nullptr);
    EXPECT_EQ(GameManager::CurrentLevel->gameObject().name, "Level1");
    EXPECT_EQ(Pref(game, Prefs::Level), 0);
    // The reward is cut to a whole number before the integer division, so an odd one loses its
    // half coin: 75 would pay 37.
    const int half = static_cast<int>(GameManager::CurrentLevel->rewardCoins) / 2;
    EXPECT_EQ(Pref(game, Prefs::Points), half);
    EXPECT_EQ(settled->reward, half);
    EXPECT_EQ(settled->coins, half);
}

TEST(BattleLevel, ABombKnocksTheOuterLayerOffTheBuildingAndItsArchersFall) {
    RealGame game(5);
    // The start index counts from zero, so 2 gives Level3, as the name check confirms.
    LevelManager* level = game.StartAt(2);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->gameObject().name, "Level3");
    auto* building = engine::Runtime::FindObjectOfType<Destroyable>();
    ASSERT_NE(building, nullptr);
    ASSERT_EQ(building->layers.size(), 2u);
    Bot bot(5, SharpSkill());
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return bot.InBattle(); }));

    // Archers whose floor is a plank of the outer layer.
    std::vector<engine::Handle<Arrowman>> onOuter;
    // Archers are matched by the body they stand on, before the bomb flies, because afterwards the
    // planks have come loose. Handles are kept because an archer may be destroyed before it is
    // checked.
    for (const auto& m : Crew(*level, true).arrowmans)
        for (const auto& part : building->layers[0].rigidbodies)
            if (m && m->floor && m->floor == part) onOuter.push_back(m);
    ASSERT_EQ(onOuter.size(), 2u);

    // A bomb ready from the first turn, as the bomb tutorial hands one out.
    BombAdder::Instance->AddBullet();
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return level->turn == LevelManager::Turn::Enemy; }));
    EXPECT_EQ(Pref(game, Prefs::BombUseCount), 1);
    EXPECT_EQ(BombAdder::BombsCount, 0);
    // The building's layer index moves from 0 to 1, which makes the inner layer the outermost one
    // left.
    EXPECT_EQ(building->layer, 1);
    game.Step(2);
    // An empty handle means the archer is already gone, which counts as fallen just like the death
    // flag.
    for (const auto& m : onOuter) EXPECT_TRUE(!m || m->death);
    // The planks knocked off are no longer kinematic, so physics moves them, while the inner
    // layer's stay kinematic and hold still.
    for (const auto& part : building->layers[0].rigidbodies) EXPECT_TRUE(part && !part->isKinematic);
    for (const auto& part : building->layers[1].rigidbodies) EXPECT_TRUE(part && part->isKinematic);
}

TEST(BattleLevel, ReinforcementWavesJoinTheEnemyCrewAtTheirEnemyTurns) {
    RealGame game(11);
    LevelManager* level = game.StartAt(5);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->gameObject().name, "Level6");
    content::BotSkill skill;
    skill.aimShort = true;  // nobody on the enemy's side dies, so the crew counts are exact
    Bot bot(11, skill);
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return bot.InBattle(); }));
    BastionMans& enemy = Crew(*level, true);
    EXPECT_EQ(enemy.arrowmans.size(), 3u);

    // Waits for the player's turn after the first enemy turn, so a wave arriving anywhere in that
    // turn would already show in the count.
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return level->enemyTurns == 1 && level->turn == LevelManager::Turn::Player; }));
    EXPECT_EQ(enemy.arrowmans.size(), 3u);
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return level->enemyTurns == 2; }));
    // Stops the test on a wrong size, since the loop below indexes entries 3 and 4 directly.
    ASSERT_EQ(enemy.arrowmans.size(), 5u);
    auto* persons = dynamic_cast<Bastion*>(level->Enemy())->persons.get();
    auto* reinforce = engine::Runtime::FindObjectOfType<Reinforce>();
    ASSERT_NE(reinforce, nullptr);
    // The crew began with three, and newcomers are expected at the end of the list, so indexes 3
    // and 4 are the wave.
    for (size_t i = 3; i < 5; ++i) {
        Arrowman* newcomer = enemy.arrowmans[i].get();
        ASSERT_NE(newcomer, nullptr);
        EXPECT_TRUE(newcomer->inited);
        EXPECT_TRUE(newcomer->floor);  // its wave's own podium
        EXPECT_TRUE(newcomer->transform().IsChildOf(reinforce->transform()));
        // Being under both the reinforcement object and the enemy's persons means one of those two
        // is nested in the other.
        EXPECT_TRUE(newcomer->transform().IsChildOf(*persons));
    }
    // The next turn changes at the same count bring nobody more.
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return level->enemyTurns == 2 && level->turn == LevelManager::Turn::Player; }));
    EXPECT_EQ(enemy.arrowmans.size(), 5u);
}

TEST(BattleLevel, HorsemenWaitAtTheGateAndRideToTheirPlacesWhenTheBattleStarts) {
    RealGame game(2);
    LevelManager* level = game.StartAt(4);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->gameObject().name, "Level5");
    game.Step();  // the castle's start puts the riders at the gate
    auto* castle = engine::Runtime::FindObjectOfType<Castle>();
    ASSERT_NE(castle, nullptr);
    ASSERT_EQ(castle->horses.size(), 3u);
    // Copied before the ride, so the check compares the riders with where the gate stands now.
    const engine::Vector3 gate = castle->point->position();
    for (const auto& h : castle->horses) {
        ASSERT_TRUE(h);
        // The place is read from the horse's parent, the transform that carries it from the gate
        // to its post; the check after the ride reads the same one.
        EXPECT_NEAR(h->transform().parent()->position().x, gate.x, 1e-3);
        EXPECT_TRUE(h->arrowman->isOnHorse);
    }
    content::BotSkill skill;
    skill.aimShort = true;
    Bot bot(2, skill);
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return bot.InBattle(); }));
    // Four seconds at 60 frames a second for the ride to finish before the places are compared.
    game.Step(60 * 4);
    for (size_t i = 0; i < castle->horses.size(); ++i) {
        const engine::Vector3 at = castle->horses[i]->transform().parent()->position();
        // Horses and places are paired by index, so both lists must keep the same order. Only x
        // and z are compared; height is left out.
        EXPECT_NEAR(at.x, castle->mansPosses[i].x, 1e-2);
        EXPECT_NEAR(at.z, castle->mansPosses[i].z, 1e-2);
    }
}

TEST(BattleLevel, AReleasedBombBalloonFallsBurstsOnTheCrewAndItsRiderDies) {
    RealGame game(4);
    LevelManager* level = game.StartAt(3);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->gameObject().name, "Level4");
    content::BotSkill skill;
    skill.aimShort = true;
    Bot bot(4, skill);
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return bot.InBattle(); }));
    auto* balloon = engine::Runtime::FindObjectOfType<Baloon>();
    ASSERT_NE(balloon, nullptr);
    engine::Handle<Arrowman> rider = balloon->GetComponentInChildren<Arrowman>();
    ASSERT_TRUE(rider);
    // Health before the fall, without the rider, whose own death must not pass for a hit on the
    // crew.
    std::vector<std::pair<engine::Handle<ArrowmanData>, int>> crew;
    for (const auto& m : Crew(*level, true).arrowmans)
        if (m && m != rider) crew.emplace_back(m->GetData(), m->GetData()->health);

    balloon->Init();  // what an arrow does to it
    // The handle turns empty when the balloon is destroyed, while the raw pointer would dangle, so
    // everything after this goes through the handle.
    engine::Handle<Baloon> released = balloon;
    // Either a burst or a vanished balloon ends the wait, and more than 360 frames without one
    // fails the test.
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return !released || released->isDestroyed; }, 60 * 6));
    EXPECT_TRUE(rider->death);
    EXPECT_EQ(std::count_if(Crew(*level, true).arrowmans.begin(), Crew(*level, true).arrowmans.end(),
                            [&](const auto& m) { return m == rider; }),
              0);
    int hurt = 0;
    // A member whose data is already gone is not counted, so the hit has to show on someone still
    // present.
    for (const auto& [data, before] : crew) hurt += data && data->health < before ? 1 : 0;
    EXPECT_GE(hurt, 1);
    game.Step(60 * 2);
    EXPECT_FALSE(released);  // gone 1.5 s after the burst
}

TEST(BattleLevel, OnceTheGameIsCompletedEnemiesComeTougherButMissMore) {
    RealGame game(6);
    ASSERT_NE(game.WaitForLevel(), nullptr);
    // Set before the level is started again, so that the new level is built with the game already
    // completed.
    game.Saves().SetPref(Prefs::GameCompleted, PrefValue(true));
    LevelManager* level = game.StartAt(0);
    ASSERT_NE(level, nullptr);
    // The reward comes from the level's template, which the bonus leaves untouched; a missing
    // entry would read as 0.
    const float base = engine::Templates::Find("Level1")->data.value("rewardCoins", 0.0f);
    EXPECT_FLOAT_EQ(level->rewardCoins, base + 50);  // the level's own and the after-game bonus of 50
    auto* enemy = dynamic_cast<Enemy_Bastion*>(level->Enemy());
    ASSERT_NE(enemy, nullptr);
    // A copy and not a reference, because the options themselves are changed by the time the
    // battle is running.
    const EnemyOptions before = enemy->options;
    content::BotSkill skill;
    skill.aimShort = true;
    Bot bot(6, skill);
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return bot.InBattle(); }));
    EXPECT_EQ(enemy->options.hitChange, before.hitChange + 10);
    EXPECT_EQ(enemy->options.missingCount, before.missingCount + 1);
    ASSERT_EQ(Crew(*level, true).arrowmans.size(), 5u);
    for (const auto& m : Crew(*level, true).arrowmans) {
        EXPECT_EQ(m->GetData()->health, 4 + 1);       // Archer2 and the health bonus
        EXPECT_EQ(m->GetData()->arrowsCount, 2 + 1);  // and the arrow bonus
    }
    // The player's archers keep the plain 4 health, so the bonus reaches the enemy side only.
    for (const auto& m : Crew(*level, false).arrowmans) EXPECT_EQ(m->GetData()->health, 4);
}

TEST(BattleLevel, ALevelPastTheBotsFrameLimitEndsAsALossWithALogLine) {
    RealGame game(8);
    ASSERT_NE(game.WaitForLevel(), nullptr);
    Bot bot(8, SharpSkill());
    bot.frameLimit = 300;  // about two turns
    // Has to exist before play begins, or the warning would be logged with nothing capturing it.
    engine::LogCapture log;
    // The cap of 1000 frames given here is well above the bot's own 300, so the bot's limit is
    // reached first and a report still comes back.
    const auto report = game.Play(bot, 1000);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->timedOut);
    EXPECT_EQ(report->result, Bot::Result::Lose);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "autoplay: level \"Level1\" ran past 300 frames; it counts as lost"));
    EXPECT_EQ(GameManager::GameStage, GameStage::EndWait);
    EXPECT_FLOAT_EQ(GameManager::CurrentLevel->multiply, 0.5f);  // ended through the lose path
}
