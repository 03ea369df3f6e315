// The first battle's hint arc as a newcomer sees it: grey dots where the winning shot flies,
// turning green once the pull matches it (the aim's own, smaller dots then sit inside them).
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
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
    // How many of the hint's dots on screen pass `test` at the point `along` of their radius to
    // the side of their middle (0: the middle).
    template <class F>
    std::pair<int, int> Dots(const Picture& pic, float along, F test) {
        const engine::Camera& cam = *engine::Camera::main();
        const Vector3 side = cam.transform().right();
        int shown = 0, passing = 0;
        for (const auto& dot : ShootTutorial::Instance->line->GetDots()) {
            const Vector3 middle = dot->position();
            const float radius = dot->lossyScale().x * 0.5f;
            const Vector3 at = cam.WorldToScreenPoint(middle + side * radius * along);
            if (!OnScreen(at, 4)) continue;
            ++shown;
            passing += test(pic.At(at)) ? 1 : 0;
        }
        return {shown, passing};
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
    const auto [shown, greyDots] = Dots(grey, 0, [&](const engine::Color& c) { return battle_render::Shaded(c, hint.gray); });
    ASSERT_GE(shown, 6) << "the hint arc is out of the picture";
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
    const auto [shownNow, ringed] = Dots(green, 0.8f, [](const engine::Color& c) { return Dominant(c, 1); });
    ASSERT_GE(shownNow, 6);
    EXPECT_GE(ringed * 10, shownNow * 6) << ringed << " of " << shownNow << " dots are green";
    engine::Input::PointerUp(end);
    engine::Runtime::Step();
}
