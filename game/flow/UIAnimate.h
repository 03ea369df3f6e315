#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

// A two-way animation of one UI element: the two tweens are prepared by content.
class UIAnimate final : public engine::Component {
public:
    std::function<engine::TweenRef()> forward;
    std::function<engine::TweenRef()> backward;

    void PlayForward() { Play(forward); }
    void PlayBackward() { Play(backward); }

private:
    // Starting one direction stops the other, so the element never has two owners.
    void Play(const std::function<engine::TweenRef()>& make) {
        if (running) running->Kill();
        running = make ? make() : nullptr;
    }
    engine::TweenRef running;
};
