/*
 * Builds canvases, plain elements, images, texts and buttons by creating a game object, adding its
 * RectTransform first and then the component that draws or reacts. The builders stack: CreateImage
 * and CreateText start from CreateElement, and CreateButton uses both of them. Each returns a
 * reference to what it made, so the caller can go on changing size, place or colour.
 */
#include "engine/ui/UI.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"

namespace engine::UI {

GameObject& CreateCanvas(const std::string& name, int sortingOrder) {
    GameObject& o = Runtime::CreateObject(name);
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
}

GameObject& CreateElement(const std::string& name, Transform& parent) {
    GameObject& o = Runtime::CreateObject(name, &parent);
    o.AddComponent<RectTransform>();
    // The parent's layer is read once, here, so give the parent its layer before adding children.
    o.layer = parent.gameObject().layer;
    return o;
}

Image& CreateImage(const std::string& name, Transform& parent, const std::string& sprite, Color color) {
    Image& image = CreateElement(name, parent).AddComponent<Image>();
    // An empty name skips the lookup, so no missing-sprite warning is logged for it.
    if (!sprite.empty()) image.SetSprite(UIAtlas::Get(sprite));
    image.color = color;
    return image;
}

Text& CreateText(const std::string& name, Transform& parent, const std::string& text, float fontSize, Color color) {
    Text& t = CreateElement(name, parent).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

Button& CreateButton(const std::string& name, Transform& parent, const std::string& label, Color color,
                     const std::string& sprite) {
    Image& image = CreateImage(name, parent, sprite, color);
    image.rectTransform().sizeDelta = {420, 150};
    Button& b = image.gameObject().AddComponent<Button>();
    b.targetGraphic = &image;
    if (!label.empty()) {
        // Text turns raycastTarget off in its constructor, so a press on the label still finds the
        // image below.
        Text& t = CreateText("Label", image.transform(), label, 60, Color::White());
        t.rectTransform().Stretch(12);
        t.rectTransform().anchoredPosition = {0, 6};  // above the button's lower lip
        t.outlineWidth = 0.06f;
        t.outlineColor = {0, 0, 0, 0.35f};
        t.enableAutoSizing = true;
        t.fontSizeMax = 60;
        t.fontSizeMin = 24;
    }
    return b;
}

}  // namespace engine::UI
