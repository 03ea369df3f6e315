#include "game/battle/HorseAnimator.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "game/battle/ArrowmanData.h"

const int HorseAnimator::Walk = engine::Animator::StringToHash("Walk");

namespace {
// A lerp by a small fraction never lands exactly on grey; this close is grey.
bool NearlyGrey(const engine::Color& c) {
    const engine::Color g = engine::Color::Grey();
    const float e = 0.002f;
    return std::fabs(c.r - g.r) < e && std::fabs(c.g - g.g) < e && std::fabs(c.b - g.b) < e &&
           std::fabs(c.a - g.a) < e;
}
}  // namespace

void HorseAnimator::Start() {
    if (arrowman) arrowman->OnDeath.Add(engine::Bind(this, &HorseAnimator::ChangeC));
    if (stopOnStart && animator) animator->SetBool(Walk, true);
}

void HorseAnimator::LateUpdate() {
    if (animator && playerAnimator) animator->SetEnabled(playerAnimator->enabled());
}

void HorseAnimator::Play(bool isWalks) {
    if (animator) animator->SetBool(Walk, isWalks);
}

void HorseAnimator::ChangeC() {
    if (fading) return;
    fading = true;
    StartCoroutine(FadeToGrey());
}

engine::Coroutine HorseAnimator::FadeToGrey() {
    if (!renderer) co_return;
    engine::Color colour = renderer->material()->color;
    while (true) {
        renderer->material()->color = colour;
        if (NearlyGrey(colour)) {
            renderer->material()->color = engine::Color::Grey();
            co_return;
        }
        colour = engine::Color::Lerp(colour, engine::Color::Grey(), 2 * engine::Time::deltaTime());
        co_await engine::NextFrame();
        if (!renderer) co_return;
    }
}
