#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Text;
}

// The frame-rate label in the top left corner, on a canvas of its own over everything: the
// unscaled frame time smoothed over about ten frames, shown as whole frames per second.
class FPSShow final : public engine::Component {
public:
    struct Style {
        int fontSize = 0;  // pixels
        engine::Color textColor{0, 0, 0.5f, 1};
    };

    float deltaTime = 0;
    int w = 0;
    int h = 0;
    Style style;
    engine::Rect rect;  // pixels, from the top left

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int shownFps() const { return shown; }

private:
    engine::Handle<engine::GameObject> overlay;
    engine::Handle<engine::Text> label;
    int shown = -1;
};
