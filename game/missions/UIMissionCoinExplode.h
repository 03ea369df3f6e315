#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
struct Template;
}  // namespace engine

// A burst of coins out of one point that then fly, one by one, into the money counter.
class UIMissionCoinExplode final : public engine::Component {
public:
    const engine::Template* coinTemplate = nullptr;
    engine::Handle<engine::RectTransform> center;  // where coins start
    engine::Handle<engine::RectTransform> coin;    // the money counter's coin icon, where they end
    float spread = 0.15f;                          // of the screen width
    engine::Vector2 offcet{0, 0};
    std::vector<engine::Handle<engine::GameObject>> pool;
    int count = 5;
    engine::Handle<engine::Transform> coinsCounter;  // punched as coins arrive

    void ExplodeCoins();

private:
    engine::Coroutine FlyToCounter();
};
