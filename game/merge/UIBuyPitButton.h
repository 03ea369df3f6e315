#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

// The button that opens the next, larger pit for a rewarded ad; shown while the board offers a
// pit and the merge view is up.
class UIBuyPitButton final : public InitObject {
public:
    engine::Handle<engine::GameObject> button;
    bool reciveAd = false;
    // The money display refreshes its text here.
    static inline std::function<void()> OnOpened;

    void FixedUpdate() override;

    void Buy();
    void Open();
};
