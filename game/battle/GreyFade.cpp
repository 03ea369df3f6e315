/*
 * Fades a renderer's material to grey as a coroutine, one step per frame, and sets the exact grey
 * once all four channels are close enough.
 */
#include "game/battle/GreyFade.h"

#include <cmath>

#include "engine/core/Time.h"

namespace {
bool NearlyGrey(const engine::Color& c) {
    const engine::Color g = engine::Color::Grey();
    const float e = 0.002f;
    return std::fabs(c.r - g.r) < e && std::fabs(c.g - g.g) < e && std::fabs(c.b - g.b) < e &&
           std::fabs(c.a - g.a) < e;
}
}  // namespace

engine::Coroutine FadeToGrey(engine::Handle<engine::Renderer> target) {
    if (!target) co_return;
    engine::Color colour = target->material()->color;
    // The colour is kept here and not read back, so a colour set elsewhere during the fade is
    // overwritten on the next frame.
    while (true) {
        target->material()->color = colour;
        if (NearlyGrey(colour)) {
            target->material()->color = engine::Color::Grey();
            co_return;
        }
        colour = engine::Color::Lerp(colour, engine::Color::Grey(), 2 * engine::Time::deltaTime());
        co_await engine::NextFrame();
        // The renderer can be destroyed during the wait, so the handle is tested before the next
        // write.
        if (!target) co_return;
    }
}
