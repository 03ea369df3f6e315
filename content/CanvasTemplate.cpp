#include "content/CanvasTemplate.h"

#include <string>

#include "content/EndBanner.h"
#include "content/EndWindows.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIRaycaster.h"
#include "game/battle/BombButton.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/UIStats.h"
#include "game/flow/Initer.h"
#include "game/flow/UIManager.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

const Color kShadow{0.05f, 0.06f, 0.10f, 0.85f};

struct LabelSpec {
    Vector2 viewport;
    float heightFraction;
    Color colour;
    int sortingOrder;
};

engine::TextLabel& AnchoredLabel(engine::GameObject& o, const std::string& text, const LabelSpec& s, Vector2 offset) {
    auto& label = o.AddComponent<engine::TextLabel>();
    label.text = text;
    label.color = s.colour;
    label.sortingOrder = s.sortingOrder;
    auto& anchor = o.AddComponent<ScreenAnchor>();
    anchor.viewport = s.viewport;
    anchor.heightFraction = s.heightFraction;
    anchor.offset = offset;
    anchor.Place();
    return label;
}

// A label with a dark copy a few pixels down-right, so it reads over sky and grass alike. The
// copy follows the label's text and its enable flag.
engine::TextLabel& ShadowedLabel(const std::string& name, engine::Transform& parent, const std::string& text,
                                 const LabelSpec& s) {
    engine::GameObject& o = engine::Runtime::CreateObject(name, &parent);
    engine::TextLabel& label = AnchoredLabel(o, text, s, {0, 0});
    engine::GameObject& shadowObject = engine::Runtime::CreateObject(name + "Shadow", &o.transform());
    LabelSpec dark = s;
    dark.colour = kShadow;
    dark.sortingOrder = s.sortingOrder - 1;
    AnchoredLabel(shadowObject, text, dark, {0.003f, -0.0015f});
    shadowObject.GetComponent<ScreenAnchor>()->textOf = &label;
    return label;
}

}  // namespace

void ScreenAnchor::Place() {
    auto* label = GetComponent<engine::TextLabel>();
    if (!label) return;
    const auto w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
    label->screenPosition = {viewport.x * w + offset.x * h, viewport.y * h + offset.y * h};
    label->fontSize = heightFraction * h;
    if (textOf) {
        label->text = textOf->text;
        label->SetEnabled(textOf->enabled());
    }
}

void LabelGroup::Apply(bool on) {
    for (engine::TextLabel* label : gameObject().GetComponentsInChildren<engine::TextLabel>(true)) label->SetEnabled(on);
}

engine::GameObject& BuildCanvas() {
    engine::GameObject& canvas = engine::Runtime::CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::Transform& root = canvas.transform();
    // A touch that starts on the canvas presses its buttons and does not aim.
    Player_Bastion::UIRaycaster = [](engine::Vector2 at) { return engine::UIRaycaster::IsPointerOverUI(at); };
    auto& initer = canvas.AddComponent<Initer>();

    auto& ui = canvas.AddComponent<UIManager>();
    engine::Text& level = engine::UI::CreateText("LevelText", root, "Level", 84, Color::White());
    level.rectTransform().SetAnchor({0.5f, 1}, {0, -130});
    level.rectTransform().sizeDelta = {700, 120};
    level.outlineWidth = 0.08f;
    level.outlineColor = {0.10f, 0.07f, 0.16f, 0.9f};
    ui.levelCount = &level;
    BuildEndWindows(root, ui, initer);

    engine::GameObject& start = engine::Runtime::CreateObject("StartHint", &root);
    ShadowedLabel("StartText", start.transform(), "tap to start", {{0.5f, 0.76f}, 0.03f, Color::White(), 10});
    start.SetActive(false);

    auto& banner = canvas.AddComponent<EndBanner>();
    banner.startHint = &start;

    // The aim readout: angle over force, low on the screen, clear of the bastions.
    engine::GameObject& stats = engine::Runtime::CreateObject("Stats", &root);
    auto& group = stats.AddComponent<LabelGroup>();
    auto& readout = canvas.AddComponent<UIStats>();
    readout.statsUI = &stats;
    readout.angle = &ShadowedLabel("Angle", stats.transform(), "", {{0.5f, 0.125f}, 0.036f, Color::White(), 5});
    readout.force = &ShadowedLabel("Force", stats.transform(), "", {{0.5f, 0.085f}, 0.03f, Color::White(), 5});
    readout.statsCanvas = &group;
    // Hidden until the first drag; the group's own switch-off hook may not run before it wakes.
    group.SetEnabled(false);
    for (engine::TextLabel* label : stats.GetComponentsInChildren<engine::TextLabel>(true)) label->SetEnabled(false);

    engine::Runtime::CreateObject("BombButton", &root).AddComponent<BombButton>();

    initer.startables.emplace_back(&ui);
    initer.startables.emplace_back(&readout);
    return canvas;
}

void RegisterCanvasTemplate() {
    engine::Templates::Register(
        {"Canvas", {}, [](const engine::Template&) -> engine::GameObject& { return BuildCanvas(); }});
}

}  // namespace content
