#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace content {

// Stands in for the start button until the merge board has one: when a person plays (no bot), a
// tap in the merge phase starts the battle.
class EndBanner final : public engine::Component {
public:
    // False while a bot drives the game (--autoplay): the bot presses start itself.
    static inline bool manual = true;

    engine::Handle<engine::GameObject> startHint;  // "tap to start", shown before the battle; pulses by its UIAnimate
    bool tapToStart = true;                        // false where a start button starts the battle

    void Update() override;

private:
    enum class Begin { Waiting, Pressed, Done };

    Begin begin = Begin::Waiting;
};

}  // namespace content
