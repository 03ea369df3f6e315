// The first battle's hint arc as a newcomer sees it: grey dots where the winning shot flies,
// turning green once the pull matches it (the aim's own, smaller dots then sit inside them).
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITree.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Trajectory.h"
#include "game/services/PrivacyWindowAnimations.h"
#include "game/tutorials/ShootTutorial.h"
#include "tests/render/BattleGameFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class HintArcRender : public BattleRenderTest {
protected:
    struct Count {
        int inView = 0;   // dots placed inside the picture
        int shown = 0;    // of those, drawn (the ones under the HUD are switched off)
        int passing = 0;  // of those, passing the test
    };
    // The hint's dots on screen, tested at the point `along` of their radius to the side of
    // their middle (0: the middle).
    template <class F>
    Count Dots(const Picture& pic, float along, F test) {
        const engine::Camera& cam = *engine::Camera::main();
        const Vector3 side = cam.transform().right();
        Count n;
        for (const auto& dot : ShootTutorial::Instance->line->GetDots()) {
            const Vector3 middle = dot->position();
            const float radius = dot->lossyScale().x * 0.5f;
            const Vector3 at = cam.WorldToScreenPoint(middle + side * radius * along);
            if (!OnScreen(at, 4)) continue;
            ++n.inView;
            if (!dot->gameObject().activeInHierarchy()) continue;
            ++n.shown;
            n.passing += test(pic.At(at)) ? 1 : 0;
        }
        return n;
    }
};

bool PlayersTurn() {
    LevelManager* level = GameManager::CurrentLevel.get();
    auto* p = level ? dynamic_cast<Player_Bastion*>(level->Player()) : nullptr;
    return p && level->turn == LevelManager::Turn::Player && p->enabled() && !p->IsThrowed &&
           CameraFollow::Instance->GetMode() == CameraMode::Player;
}

}  // namespace

TEST_F(HintArcRender, GreyDotsShowTheWinningShotAndTurnGreenUnderAMatchingPull) {
    game = std::make_unique<RealGame>(1);  // a newcomer
    ASSERT_TRUE(game->WaitForLevel());
    ASSERT_TRUE(battle_render::StepUntil(battle_render::Unlocked, 600));
    if (PrivacyWindowAnimations* privacy = PrivacyWindowAnimations::Instance.get(); privacy && privacy->isShowed) {
        engine::Runtime::StepFrames(60);
        for (engine::Button* b : privacy->gameObject().GetComponentsInChildren<engine::Button>())
            if (b->gameObject().name == "AcceptButton") battle_render::Tap(b->GetComponent<engine::RectTransform>()->screenPosition());
        ASSERT_TRUE(battle_render::StepUntil([&] { return !privacy->isShowed; }, 120));
    }
    ASSERT_TRUE(battle_render::StepUntil(PlayersTurn, 600)) << "the first battle did not start by itself";
    engine::Runtime::StepFrames(40);
    ShootTutorial& hint = *ShootTutorial::Instance;
    ASSERT_TRUE(hint.line);
    hint.line->Show();  // shown while the finger is down; here for the picture

    const Picture grey = Shot("hint_grey");
    const auto [inView, shown, greyDots] = Dots(grey, 0, [&](const engine::Color& c) { return battle_render::Shaded(c, hint.gray); });
    ASSERT_GE(inView, 6) << "the hint arc is out of the picture";
    ASSERT_GE(shown, 3) << "the HUD hides the hint arc";
    EXPECT_GE(greyDots * 10, shown * 7) << greyDots << " of " << shown << " dots are grey";

    // The pull of the hint, held: the dots are green out to their rims.
    auto& player = *dynamic_cast<Player_Bastion*>(GameManager::CurrentLevel->Player());
    const Vector2 start(static_cast<float>(engine::Screen::width) * 0.62f, static_cast<float>(engine::Screen::height) * 0.55f);
    const float a = std::atan2(hint.force.y / (player.YOrt * player.maxForce.y), hint.force.x / (player.XOrt * std::fabs(player.maxForce.x)));
    const float reach = player.forceSence / 100.0f * static_cast<float>(std::min(engine::Screen::width, engine::Screen::height)) * 1.2f;
    const Vector2 end = start - Vector2(std::cos(a), std::sin(a)) * reach;
    engine::Input::PointerDown(start);
    engine::Runtime::Step();
    for (int i = 1; i <= 10; ++i) {
        engine::Input::PointerMove(start + (end - start) * (static_cast<float>(i) / 10));
        engine::Runtime::Step();
    }
    engine::Runtime::StepFrames(90);
    ASSERT_LT(glm::length(player.currentForce - hint.force), 0.5f);
    const Picture green = Shot("hint_green");
    const auto [inViewNow, shownNow, ringed] = Dots(green, 0.8f, [](const engine::Color& c) { return Dominant(c, 1); });
    ASSERT_GE(inViewNow, 6);
    ASSERT_GE(shownNow, 3);
    EXPECT_GE(ringed * 10, shownNow * 6) << ringed << " of " << shownNow << " dots are green";
    engine::Input::PointerUp(end);
    engine::Runtime::Step();
}

// The camera travels after a shot (with the volley, over to the enemy, back for the next turn)
// while the arcs stay up: no drawn dot may end up over a HUD panel on the way.
TEST_F(HintArcRender, NoDotDrawsOverTheHudWhileTheCameraTravels) {
    game = std::make_unique<RealGame>(1);
    ASSERT_TRUE(game->WaitForLevel());
    ASSERT_TRUE(battle_render::StepUntil(battle_render::Unlocked, 600));
    ASSERT_TRUE(battle_render::StepUntil(PlayersTurn, 600));
    engine::Runtime::StepFrames(40);
    auto& player = *dynamic_cast<Player_Bastion*>(GameManager::CurrentLevel->Player());
    const Vector2 start(static_cast<float>(engine::Screen::width) * 0.6f, static_cast<float>(engine::Screen::height) * 0.5f);
    const Vector2 end = start + Vector2(-0.15f, -0.3f) * static_cast<float>(engine::Screen::width);
    engine::Input::PointerDown(start);
    engine::Runtime::Step();
    for (int i = 1; i <= 10; ++i) {
        engine::Input::PointerMove(start + (end - start) * (static_cast<float>(i) / 10));
        engine::Runtime::Step();
    }
    engine::Runtime::StepFrames(30);
    ShootTutorial::Instance->line->Show();
    engine::Input::PointerUp(end);

    const auto trajectories = player.gameObject().GetComponentsInChildren<Trajectory>(true);
    int overlaps = 0, checked = 0;
    for (int frame = 0; frame < 900 && overlaps == 0; ++frame) {
        engine::Runtime::Step();
        const engine::Camera& cam = *engine::Camera::main();
        for (const Trajectory* t : trajectories)
            for (const auto& dot : t->GetDots()) {
                if (!dot->gameObject().activeInHierarchy()) continue;
                const Vector3 s = cam.WorldToScreenPoint(dot->position());
                if (s.z <= 0) continue;
                ++checked;
                for (const engine::UIElement& e : engine::UITree::Walk()) {
                    const auto* g = e.rect->gameObject().GetComponent<engine::Graphic>();
                    if (!g || !g->enabled() || g->color.a * e.alpha < 0.1f) continue;
                    const Vector2 a(e.toScreen * glm::vec3(e.local.x, e.local.y, 1));
                    const Vector2 b(e.toScreen * glm::vec3(e.local.xMax(), e.local.yMax(), 1));
                    const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
                    if (s.x > lo.x && s.x < hi.x && s.y > lo.y && s.y < hi.y) {
                        ADD_FAILURE() << t->gameObject().name << " dot over " << e.rect->gameObject().name << " at frame "
                                      << frame;
                        ++overlaps;
                    }
                }
            }
    }
    EXPECT_GT(checked, 0) << "no dot was up after the shot";
}
