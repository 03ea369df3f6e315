/*
 * Ensures that a graphic has a RectTransform on waking, and multiplies its colour, tint and group
 * alpha for drawing.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"

namespace engine {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

Color Graphic::FinalColor(float groupAlpha) const {
    return {color.r * tintColor.r, color.g * tintColor.g, color.b * tintColor.b, color.a * tintColor.a * groupAlpha};
}

}  // namespace engine
