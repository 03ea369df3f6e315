/*
 * Builds the common skeleton of a modal window and the texts and buttons that fill it.
 * BuildModalFrame creates the object tree and returns pointers to the parts its caller still has
 * to wire; FrameText and FrameButton then add content to the panel. The ribbon's title and the
 * button labels both go through BigLabel, which is FrameText plus an outline, so a change to
 * FrameText reaches them too.
 */
#include "content/ModalFrame.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/localization/LocalizedText.h"

namespace content {

namespace {
// White lettering with a dark rim, filling its parent: a title or a button's label.
engine::Text& BigLabel(const std::string& name, engine::Transform& parent, const std::string& key,
                       float size) {
    engine::Text& t = FrameText(parent, name, key, size, engine::Color::White());
    t.rectTransform().Stretch(16);
    t.outlineWidth = 0.08f;
    t.outlineColor = {0.10f, 0.07f, 0.16f, 0.9f};
    return t;
}
}  // namespace

engine::Text& FrameText(engine::Transform& parent, const std::string& name, const std::string& key, float size,
                        engine::Color colour) {
    engine::Text& t = engine::UI::CreateText(name, parent, key, size, colour);
    t.enableAutoSizing = true;
    // The requested size is a ceiling: a long translation shrinks below it, a short one doesn't
    // grow past it.
    t.fontSizeMax = size;
    t.enableWordWrapping = false;
    t.raycastTarget = false;
    LocalizedText::On(t);
    return t;
}

ModalFrame BuildModalFrame(engine::Transform& canvas, const std::string& name, engine::Vector2 size,
                           const std::string& titleKey, engine::Color ribbon) {
    ModalFrame f;
    f.root = &engine::UI::CreateElement(name, canvas);
    f.root->GetComponent<engine::RectTransform>()->Stretch();
    f.root->SetActive(false);
    // Created before the panel so that it lies behind it, and as its sibling, so scaling the panel
    // leaves the dimmer covering the screen.
    f.dimmer =
        &engine::UI::CreateImage("Dimmer", f.root->transform(), "", engine::Color{0.03f, 0.04f, 0.09f, 1});
    f.dimmer->rectTransform().Stretch();

    f.panel = &engine::UI::CreateElement(name + "Panel", f.root->transform());
    auto& rt = *f.panel->GetComponent<engine::RectTransform>();
    rt.SetAnchor({0.5f, 0.52f});
    rt.sizeDelta = size;
    engine::Image& shadow =
        engine::UI::CreateImage("Shadow", f.panel->transform(), "shadow", engine::Color{0, 0, 0, 0.45f});
    shadow.raycastTarget = false;
    shadow.rectTransform().SetAnchor({0.5f, 0.5f}, {0, -26});
    // The shadow reaches 50 past the panel on each side; shifted down by 26, it shows 76 below and
    // 24 above.
    shadow.rectTransform().sizeDelta = size + engine::Vector2(100, 100);
    engine::UI::CreateImage("Back", f.panel->transform(), "panel", engine::Color{0.99f, 0.97f, 0.92f, 1})
        .rectTransform()
        .Stretch();

    engine::Image& band = engine::UI::CreateImage("Ribbon", f.panel->transform(), "pill", ribbon);
    band.raycastTarget = false;
    band.rectTransform().SetAnchor({0.5f, 1}, {0, -10});
    // The ribbon is 120 narrower than the panel until the cap: a panel 800 wide gets 680, one 960
    // wide gets 760.
    band.rectTransform().sizeDelta = {std::min(size.x - 120, 760.0f), 150};
    f.title = &BigLabel("Title", band.transform(), titleKey, 76);
    return f;
}

engine::Button& FrameButton(engine::Transform& panel, const std::string& name, const std::string& key,
                            engine::Color colour, engine::Vector2 anchor, engine::Vector2 size) {
    engine::Button& b = engine::UI::CreateButton(name, panel, "", colour);
    b.GetComponent<engine::RectTransform>()->SetAnchor(anchor);
    b.GetComponent<engine::RectTransform>()->sizeDelta = size;
    BigLabel("Label", b.transform(), key, 72);
    return b;
}

}  // namespace content
