#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class CoinEventAnimator;
class Initer;
class UIManager;

namespace content {

// The win window's cue for the coin burst: a moment after the next button shows (the reward is
// credited by then, whichever way it was settled) the coins fly, once per window.
class WinCoinsCue final : public engine::Component {
public:
    engine::Handle<CoinEventAnimator> animator;
    float delay = 0.15f;  // seconds

    void OnEnable() override;

private:
    engine::Coroutine Fire();
    bool fired = false;
};

// The level-end UI on the canvas's layers: the money counter on `hud`; the win window with the
// reward roulette and the next button, the lose window with restart and the coins-earned label on
// `windows`; the coin burst and the input locker on `overlay`. Wires them into `ui`; the money
// counter's start goes on `initer`.
void BuildEndWindows(engine::Transform& hud, engine::Transform& windows, engine::Transform& overlay, UIManager& ui,
                     Initer& initer);
// The coin icon of the burst, as the template "UICoin".
void RegisterCoinTemplate();

}  // namespace content
