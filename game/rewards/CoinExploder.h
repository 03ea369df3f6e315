#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Template;
class Text;
class Transform;
}  // namespace engine

// The burst of coin icons at the end of a won level: they pop out around `center`, then fly into
// the money counter's coin while the counter counts up to the new balance.
class CoinExploder final : public engine::Component {
public:
    const engine::Template* coinTemplate = nullptr;
    engine::Handle<engine::RectTransform> center;
    engine::Handle<engine::RectTransform> coin;  // the counter's icon; pulses as coins arrive
    float spread = 200;                          // canvas units
    engine::Vector2 offcet{0, 0};
    std::vector<engine::Handle<engine::RectTransform>> pool;
    engine::Handle<engine::Text> coinsCountT;
    int32_t count = 26;
    int32_t coinsCount = 0;

    CoinExploder() {
        pool.reserve(50);
        spare.reserve(100);
    }

    // Starts the burst when this object is active; the reward must already be credited.
    void ExplodeCoins();
    // The arrival pulse of a coin icon; ignored while a pulse still enlarges it.
    static void PulseCoins(engine::Transform& coin);
    // What each arriving coin adds to the shown amount: about half the reward over the burst.
    static int32_t ArrivalStep(float reward, int32_t count);

private:
    engine::Coroutine CreateExpodion();
    engine::Coroutine Wait();
    engine::Coroutine ArriveAfter(float seconds);
    engine::Coroutine RemoveAfter(float seconds, engine::Handle<engine::RectTransform> c);
    void ShowCount(int32_t amount);
    float Draw01();  // [0, 1)
    engine::Vector2 DrawInCircle();

    engine::RectTransform* TakeCoin();  // a spare coin, or a new one; null without a template

    // Coins home from an earlier burst, hidden: a burst makes only what these do not cover.
    std::vector<engine::Handle<engine::RectTransform>> spare;
    bool counted = false;  // the burst's final balance is shown
    bool sent = true;      // the burst's coins are on their way to the counter
    uint32_t draws = 0x9E3779B9u;
};

// The win window's animation calls Explode when the burst should start.
class CoinEventAnimator final : public engine::Component {
public:
    engine::Handle<CoinExploder> exploder;

    void Explode() {
        if (exploder) exploder->ExplodeCoins();
    }
};
