/*
 * Creates a one-line text element pinned to a single point of its parent and returns it, so
 * callers can still adjust it.
 */
#include "content/OutlinedLabel.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace content {

engine::Text& OutlinedLabel(const std::string& name, engine::Transform& parent, const std::string& text,
                            engine::Vector2 anchor, float size, engine::Color colour) {
    engine::Text& t = engine::UI::CreateText(name, parent, text, size, colour);
    engine::RectTransform& rt = t.rectTransform();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = {1180, size * 1.5f};
    t.enableWordWrapping = false;
    t.outlineWidth = 0.09f;
    t.outlineColor = {0.16f, 0.12f, 0.22f, 1};
    t.shadow = true;
    // The drop scales with the letters: size 100 puts the shadow 7 units lower.
    t.shadowOffset = {0, -size * 0.07f};
    return t;
}

}  // namespace content
