#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class WindowAnimations;

// The device's back button (Escape on the desktop) and the options button: open the options
// window, or close it when it shows. Closing gives the aim back unless the privacy gate still
// holds the game locked.
class UIBackKey final : public engine::Component {
public:
    engine::Handle<WindowAnimations> options;

    void Update() override;

    void Toggle();
    void Close();
};
