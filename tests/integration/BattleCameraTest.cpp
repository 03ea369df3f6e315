// The battle camera over a long fight: every time the player may aim, once the view has had
// half a second to come home, the player's own bastion and crew are in the picture.
#include <gtest/gtest.h>

#include <string>

#include "content/BattleBot.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/LevelManager.h"
#include "tests/support/RealGame.h"

namespace {

constexpr int kTurns = 12;
constexpr int kSettleFrames = 30;  // the view's glide home after the enemy's volley

// Nobody on either side can fall, so the battle lasts as many turns as the test wants.
void MakeEveryoneImmortal(LevelManager& level) {
    for (const Bastion* b : {level.Player(), level.Enemy()})
        for (const auto& m : b->GetMans()->arrowmans)
            if (m && m->GetData()) m->GetData()->godMode = true;
}

// Empty when the point is inside the camera's picture, else where it was seen.
std::string OutOfView(const engine::Camera& cam, const engine::Vector3& world) {
    const engine::Vector3 v = cam.WorldToViewportPoint(world);
    if (v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) return {};
    return "viewport (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class BattleCameraTest : public ::testing::TestWithParam<int> {};

TEST_P(BattleCameraTest, PlayersBastionStaysInViewWhileAimingOverManyTurns) {
    const int index = GetParam();
    RealGame game(5);
    LevelManager* level = game.StartAt(index);
    ASSERT_NE(level, nullptr);
    content::BattleBot bot(5, SharpSkill());
    bot.frameLimit = 60 * 60 * 60;
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return bot.InBattle(); }));

    int turns = 0, aimingFor = -1, misses = 0;
    const bool played = game.PlayUntil(
        bot,
        [&] {
            MakeEveryoneImmortal(*level);
            auto* player = dynamic_cast<Player_Bastion*>(level->Player());
            const bool aiming = player && level->turn == LevelManager::Turn::Player && player->enabled() &&
                                !player->IsThrowed && !player->GetWait() && !player->Locker();
            if (!aiming) {
                aimingFor = -1;
                return turns >= kTurns;
            }
            if (++aimingFor == 0) ++turns;
            const engine::Camera* cam = engine::Camera::main();
            if (aimingFor < kSettleFrames || !cam || misses > 3) return false;
            std::string out = OutOfView(*cam, player->transform().position());
            if (!out.empty()) out = "bastion at " + out;
            for (const auto& m : player->GetMans()->arrowmans)
                if (m && out.empty() && !OutOfView(*cam, m->transform().position()).empty())
                    out = m->gameObject().name + " at " + OutOfView(*cam, m->transform().position());
            if (!out.empty()) {
                ++misses;
                ADD_FAILURE() << "turn " << turns << ", " << aimingFor << " frames into aiming: " << out;
            }
            return false;
        },
        60 * 60 * 60);
    EXPECT_TRUE(played) << "only " << turns << " turns";
}

// The first levels, the largest of the early ones, and the later ones with views of their own.
INSTANTIATE_TEST_SUITE_P(Levels, BattleCameraTest, ::testing::Values(0, 6, 7, 12, 19),
                         [](const auto& p) { return "Level" + std::to_string(p.param + 1); });

}  // namespace
