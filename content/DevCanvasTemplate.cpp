/*
 * Builds the developer window under one parent and the button that toggles it under another, then
 * starts the frame-rate label on an object of its own. The drop-down and the coins field are
 * stored in the DevCanvas component, whose SelectLevel and AddMoney are bound to the two buttons
 * beside them. The window is fully wired first and then hidden, so it stays closed until the DEV
 * button is pressed.
 */
#include "content/DevCanvasTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/devtools/DevCanvas.h"
#include "game/devtools/FPSShow.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

const Color kInk{0.16f, 0.12f, 0.22f, 1};

// Both anchors share one point, so sizeDelta is the real size and the offset counts from that
// point of the parent. The object must already have a RectTransform, as the pointer is
// dereferenced unchecked.
engine::RectTransform& Place(engine::Component& c, Vector2 anchor, Vector2 size, Vector2 offset = {0, 0}) {
    engine::RectTransform& rt = *c.GetComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.anchoredPosition = offset;
    return rt;
}

// Fills the parent less a margin of 20. The typed text and its placeholder both come from here, so
// they start at the same spot.
engine::Text& DarkText(const std::string& name, engine::Transform& parent, const std::string& text, float size) {
    engine::Text& t = engine::UI::CreateText(name, parent, text, size, kInk);
    t.rectTransform().Stretch(20);
    t.alignment = engine::TextAnchor::MiddleLeft;
    t.enableWordWrapping = false;
    return t;
}

}  // namespace

engine::GameObject& BuildDevTools(engine::Transform& hud, engine::Transform& windows) {
    engine::GameObject& window = engine::UI::CreateElement("DevCanvas", windows);
    window.GetComponent<engine::RectTransform>()->Stretch();
    engine::Image& dim = engine::UI::CreateImage("Dimmer", window.transform(), "", Color{0, 0, 0, 0.5f});
    dim.rectTransform().Stretch();
    engine::Image& panel = engine::UI::CreateImage("Panel", window.transform(), "panel", Color{1, 0.97f, 0.9f, 1});
    Place(panel, {0.5f, 0.55f}, {1000, 720});
    engine::Text& title = engine::UI::CreateText("Title", panel.transform(), "Developer", 80, kInk);
    Place(title, {0.5f, 1}, {900, 120}, {0, -90});

    auto& dev = window.AddComponent<DevCanvas>();
    engine::Image& levels = engine::UI::CreateImage("Levels", panel.transform(), "button", Color{0.88f, 0.92f, 1, 1});
    // Rows are placed by fractions of the 720-high panel: 0.62 is 446 from the bottom and 0.36 is
    // 259, which leaves 57 between two rows 130 high.
    Place(levels, {0.5f, 0.62f}, {560, 130}, {-150, 0});
    dev.dropDown = &levels.gameObject().AddComponent<engine::Dropdown>();
    dev.dropDown->captionText = &DarkText("Caption", levels.transform(), "", 56);
    engine::Button& go = engine::UI::CreateButton("Go", panel.transform(), "Go", Color{0.3f, 0.78f, 0.35f, 1});
    Place(go, {0.5f, 0.62f}, {260, 130}, {290, 0});
    go.onClick.Add(engine::Bind(&dev, &DevCanvas::SelectLevel));

    engine::Image& field = engine::UI::CreateImage("Cost", panel.transform(), "button", Color::White());
    Place(field, {0.5f, 0.36f}, {560, 130}, {-150, 0});
    auto& cost = field.gameObject().AddComponent<engine::InputField>();
    cost.contentType = engine::InputField::ContentType::IntegerNumber;
    // Nine digits give at most 999,999,999, which still fits a 32-bit int.
    cost.characterLimit = 9;
    cost.textComponent = &DarkText("Text", field.transform(), "", 56);
    engine::Text& hint = DarkText("Placeholder", field.transform(), "coins", 56);
    hint.color = Color{0.6f, 0.6f, 0.65f, 1};
    cost.placeholder = &hint;
    dev.cost = &cost;
    engine::Button& add = engine::UI::CreateButton("Add", panel.transform(), "Add", Color{1, 0.72f, 0.2f, 1});
    Place(add, {0.5f, 0.36f}, {260, 130}, {290, 0});
    add.onClick.Add(engine::Bind(&dev, &DevCanvas::AddMoney));

    engine::Button& close = engine::UI::CreateButton("Close", panel.transform(), "", Color{0.95f, 0.35f, 0.3f, 1}, "circle");
    Place(close, {1, 1}, {120, 120}, {-30, -30});
    engine::Image& cross = engine::UI::CreateImage("Icon", close.transform(), "close");
    // Lets a press on the cross reach the button beneath it.
    cross.raycastTarget = false;
    Place(cross, {0.5f, 0.5f}, {70, 70});
    // Both listeners outlive this call, so they copy this pointer. One sits on the hud's button,
    // so the window must live as long as that button.
    engine::GameObject* windowObject = &window;
    close.onClick.Add([windowObject] { windowObject->SetActive(false); });
    window.SetActive(false);

    engine::Button& open = engine::UI::CreateButton("DevButton", hud, "DEV", Color{0.3f, 0.3f, 0.38f, 0.85f});
    Place(open, {0, 1}, {170, 90}, {110, -150});  // under the frame-rate label
    open.onClick.Add([windowObject] { windowObject->SetActive(!windowObject->activeSelf()); });

    engine::Runtime::CreateObject("FPS").AddComponent<FPSShow>();
    return open.gameObject();
}

}  // namespace content
