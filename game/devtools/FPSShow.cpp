/*
 * Builds its own overlay canvas with one label in Awake, then refreshes the label from a running
 * average of the frame time. The canvas is kept in a handle and destroyed together with this
 * component.
 */
#include "game/devtools/FPSShow.h"

#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

void FPSShow::Awake() {
    w = engine::Screen::width;
    h = engine::Screen::height;
    // Follows the screen height in integer steps: 1080 pixels give 2160 / 120 = 18.
    style.fontSize = (2 * h) / 120;
    rect = {0, 0, static_cast<float>(w), static_cast<float>(style.fontSize)};

    engine::GameObject& canvas = engine::UI::CreateCanvas("FPSCanvas", 32000);
    overlay = &canvas;
    // Sizes are in pixels, so they are divided by the canvas scale, which multiplies them back on
    // screen.
    const float scale = canvas.GetComponent<engine::Canvas>()->scaleFactor();
    engine::Text& t = engine::UI::CreateText("FPS", canvas.transform(), "", static_cast<float>(style.fontSize) / scale,
                                             style.textColor);
    engine::RectTransform& rt = t.rectTransform();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
    rt.sizeDelta = {rect.width / scale, rect.height / scale};
    t.alignment = engine::TextAnchor::UpperLeft;
    t.enableWordWrapping = false;
    label = &t;
}

void FPSShow::Update() {
    // Moves a tenth of the way to the newest frame: from 0.016 s, one 0.026 s frame gives 0.017 s.
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    if (!label || deltaTime <= 0) return;
    // Whole frames, halves away from zero; the text changes only with the number.
    const int fps = static_cast<int>(std::lround(1.0f / deltaTime));
    if (fps == shown) return;
    shown = fps;
    label->text = std::to_string(fps) + " fps";
}

void FPSShow::OnDestroy() {
    if (overlay) engine::Runtime::Destroy(*overlay);
}
