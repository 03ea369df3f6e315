#pragma once
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;

// One visible element of a canvas as the last walk found it.
struct UIElement {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;  // the first on its object, enabled or not
    Affine toScreen{1};  // local units to screen pixels
    Rect local;          // its rect in local units
    float alpha = 1;     // product of the CanvasGroups above and on it
    bool blocksRaycasts = true;
    bool interactable = true;
};

// Walks every root canvas (enabled, on an active object) in draw order: canvases by
// sortingOrder, inside one depth first with later siblings after earlier ones, so the list is
// back to front. Layout groups arrange their children on the way down. The list is reused, and
// so is what it found until a canvas's tree changes: a walk of an unchanged tree works out again
// only the numbers of elements whose placement, group or parent changed.
class UITree final {
public:
    static const std::vector<UIElement>& Walk();

    // A shown graphic's rectangle in screen pixels.
    struct ShownRect {
        Vector2 lo, hi;
    };
    // The rects of the graphics that show (enabled, drawn at an alpha of 0.1 or more), back to
    // front. Walked at most once a frame: for frame code that keeps things clear of the HUD.
    static const std::vector<ShownRect>& ShownRects();
};

}  // namespace engine
