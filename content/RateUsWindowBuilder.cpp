/*
 * Builds the rating prompt and leaves it hidden, ready for RateUsWindow to use. The stars and both
 * buttons call into that component through a handle, and the component in turn receives the
 * objects it works on: star images, tip, blocker, buttons and the animation component. Wiring
 * happens under an inactive canvas, which is activated as the last step.
 */
#include "content/RateUsWindowBuilder.h"

#include <string>

#include "content/ModalFrame.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/flow/WindowAnimations.h"
#include "game/services/Links.h"
#include "game/services/RateUsWindow.h"

namespace content {

namespace {
using engine::Color;
const Color kInk{0.20f, 0.17f, 0.27f, 1};
const Color kRed{0.88f, 0.30f, 0.26f, 1};
const Color kGreen{0.33f, 0.76f, 0.30f, 1};
const Color kGrey{0.55f, 0.55f, 0.62f, 1};
const Color kPink{0.95f, 0.42f, 0.55f, 1};
const Color kUnchosen{0.36f, 0.34f, 0.44f, 0.85f};

// Puts a framed text at mid-width and at height fraction `y` of the parent. The box is 860 wide
// and 1.6 times the letter size high, so size 60 gives 96 units.
engine::Text& Line(const std::string& name, engine::Transform& parent, const std::string& key, float size,
                   Color colour, float y) {
    engine::Text& t = FrameText(parent, name, key, size, colour);
    t.rectTransform().SetAnchor({0.5f, y});
    t.rectTransform().sizeDelta = {860, size * 1.6f};
    return t;
}
}  // namespace

void BuildRateUsWindow() {
    Links::Load();
    engine::GameObject& canvas = engine::UI::CreateCanvas("RateUsCanvas", 40);
    // Held inactive while it is wired, so the window's creation step sees its parts.
    canvas.SetActive(false);
    engine::Image& blocker =
        engine::UI::CreateImage("RateUsBlocker", canvas.transform(), "", Color{0, 0, 0, 0});
    // Covers the whole canvas with a fully transparent image; it starts inactive and is handed to
    // the window below as its raycastBlocker.
    blocker.rectTransform().Stretch();
    blocker.gameObject().SetActive(false);

    ModalFrame f = BuildModalFrame(canvas.transform(), "RateUsWindow", {1000, 1000}, "rate_title", kPink);
    engine::Transform& panel = f.panel->transform();
    Line("Text", panel, "rate_text", 60, kInk, 0.74f);

    auto& rate = f.root->AddComponent<RateUsWindow>();
    engine::Handle<RateUsWindow> r = &rate;
    engine::GameObject& row = engine::UI::CreateElement("Stars", panel);
    row.GetComponent<engine::RectTransform>()->SetAnchor({0.5f, 0.53f});
    row.GetComponent<engine::RectTransform>()->sizeDelta = {900, 170};
    for (int i = 0; i < 5; ++i) {
        engine::Button& star =
            engine::UI::CreateButton("Star" + std::to_string(i + 1), row.transform(), "", kUnchosen, "star");
        // Offsets are measured from the middle of the row: i = 0 gives -344, i = 2 gives 0 and i =
        // 4 gives 344. With stars 160 wide that leaves 12 units between neighbours.
        star.GetComponent<engine::RectTransform>()->SetAnchor({0.5f, 0.5f},
                                                              {(static_cast<float>(i) - 2) * 172.0f, 0});
        star.GetComponent<engine::RectTransform>()->sizeDelta = {160, 160};
        // `i` is captured by value, so the stars report 1 to 5 rather than a shared loop counter.
        star.onClick.Add(engine::Listener<>([r, i] {
            if (r) r->StarWasPressed(i + 1);
        }));
        // The slot order must match the star numbers: index 0 holds Star1 and index 4 holds Star5.
        rate.starsImages[static_cast<size_t>(i)] = star.GetComponent<engine::Image>();
    }
    rate.star5Animation = &row.transform();
    engine::Text& tip = Line("Tip", panel, "rate_tip", 48, kRed, 0.38f);
    tip.gameObject().SetActive(false);

    engine::Button& rateButton = FrameButton(panel, "RateButton", "rate", kGreen, {0.5f, 0.22f}, {520, 160});
    rateButton.onClick.Add(engine::Listener<>([r] {
        if (r) r->RateUsButtonPressed();
    }));
    engine::Button& later = FrameButton(panel, "LaterButton", "later", kGrey, {0.5f, 0.07f}, {360, 110});
    later.onClick.Add(engine::Listener<>([r] {
        if (r) r->CloseRateUsWindow();
    }));

    auto& window = f.root->AddComponent<WindowAnimations>();
    window.SetParts(f.dimmer, &panel, 0.6f);
    rate.raycastBlocker = &blocker.gameObject();
    rate.windowAnimation = &window;
    rate.tipGM = &tip.gameObject();
    rate.rateButton = &rateButton;
    rate.closeButton = &later;
    f.root->SetActive(true);
    // The root stays on and the panel goes off, so activating the canvas wakes the components on
    // the root without showing the prompt.
    panel.gameObject().SetActive(false);
    canvas.SetActive(true);
}

}  // namespace content
