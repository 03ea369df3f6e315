#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace content {

// Stands in for the start button and the end windows' buttons until the UI layer exists: shows
// the level number and the coins line; when a person plays (no bot), a tap in the merge phase
// starts the battle, a tap on a shown win banner goes on to the next level, on a lose banner
// restarts.
class EndBanner final : public engine::Component {
public:
    // False while a bot drives the game (--autoplay): the bot presses start and settles the
    // level ends itself.
    static inline bool manual = true;
    // Seconds a banner shows before a tap counts, so the tap that ends a fight does not skip it.
    static constexpr float kTapDelay = 0.4f;

    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> coinsText;
    engine::Handle<engine::GameObject> startHint;  // "tap to start", shown before the battle
    bool tapToStart = true;                        // false where a start button starts the battle; pulses by its UIAnimate

    void Start() override;
    void Update() override;

private:
    enum class Begin { Waiting, Pressed, Done };

    void UpdateStart();
    void UpdateEnd();

    Begin begin = Begin::Waiting;
    float shownFor = 0;  // unscaled seconds the current end banner has been up
    bool settled = false;
};

}  // namespace content
