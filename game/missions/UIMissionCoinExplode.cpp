/*
 * Creates coins under the grandparent of this component, bursts them out from center, then sends
 * them to the counter's coin icon. ExplodeCoins fills pool and starts FlyToCounter, which picks up
 * the pooled coins one second later, gives each its own flight time and destroys it on arrival.
 * Both work in the grandparent's local space, so screen points go through LocalOf first.
 */
#include "game/missions/UIMissionCoinExplode.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace {

// The coins' parent, with each coin anchored at its pivot: a point in its local space is then
// the coin's anchored position.
engine::Vector2 LocalOf(const engine::RectTransform& parent, engine::Vector2 screen) {
    engine::Vector2 local{0, 0};
    parent.ScreenPointToLocal(screen, local);
    return local;
}

// Climbs to the topmost rect, so the spread follows the canvas and not the immediate parent.
float CanvasWidth(const engine::RectTransform& from) {
    const engine::RectTransform* r = &from;
    while (r->parentRect()) r = r->parentRect();
    return r->rect().width;
}

}  // namespace

void UIMissionCoinExplode::ExplodeCoins() {
    pool.clear();
    engine::Transform* holder = transform().parent() ? transform().parent()->parent() : nullptr;
    engine::RectTransform* parentRect = holder ? holder->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!coinTemplate || !parentRect || !center) return;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& c = engine::Instantiate(*coinTemplate, holder);
        // Kept inactive until placed and scaled to zero, so no coin shows at the template's own
        // position.
        c.SetActive(false);
        pool.emplace_back(&c);
    }
    const engine::Vector2 from = LocalOf(*parentRect, center->screenPosition());
    // With a spread of 0.15 and a canvas 1000 wide, coins land up to 150 from the start point,
    // before offcet is added.
    const float reach = spread * CanvasWidth(*parentRect);
    for (auto& handle : pool) {
        engine::GameObject& c = *handle;
        auto* rt = c.GetComponent<engine::RectTransform>();
        if (!rt) continue;
        rt->anchorMin = rt->anchorMax = parentRect->pivot;
        rt->anchoredPosition = from;
        c.transform().SetLocalScale({0, 0, 0});
        engine::Tweens::DOAnchorPos(*rt, from + engine::Random::insideUnitCircle() * reach + offcet, 0.3f);
        // About half of the coins come out full size: a draw of 0.2 gives 0.7, while 0.5 and above
        // is capped at 1.
        const float r = std::min(engine::Random::Range(0.0f, 1.0f) + 0.5f, 1.0f);
        engine::Tweens::DOScale(c.transform(), engine::Vector3(r, r, r), 0.2f);
        c.SetActive(true);
    }
    StartCoroutine(FlyToCounter());
}

engine::Coroutine UIMissionCoinExplode::FlyToCounter() {
    co_await engine::WaitForSeconds(1.0f);
    engine::Transform* holder = transform().parent() ? transform().parent()->parent() : nullptr;
    engine::RectTransform* parentRect = holder ? holder->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!parentRect || !coin) co_return;
    const engine::Vector2 to = LocalOf(*parentRect, coin->screenPosition());
    // Copied so the delayed calls hold the handle itself and do not depend on this component still
    // existing.
    engine::Handle<engine::Transform> counter = coinsCounter;
    for (auto& handle : pool) {
        if (!handle) continue;
        auto* rt = handle->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        // One duration drives the move, the destruction and the punch, so the three coincide; its
        // random length spreads out the arrivals.
        const float d = engine::Random::Range(0.2f, 2.0f);
        engine::Tweens::DOAnchorPos(*rt, to, d)->SetEase(engine::Ease::Linear);
        engine::Runtime::Destroy(*handle, d);
        engine::Tween::CreateCall(d, [counter] {
            // One punch at a time: a counter still enlarged by the last coin is left to settle.
            if (!counter || counter->localScale().x > 1.0f) return;
            engine::Tweens::Kill(counter.get());
            counter->SetLocalScale({1, 1, 1});
            engine::Tweens::DOPunchScale(*counter, engine::Vector3(1.0f / 3, 1.0f / 3, 1.0f / 3), 0.2f, 10, 1);
        });
    }
}
