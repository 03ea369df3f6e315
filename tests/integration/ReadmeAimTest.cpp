// Aiming as the README tells a new player: press, pull down and to the left (away from the
// enemy) by a third of the window's width at about 60 degrees, hold while the dots settle, let go. The first volley of Level 1 must come down on
// the enemy's side of the field, and hit: a number rises from a struck archer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Arrow.h"
#include "game/battle/Bastion.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/HitFeedback.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/RealGame.h"

namespace {

using engine::Vector2;
using engine::Vector3;

struct Landing {
    std::vector<float> x;  // where each arrow of the volley ended
    int numbers = 0;       // the most hit numbers up at once while it flew
};

// Presses at `start`, pulls to `start + pull` over a few frames, releases, and follows the
// volley until every arrow has ended.
Landing Volley(RealGame& game, Vector2 start, Vector2 pull) {
    engine::Input::PointerDown(start);
    game.Step();
    for (int i = 1; i <= 12; ++i) {
        engine::Input::PointerMove(start + pull * (static_cast<float>(i) / 12.0f));
        game.Step();
    }
    game.Step(60);  // held a second, as a person checks the arc
    engine::Input::PointerUp(start + pull);
    Landing out;
    std::vector<engine::Handle<Arrow>> flying;
    std::vector<Vector3> last;
    for (int f = 0; f < 600; ++f) {
        game.Step();
        for (Arrow* a : engine::Runtime::FindObjectsOfType<Arrow>())
            if (a->actived && std::find(flying.begin(), flying.end(), engine::Handle<Arrow>(a)) == flying.end()) {
                flying.emplace_back(a);
                last.push_back(a->transform().position());
            }
        bool anyFlying = false;
        for (size_t i = 0; i < flying.size(); ++i) {
            if (!flying[i]) continue;
            if (flying[i]->actived) {
                last[i] = flying[i]->transform().position();
                anyFlying = true;
            }
        }
        if (HitFeedback::Instance) out.numbers = std::max(out.numbers, HitFeedback::Instance->popupsShown());
        if (!flying.empty() && !anyFlying) break;
    }
    for (const Vector3& p : last) out.x.push_back(p.x);
    return out;
}

}  // namespace

TEST(ReadmeAim, AFullPullDownAndAwayFromTheEnemyLandsOnTheEnemysSideAndHits) {
    RealGame game(5, true);  // past the tutorials: the first level starts on Fight!
    LevelManager* level = game.WaitForLevel();
    ASSERT_NE(level, nullptr);
    const Vector2 middle(static_cast<float>(engine::Screen::width) * 0.5f, static_cast<float>(engine::Screen::height) * 0.5f);
    // The locker takes every touch until the services open the game.
    for (int f = 0; f < 600 && !(AnalyticsManager::Instance && !AnalyticsManager::Instance->_lockUI); ++f) game.Step();
    game.Step(2);
    Vector2 start = middle;  // the merge panel's start button
    for (engine::Button* b : engine::Runtime::FindObjectsOfType<engine::Button>())
        if (b->gameObject().name == "StartButton") start = b->GetComponent<engine::RectTransform>()->screenPosition();
    engine::Input::PointerDown(start);
    game.Step();
    engine::Input::PointerUp(start);
    game.Step(90);
    ASSERT_EQ(level->gameStage, LevelManager::GameStage::Game);
    ASSERT_EQ(CameraFollow::Instance->GetMode(), CameraMode::Player);

    // Full strength: a third of the window's (short) width, down and to the left at about 60 degrees.
    const float reach = static_cast<float>(std::min(engine::Screen::width, engine::Screen::height)) / 3.0f;
    const float angle = glm::radians(60.0f);
    const Landing volley = Volley(game, middle, Vector2(-std::cos(angle), -std::sin(angle)) * reach);
    ASSERT_GE(volley.x.size(), 3u) << "no volley flew";

    const float own = level->Player()->transform().position().x, enemy = level->Enemy()->transform().position().x;
    const float half = (own + enemy) * 0.5f;
    int far = 0;
    for (float x : volley.x) far += x > half ? 1 : 0;
    EXPECT_GE(far * 10, static_cast<int>(volley.x.size()) * 8)
        << far << " of " << volley.x.size() << " arrows passed the middle (" << half << ") towards the enemy at " << enemy;
    EXPECT_GE(volley.numbers, 1) << "no hit number rose: the player cannot tell the volley hit";
}
