#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Graphic;

// Finds the UI elements under a screen point (pixels, origin bottom left). An element is hit
// when it is a raycast target, enabled, on an active object of an enabled canvas, no
// CanvasGroup above it blocks raycasts, and the point is inside its transformed rect.
class UIRaycaster final {
public:
    // Topmost first: higher canvases first, inside one the later-drawn first. `out` is cleared.
    static void RaycastAll(Vector2 screen, std::vector<Graphic*>& out);
    static std::vector<Graphic*> RaycastAll(Vector2 screen);
    static Graphic* Topmost(Vector2 screen);
    // Whether a touch at this point lands on the UI (and so must not aim or pick in the world).
    static bool IsPointerOverUI(Vector2 screen);
    // The same at the pointer's current position.
    static bool IsPointerOverUI();
};

}  // namespace engine
