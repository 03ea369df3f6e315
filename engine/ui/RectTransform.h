#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A 2D affine map (column major, glm): canvas-local points to screen pixels.
using Affine = glm::mat3;

// An axis-aligned rectangle: x, y is the lower left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
};

// The place of a UI element inside its parent's rectangle, as in common engines: the anchors are
// fractions of the parent rect (anchorMin = anchorMax pins a point, apart they stretch), the
// pivot is the element's own origin (0..1 of its size), anchoredPosition the pivot's offset
// from the anchor point, sizeDelta the size beyond the anchors' span (the size itself when the
// anchors meet). The object's Transform adds localScale (x, y) and localRotation (about z)
// around the pivot, so the transform tweens (DOScale, DOPunchScale, DOLocalRotate) work on UI
// too; Transform::localPosition is ignored. Canvas units are reference pixels (the canvas is
// 1242 wide), y up; screen pixels have their origin bottom left like engine::Input.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // This element's rect in its own space (the pivot at the origin), canvas units.
    Rect rect() const;
    Vector2 size() const { return {rect().width, rect().height}; }
    // Sets sizeDelta so the rect has this size under the current anchors.
    void SetSize(Vector2 size);
    // Pins the anchors to one point and places the pivot there plus `position`.
    void SetAnchor(Vector2 anchor, Vector2 position = {0, 0});
    // Fills the parent, inset by `inset` canvas units on every side.
    void Stretch(float inset = 0);

    // Local (own rect space) to screen pixels, through every parent up to the canvas.
    Affine LocalToScreen() const;
    // The four corners in screen pixels: lower left, upper left, upper right, lower right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // Where the pivot is on screen, in pixels.
    Vector2 screenPosition() const;
    // Moves anchoredPosition so the pivot lands on `screen` pixels.
    void SetScreenPosition(Vector2 screen);
    // A screen point in this element's local space; false when the element has no area
    // (scaled to zero).
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The parent's RectTransform, null at a canvas root.
    RectTransform* parentRect() const;
    // The placement matrix of this element in its parent's space given the parent's rect.
    Affine LocalMatrix(const Rect& parentRect) const;
    // Root of a canvas: its rect is the screen in canvas units, with this scale factor.
    bool IsCanvasRoot() const;
};

}  // namespace engine
