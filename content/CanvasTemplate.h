#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class TextLabel;
}

namespace content {

// Keeps a screen-space label at a fixed place of the screen whatever its size: the anchor is
// in viewport units (0..1 from the bottom left), the font a fraction of the screen height,
// plus an offset in screen heights (a drop shadow's). A label that shadows another copies its
// text and enable flag.
class ScreenAnchor final : public engine::Component {
public:
    engine::Vector2 viewport{0.5f, 0.5f};
    float heightFraction = 0.03f;
    engine::Vector2 offset{0, 0};
    engine::Handle<engine::TextLabel> textOf;

    void Awake() override { Place(); }
    void LateUpdate() override { Place(); }  // the window may have been resized
    void Place();
};

// Switches every label below its object on and off with itself, so one enable flag (the aim
// readout's) shows or hides a whole group.
class LabelGroup final : public engine::Component {
public:
    void OnEnable() override { Apply(true); }
    void OnDisable() override { Apply(false); }

private:
    void Apply(bool on);
};

// The UI canvas until the UI layer draws windows: the UI manager with its Initer, the level
// banner at the top with "tap to start" under it, the win and lose banners ("Victory!" /
// "Defeat", "tap to continue") with the coins line under them, the aim readout near the
// bottom and the bomb button; the EndBanner that runs the taps.
engine::GameObject& BuildCanvas();
// Registers BuildCanvas as the template "Canvas".
void RegisterCanvasTemplate();

}  // namespace content
