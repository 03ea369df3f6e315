/*
 * Finds the graphics under a screen point by going through the list from UITree::Walk backwards,
 * so its last entry is tested first. Elements that don't block raycasts, and graphics that are
 * absent, disabled or no raycast target, are skipped before the costlier matrix test. Topmost
 * stops at the first hit, while RaycastAll collects every hit in that same order.
 */
#include "engine/ui/UIRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITree.h"

namespace engine {

namespace {
bool HitsElement(const UIElement& e, Vector2 screen) {
    const float det = glm::determinant(e.toScreen);
    // An element squashed to no area, such as one scaled to zero, has no inverse matrix and counts
    // as not hit.
    if (std::fabs(det) < 1e-10f) return false;
    const Vector2 local(glm::inverse(e.toScreen) * glm::vec3(screen, 1));
    return e.local.Contains(local);
}
}  // namespace

void UIRaycaster::RaycastAll(Vector2 screen, std::vector<Graphic*>& out) {
    out.clear();
    const std::vector<UIElement>& list = UITree::Walk();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->blocksRaycasts) continue;
        Graphic* g = it->graphic;
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        if (HitsElement(*it, screen)) out.push_back(g);
    }
}

std::vector<Graphic*> UIRaycaster::RaycastAll(Vector2 screen) {
    std::vector<Graphic*> out;
    RaycastAll(screen, out);
    return out;
}

Graphic* UIRaycaster::Topmost(Vector2 screen) {
    const std::vector<UIElement>& list = UITree::Walk();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->blocksRaycasts) continue;
        Graphic* g = it->graphic;
        if (g && g->enabled() && g->raycastTarget && HitsElement(*it, screen)) return g;
    }
    return nullptr;
}

bool UIRaycaster::IsPointerOverUI(Vector2 screen) { return Topmost(screen) != nullptr; }

bool UIRaycaster::IsPointerOverUI() {
    const Vector3 p = Input::mousePosition();
    return IsPointerOverUI({p.x, p.y});
}

}  // namespace engine
