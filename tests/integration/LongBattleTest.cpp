#include <gtest/gtest.h>

#include <algorithm>

#include "content/BattleBot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/ArrowsRemovePool.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "tests/support/RealGame.h"

namespace {

struct SceneSize {
    size_t objects = 0, components = 0;
};

SceneSize Measure() {
    SceneSize s;
    for (const engine::GameObject* o : engine::Runtime::Objects()) {
        ++s.objects;
        s.components += o->Components().size();
    }
    return s;
}

// Nobody on either side can fall, so the battle goes on for as many turns as the test wants.
void MakeEveryoneImmortal(LevelManager& level) {
    for (const Bastion* b : {level.Player(), level.Enemy()})
        for (const auto& m : b->GetMans()->arrowmans)
            if (m && m->GetData()) m->GetData()->godMode = true;
}

}  // namespace

// The pool makes its stock while the level loads, so from the first turn on every projectile,
// holder and component is one that was there before (the reinforcement wave aside).
TEST(LongBattle, TheSceneStaysTheSameSizeOverSixtyTurns) {
    RealGame game(11);
    LevelManager* level = game.StartAt(6);  // the largest level: shields, a building, a balloon, a wave
    ASSERT_NE(level, nullptr);
    content::BattleBot bot(11, SharpSkill());
    bot.frameLimit = 60 * 60 * 60;
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return bot.InBattle(); }));

    int turns = 0;
    LevelManager::Turn last = level->turn;
    const SceneSize settled = Measure();
    SceneSize peak;
    size_t landed = 0;
    const bool played = game.PlayUntil(
        bot,
        [&] {
            MakeEveryoneImmortal(*level);  // reinforcements too, once they join
            if (level->turn != last) {
                last = level->turn;
                ++turns;
                const SceneSize now = Measure();
                peak.objects = std::max(peak.objects, now.objects);
                peak.components = std::max(peak.components, now.components);
                landed = ArrowsRemovePool::Instance ? ArrowsRemovePool::Instance->arrows.size() : 0;
            }
            return turns >= 60;
        },
        60 * 60 * 60);
    ASSERT_TRUE(played) << "only " << turns << " turns";
    ASSERT_EQ(GameManager::CurrentLevel.get(), level);  // still the same battle
    ASSERT_EQ(landed, 100u);  // the queue was full the whole time measured

    EXPECT_LE(peak.objects, settled.objects * 11 / 10) << settled.objects << " -> " << peak.objects;
    EXPECT_LE(peak.components, settled.components * 11 / 10) << settled.components << " -> " << peak.components;
}
