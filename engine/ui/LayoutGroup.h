#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Base of the layout groups: places the active children of its object inside its rect, every
// time the canvas is walked (drawn or hit-tested) or Rebuild is called. `padding` is left,
// bottom, right, top; `childAlignment` places the block of children when it is smaller than
// the rect (0..1 on each axis, (0.5, 1) the top middle).
class LayoutGroup : public Component {
public:
    Vector4 padding{0, 0, 0, 0};
    Vector2 childAlignment{0.5f, 1};
    float spacing = 0;

    virtual void Arrange(const Rect& rect) = 0;
    void Rebuild();  // arranges now, from the object's current rect
};

// Children top to bottom, each keeping its own height; with childControlWidth they span the
// group's width less the padding, else they keep their width and sit by childAlignment.x.
class VerticalLayoutGroup final : public LayoutGroup {
public:
    bool childControlWidth = true;

    void Arrange(const Rect& rect) override;
};

// Children in cells of cellSize, rows left to right from the top left; constraintCount columns
// (0: as many as fit the width).
class GridLayoutGroup final : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 cellSpacing{0, 0};
    int constraintCount = 0;

    void Arrange(const Rect& rect) override;
};

}  // namespace engine
