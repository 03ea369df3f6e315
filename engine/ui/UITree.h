#pragma once
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

// One visible element of a canvas as the last walk found it.
struct UIElement {
    RectTransform* rect = nullptr;
    Affine toScreen{1};  // local units to screen pixels
    Rect local;          // its rect in local units
    float alpha = 1;     // product of the CanvasGroups above and on it
    bool blocksRaycasts = true;
    bool interactable = true;
};

// Walks every root canvas (enabled, on an active object) in draw order: canvases by
// sortingOrder, inside one depth first with later siblings after earlier ones, so the list is
// back to front. Layout groups arrange their children on the way down. The list is reused.
class UITree final {
public:
    static const std::vector<UIElement>& Walk();
};

}  // namespace engine
